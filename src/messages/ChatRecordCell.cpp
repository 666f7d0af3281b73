/*
 * Builds and measures one chat row. sizeWithText is the single measuring rule: heightForRow adds
 * the fixed space around the bubble, and the constructor derives the bubble and the content frames
 * from the same size. The constructor lays out the time line, the avatar and the bubble, then puts
 * either a copyable text label or a picture inside the bubble, loading the images through the
 * RemoteImageLoader it is given.
 */
#include "messages/ChatRecordCell.h"

#include "messages/UICopyLable.h"
#include "platform/net/RemoteImageLoader.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/StretchableImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/TextMetrics.h"
#include "shell/widgets/ColorHelper.h"
#include "shell/widgets/PictureUrl.h"

#include <cmath>

namespace {

constexpr double kPictureBox = 60;
constexpr int kAvatarSide = 45;
const char* const kAvatarPlaceholder = "head_70_";

ImageView* makeAvatar(QWidget* parent, const QRect& frame)
{
    auto* avatar = new ImageView(parent);
    avatar->setObjectName(QStringLiteral("chatAvatar"));
    avatar->setGeometry(frame);
    avatar->setContentMode(ImageView::ContentMode::AspectFill);
    // A corner radius of half of the 45-point side, together with clipping, turns the square
    // avatar into a circle.
    avatar->setCornerRadius(kAvatarSide / 2.0);
    avatar->setClipsToBounds(true);
    return avatar;
}

}  // namespace

QSizeF ChatRecordCell::sizeWithText(const QString& text, bool picture, int W)
{
    // For W 375, a text is wrapped within 245 points and may be as tall as it needs to be, while a
    // picture key is measured within 60 x 60.
    const double maxWidth = picture ? kPictureBox : W - 130;
    const double maxHeight = picture ? kPictureBox : TextMetrics::kUnlimitedHeight;
    const QSizeF size = TextMetrics::boundingSize(text, systemFont(kFontSize), maxWidth, maxHeight);
    return {std::ceil(size.width()), std::ceil(size.height())};
}

double ChatRecordCell::heightForRow(const QString& text, bool picture, int W)
{
    // Example: a text 18 high gives a row 83 high, made of the 35-point top where the bubble
    // starts, the bubble's own 20 of padding and 10 below it.
    return sizeWithText(text, picture, W).height() + 35 + 20 + 10;
}

QString ChatRecordCell::thumbnailUrl(const QString& key)
{
    return PictureUrl::cropped(key, kAvatarThumbnail, kAvatarThumbnail);
}

ChatRecordCell::ChatRecordCell(const ChatRecordModel& record, const ChatRow& row, int W, RemoteImageLoader& loader,
                               Actions actions)
    : TableViewCell(Style::Default)
{
    setBackgroundColor(TableView::kGroupedBackground);
    setSelectionStyle(SelectionStyle::None);
    setAccessoryType(AccessoryType::None);
    QWidget* content = contentView();

    const QString text = row.picture ? row.pictureKey : record.content;
    const QSizeF size = sizeWithText(text, row.picture, W);
    // The size is already rounded up by sizeWithText, so these truncations lose nothing.
    const int w = int(size.width());
    const int h = int(size.height());

    m_time = new Label(record.send_time, content);
    m_time->setObjectName(QStringLiteral("chatTime"));
    m_time->setGeometry(0, 0, W, 30);
    m_time->setFont(systemFont(14));
    m_time->setTextColor(getColor(QStringLiteral("#999999")));
    m_time->setTextAlignment(Qt::AlignCenter);

    const bool partner = record.isFromPartner();
    m_avatarUrl = thumbnailUrl(partner ? record.he_head_pic : record.my_head_pic);
    m_avatar = makeAvatar(content, partner ? QRect(10, 30, kAvatarSide, kAvatarSide)
                                           : QRect(W - 55, 30, kAvatarSide, kAvatarSide));
    loader.setImageWithURL(m_avatar, m_avatarUrl, Images::named(QString::fromLatin1(kAvatarPlaceholder)));
    if (partner && actions.avatarTapped) {
        m_avatar->setUserInteractionEnabled(true);
        new TapGesture(m_avatar, std::move(actions.avatarTapped));
    }

    m_bubble = partner ? new StretchableImageView(StretchableImage::named(QStringLiteral("chat_bubble"), 14, 30), content)
                       : new StretchableImageView(StretchableImage::named(QStringLiteral("chat_bubble_lan"), 40, 40),
                                                  content);
    m_bubble->setObjectName(QStringLiteral("chatBubble"));
    // For W 375 and w 100, the own bubble spans x 175 to 310 and stops just left of the avatar at
    // 320, while the partner's bubble starts at 55, right where the avatar ends.
    m_bubble->setGeometry(partner ? QRect(55, 35, w + 21, h + 20) : QRect(W - w - 100, 35, w + 35, h + 20));

    // A text row returns here, so m_picture stays null; a picture row goes on below, so m_text
    // stays null.
    if (!row.picture) {
        m_text = new UICopyLable(record.content, m_bubble);
        m_text->setObjectName(QStringLiteral("chatText"));
        m_text->setGeometry(15, 10, w, h);
        m_text->setFont(systemFont(kFontSize));
        m_text->setTextColor(getColor(QStringLiteral("#3f3f3f")));
        m_text->setNumberOfLines(0);
        return;
    }
    m_picture = new ImageView(m_bubble);
    m_picture->setObjectName(QStringLiteral("chatPicture"));
    m_picture->setGeometry(13, 10, w, h);
    m_picture->setContentMode(ImageView::ContentMode::AspectFit);
    // The record's own image, when it has one, is shown directly; otherwise the 70 x 70 thumbnail
    // of the row's key is loaded, with no placeholder.
    if (!record.imageName.isNull())
        m_picture->setImage(QPixmap::fromImage(record.imageName));
    else
        loader.setImageWithURL(m_picture, thumbnailUrl(row.pictureKey));
    if (actions.pictureTapped) {
        m_picture->setUserInteractionEnabled(true);
        new TapGesture(m_picture, std::move(actions.pictureTapped));
    }
}
