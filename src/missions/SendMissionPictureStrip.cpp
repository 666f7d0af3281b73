/*
 * Lays out the compose screen's pictures in equal square slots along one row, with the dashed add
 * button in the slot after the last picture. showPictures rebuilds every picture view from the
 * list it is given, so positions and delete tags always match that list; a delete tap reports its
 * position through the delete action, and the owner redraws by calling showPictures again.
 */
#include "missions/SendMissionPictureStrip.h"

#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "shell/widgets/ColorHelper.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {
// The add button's dashed border.
constexpr double kBorder = 1;
}  // namespace

SendMissionPictureStrip::SendMissionPictureStrip(int width, QWidget* parent)
    : QWidget(parent)
    , m_width(width)
    , m_add(new Button(Button::Kind::Custom, this))
{
    setGeometry(QRectF(0, 0, width, 0.24 * width).toRect());
    const QColor grey = getColor(QStringLiteral("#c7c7c7"));
    const QRectF slot = slotFrame(0, width);

    m_add->setObjectName(QStringLiteral("takePhoneBut"));
    m_add->setGeometry(slot.toRect());
    m_add->setBorder(kBorder, grey);
    m_add->setBorderDashes(4, 4);
    m_add->setImage(Images::named(QStringLiteral("add_to")));
    // Moves the picture 10 points up, clear of the caption below it.
    m_add->setImageEdgeInsets(QMarginsF(0, -10, 0, 10));

    // The caption along the bottom of the button, inside its dashed border: 15 high, or as high
    // as the font's lines where they need more.
    auto* caption = new Label(QStringLiteral("添加照片"), m_add);
    caption->setObjectName(QStringLiteral("takePhoneCaption"));
    const QFont font = systemFont(13);
    const double height = std::max(15.0, std::ceil(QFontMetricsF(font).height()));
    caption->setGeometry(
        QRectF(kBorder, slot.width() - 2 * kBorder - height, slot.width() - 2 * kBorder, height).toRect());
    caption->setFont(font);
    caption->setTextColor(grey);
    caption->setTextAlignment(Qt::AlignCenter);
    // Taps on the caption fall through to the button.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRectF SendMissionPictureStrip::slotFrame(int index, int width)
{
    // Four slots fill the width: side s = 0.2 × width, 13 points of margin at each end and three
    // equal gaps. With width 375, s = 75 and g = 49/3 ≈ 16.3, so slot 3 spans 287 to 362 and slot
    // 4 starts near 378, past the edge.
    const double s = 0.2 * width;
    const double g = (width - 4 * s - 26) / 3.0;
    return QRectF(13 + index * (s + g), 0.02 * width, s, s);
}

QList<QWidget*> SendMissionPictureStrip::pictureViews() const
{
    QList<QWidget*> views;
    // Views already deleted are left out.
    for (const auto& view : m_pictures)
        if (view)
            views.append(view.data());
    return views;
}

void SendMissionPictureStrip::setAddAction(std::function<void()> action)
{
    m_add->setAction(std::move(action));
}

void SendMissionPictureStrip::showPictures(const QList<QImage>& pictures)
{
    // Old views are hidden at once, since deleteLater frees them only later.
    for (const auto& view : m_pictures) {
        if (view) {
            view->hide();
            view->deleteLater();
        }
    }
    m_pictures.clear();

    const QPixmap deleteImage = Images::named(QStringLiteral("delete"));
    for (int i = 0; i < pictures.size(); ++i) {
        const QRectF slot = slotFrame(i, m_width);
        auto* picture = new ImageView(QPixmap::fromImage(pictures.at(i)), this);
        picture->setObjectName(QStringLiteral("missionPicture"));
        picture->setGeometry(slot.toRect());
        picture->setContentMode(ImageView::ContentMode::AspectFill);
        picture->setClipsToBounds(true);
        // Its delete button takes taps.
        picture->setUserInteractionEnabled(true);

        auto* remove = new Button(Button::Kind::Custom, picture);
        remove->setObjectName(QStringLiteral("missionPictureDelete"));
        remove->setGeometry(QRectF(slot.width() - 24, 3, 23, 23).toRect());
        remove->setBackgroundImage(deleteImage);
        // The lambda reads the tag at tap time, so the index is the position this redraw gave the
        // picture.
        remove->setTag(kDeleteTagBase + i);
        remove->setAction([this](Button* tapped) {
            if (m_delete)
                m_delete(tapped->tag() - kDeleteTagBase);
        });
        picture->show();
        m_pictures.append(picture);
    }
    // With n pictures the add button moves to slot n.
    m_add->setGeometry(slotFrame(static_cast<int>(pictures.size()), m_width).toRect());
}
