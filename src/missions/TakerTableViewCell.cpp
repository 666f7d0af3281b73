#include "missions/TakerTableViewCell.h"

#include "platform/core/Environment.h"
#include "platform/net/RemoteImageLoader.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Images.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"
#include "shell/widgets/ColorHelper.h"
#include "shell/widgets/Customkongjian.h"
#include "shell/widgets/PictureUrl.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kAvatar = 46.5;
constexpr double kTextLeft = 15 + kAvatar + 5;
const QColor kFemale{0xff, 0x90, 0xab};  // #ff90ab
const QColor kMale{0x99, 0xbd, 0xf1};    // #99bdf1

Label* makeLabel(QWidget* parent, double fontSize, const QColor& color)
{
    return Customkongjian::createLableWithFrame({}, QString(), fontSize, color, 1, false, false, 0, parent);
}

void place(QWidget* view, double x, double y, double w, double h)
{
    view->setGeometry(QRectF(x, y, w, h).toRect());
}

// A one-line text in a frame lower than its font's lines (the 10-point texts 10 high): the
// frame grows to the lines' height about its middle, so that the text stands where it would
// and shows whole; the row has room above and below.
void placeText(Label* label, double x, double y, double w, double h)
{
    const double lines = std::ceil(QFontMetricsF(label->font()).height());
    const double grown = std::max(h, lines);
    place(label, x, y - (grown - h) / 2, w, grown);
}

}  // namespace

QSizeF TakerTableViewCell::sizeWithText(const QString& text, const QFont& font, double maxW)
{
    return TextMetrics::boundingSize(text, font, maxW, TextMetrics::kUnlimitedHeight);
}

int TakerTableViewCell::timeFontSize(int screenWidth)
{
    return screenWidth == 320 ? 9 : 10;
}

TakerTableViewCell::TakerTableViewCell(const QString& reuseIdentifier, double markTop)
    : TableViewCell(Style::Subtitle, reuseIdentifier)
    , m_markTop(markTop)
    , m_i(timeFontSize(Window::screenSize().width()))
{
    setSelectionStyle(SelectionStyle::None);
    QWidget* content = contentView();

    m_headerimage = new ImageView(content);
    m_headerimage->setContentMode(ImageView::ContentMode::AspectFill);
    m_headerimage->setCornerRadius(23.25);
    m_headerimage->setClipsToBounds(true);
    m_vip = new ImageView(content);
    m_vip->setImageNamed(QStringLiteral("certification_26"));
    m_vip->setContentMode(ImageView::ContentMode::AspectFill);
    m_vip->setCornerRadius(8);
    m_vip->setClipsToBounds(true);
    m_nameLable = makeLabel(content, 15, Qt::black);
    m_SEXimage = new ImageView(content);
    m_AgeLable = makeLabel(content, 12, kMale);
    m_QDTimeLable = makeLabel(content, m_i, Colors::greyText);
    m_WCTimeLable = makeLabel(content, m_i, Colors::greyText);
    m_CompleteLable = makeLabel(content, 10, Colors::greyText);
    m_bottomLine = colouredView(content, {}, Colors::line2);
}

void TakerTableViewCell::config(const SUREModel& model, const QString& qiniuUrl, const QString& bigUrl)
{
    m_model = model;
    m_is_WC = model.isUnfinished() ? QStringLiteral("0") : QStringLiteral("1");

    const QPixmap placeholder = Images::named(QStringLiteral("head_70_"));
    const QString avatar = PictureUrl::server(qiniuUrl, model.head_pic, bigUrl);
    if (const auto& loader = Environment::current().imageLoader; loader && !avatar.isEmpty())
        loader->setImageWithURL(m_headerimage, avatar, placeholder);
    else
        m_headerimage->setImage(placeholder);

    m_vip->setVisible(model.isRealNameChecked());
    m_nameLable->setText(model.nickname);
    m_SEXimage->setImageNamed(model.isFemale() ? QStringLiteral("female") : QStringLiteral("male"));
    m_AgeLable->setText(QStringLiteral("%1岁").arg(model.age));
    m_AgeLable->setTextColor(model.isFemale() ? kFemale : kMale);
    m_QDTimeLable->setText(QStringLiteral("抢单时间 %1").arg(model.add_time));
    m_WCTimeLable->setText(QStringLiteral("完成时间 %1").arg(model.done_time));
    m_WCTimeLable->setVisible(model.hasDoneTime());
    showMark();
    SD_LAYOUT();
}

void TakerTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    SD_LAYOUT();
}

void TakerTableViewCell::SD_LAYOUT()
{
    const double W = width();
    place(m_headerimage, 15, 15, kAvatar, kAvatar);
    place(m_vip, 15 + kAvatar - 16, 15 + kAvatar - 16, 16, 16);

    // Texts as wide as they are, to the next whole point.
    const double nameWidth = std::ceil(sizeWithText(m_nameLable->text(), m_nameLable->font(), 100).width());
    place(m_nameLable, kTextLeft, 20, nameWidth, 15);
    const double sexLeft = kTextLeft + nameWidth + 7.5;
    place(m_SEXimage, sexLeft, 20, 12, 12);
    place(m_AgeLable, sexLeft + 12 + 4, 20, 60, 12);

    const double timeTop = 20 + 15 + 11.5;
    const double takenWidth = std::ceil(sizeWithText(m_QDTimeLable->text(), m_QDTimeLable->font(), 110).width());
    placeText(m_QDTimeLable, kTextLeft, timeTop, takenWidth, 10);
    const double doneWidth = std::ceil(sizeWithText(m_WCTimeLable->text(), m_WCTimeLable->font(), 110).width());
    placeText(m_WCTimeLable, kTextLeft + takenWidth + 20, timeTop, doneWidth, 10);

    const QRectF mark(W - kMarkRight - kMarkSize, m_markTop, kMarkSize, kMarkSize);
    placeMark(mark.toRect());
    placeText(m_CompleteLable, W - kMarkRight - 30, mark.bottom() + 6, 30, 10);
    // The line is the row's last half point (76 to 76.5). The table rounds each row's top and
    // bottom to whole pixels, so the rows are 77 and 76 pixels high by turns: measured from
    // the row's bottom, the line keeps to the row's last pixel either way.
    const double lineTop = 76 - (kHeight - height());
    m_bottomLine->setGeometry(QRectF(0, lineTop, Window::screenSize().width(), 0.5).toAlignedRect());
}
