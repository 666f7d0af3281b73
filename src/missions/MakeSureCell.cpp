#include "missions/MakeSureCell.h"

#include "platform/core/Environment.h"
#include "platform/net/RemoteImageLoader.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "shell/widgets/ColorHelper.h"
#include "shell/widgets/PictureUrl.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

const QColor kTimeColor = getColor(QStringLiteral("#938fa6"));

Label* makeLabel(QWidget* parent, double fontSize, const QColor& color)
{
    auto* label = new Label(parent);
    label->setFont(systemFont(fontSize));
    label->setTextColor(color);
    label->show();
    return label;
}

// The picture at `url` into the view, without placeholder; no URL clears the view and drops
// whatever it was still loading.
void loadPicture(ImageView* view, const QString& url)
{
    view->setImage({});
    const auto loader = Environment::isInstalled() ? Environment::current().imageLoader : nullptr;
    if (loader && !url.isEmpty())
        loader->setImageWithURL(view, url);
    else
        RemoteImageLoader::cancel(view);
}

constexpr double kTimeWidth = 120;

// A time's width: the 120 points it has, or what its text needs when that is more.
double timeWidth(const Label* label)
{
    return std::max(kTimeWidth, std::ceil(QFontMetricsF(label->font()).horizontalAdvance(label->text())) + 1);
}

}  // namespace

MakeSureCell::MakeSureCell()
    : TableViewCell(Style::Default, kReuseIdentifier)
{
    QWidget* content = contentView();
    m_selectOrNotBtn = new Button(Button::Kind::Custom, content);
    m_selectOrNotBtn->setObjectName(QStringLiteral("selectOrNotBtn"));
    // A tap on the tick is a tap on the row.
    m_selectOrNotBtn->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_selectOrNotBtn->show();
    setChosen(false);

    m_mission_describe = makeLabel(content, 14, getColor(QStringLiteral("#222227")));
    m_mission_describe->setNumberOfLines(2);
    m_mission_describe->setAdjustsFontSizeToFitWidth(true);
    for (auto& image : m_images) {
        image = new ImageView(content);
        image->setObjectName(QStringLiteral("makeSureThumbnail"));
    }
    m_creat_time = makeLabel(content, 10, kTimeColor);
    m_take_time = makeLabel(content, 10, kTimeColor);
}

double MakeSureCell::heightForModel(const MakeSureTagertsModel& model)
{
    return model.hasPictureRow() ? kPictureHeight : kShortHeight;
}

QStringList MakeSureCell::thumbnailUrls(const MakeSureTagertsModel& model)
{
    QStringList urls;
    for (const QString& key : model.pictureKeys().mid(0, 3))
        urls << PictureUrl::cropped(key, kThumbnailWidth, kThumbnailHeight);
    return urls;
}

void MakeSureCell::cellWithModel(const MakeSureTagertsModel& model)
{
    m_model = model;
    m_mission_describe->setText(model.mission_describe);
    m_creat_time->setText(QStringLiteral("发布时间%1").arg(model.creat_time));
    m_take_time->setText(QStringLiteral("抢单时间%1").arg(model.take_time));

    const QStringList urls = thumbnailUrls(model);
    m_urls.clear();
    for (std::size_t i = 0; i < m_images.size(); ++i) {
        const QString url = urls.value(qsizetype(i));
        m_urls << url;
        loadPicture(m_images[i], url);
    }
    layoutSubviews();
}

void MakeSureCell::setChosen(bool chosen)
{
    m_chosen = chosen;
    m_tickImageName = chosen ? QStringLiteral("select_p") : QStringLiteral("select_n");
    m_selectOrNotBtn->setImage(Images::named(m_tickImageName));
}

void MakeSureCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const double W = width();
    const double h = height();
    m_selectOrNotBtn->setGeometry(QRectF(0.0533333 * W, h / 2 - 11, 22, 22).toRect());
    m_mission_describe->setGeometry(QRectF(0.2 * W, 20, 0.8 * W, 35).toRect());

    const bool pictures = m_model.hasPictureRow();
    const double thumbnailX[] = {0.2 * W, 0.2 * W + 90, 0.2 * W + 171};
    for (std::size_t i = 0; i < m_images.size(); ++i) {
        m_images[i]->setGeometry(QRectF(thumbnailX[i], 65, 80, 66).toRect());
        m_images[i]->setVisible(pictures);
    }
    const double y = pictures ? 141 : 65;
    // Both times are 120 wide, one from 0.2 W, the other ending 20 from the right edge; a
    // time with its date needs more. The first grows to the right, the second to the left,
    // until they would meet, 4 apart.
    const double gap = 4;
    const double creatWidth = std::min(timeWidth(m_creat_time), W - 20 - kTimeWidth - gap - 0.2 * W);
    m_creat_time->setGeometry(QRectF(0.2 * W, y, creatWidth, 20).toRect());
    const double takeWidth = std::min(timeWidth(m_take_time), W - 20 - (0.2 * W + creatWidth + gap));
    m_take_time->setGeometry(QRectF(W - 20 - takeWidth, y, takeWidth, 20).toRect());
}
