/*
 * Lays out one conversation row by hand from the screen width W. Every position and size is
 * computed once in the constructor from W, the avatar's side of 0.12 W and the labels' fitted
 * sizes; nothing is laid out again later. Static helpers turn the model's string fields into what
 * the row shows, and the constructor uses them to decide the text, colours and icons. The badge
 * and the unread dot are created only when the model calls for them; otherwise their pointers stay
 * null. The avatar comes through the environment's image loader when one is installed, and is the
 * bundled placeholder otherwise.
 */
#include "messages/PrivateMsgCell.h"

#include "platform/core/Environment.h"
#include "platform/net/RemoteImageLoader.h"
#include "platform/ui/ColorView.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "shell/widgets/Customkongjian.h"
#include "shell/widgets/PictureUrl.h"

#include <algorithm>

namespace {

constexpr int kAvatarThumbnail = 70;
constexpr double kLeft = 13;
constexpr double kTop = 10;
constexpr double kBoxWidth = 40;
constexpr double kBoxHeight = 15;
// The share of the screen's width that the dot's place and the message's width are counted in.
constexpr double kDotShare = 0.09333333;

// At W 375 the avatar is 45 points, which makes the row 65 high.
double avatarSide(int W)
{
    return W * 0.12;
}

Label* makeLabel(QWidget* parent, const QString& text, double fontSize, const QColor& color)
{
    return Customkongjian::createLableWithFrame({}, text, fontSize, color, 1, false, false, 0, parent);
}

}  // namespace

double PrivateMsgCell::heightForRow(int W)
{
    // 10 points above the avatar and 10 below it.
    return avatarSide(W) + 20;
}

QString PrivateMsgCell::lastMessage(const PrivateMsgModel& model)
{
    // The type is a string: "1" is a picture and "0" a text.
    if (model.type == QLatin1String("1"))
        return QStringLiteral("[图片]");
    if (model.type == QLatin1String("0"))
        return model.content;
    return {};
}

QString PrivateMsgCell::avatarUrl(const PrivateMsgModel& model)
{
    return PictureUrl::cropped(model.head_pic, kAvatarThumbnail, kAvatarThumbnail);
}

PrivateMsgCell::PrivateMsgCell(const PrivateMsgModel& model, int W)
    : TableViewCell(Style::Subtitle)
{
    setAccessoryType(AccessoryType::None);
    QWidget* content = contentView();
    const double side = avatarSide(W);
    // The avatar's vertical centre: the name line ends above it and the message starts below it.
    const double middle = kTop + side / 2;

    m_avatar = new ImageView(content);
    m_avatar->setObjectName(QStringLiteral("conversationAvatar"));
    m_avatar->setGeometry(QRectF(kLeft, kTop, side, side).toRect());
    m_avatar->setContentMode(ImageView::ContentMode::AspectFill);
    m_avatar->setCornerRadius(side / 2);
    m_avatar->setClipsToBounds(true);
    const QPixmap placeholder = Images::named(QStringLiteral("head_70_"));
    // Without an installed environment or an image loader, the placeholder is set directly and
    // nothing is fetched.
    if (const auto loader = Environment::isInstalled() ? Environment::current().imageLoader : nullptr)
        loader->setImageWithURL(m_avatar, avatarUrl(model), placeholder);
    else
        m_avatar->setImage(placeholder);

    if (isCertified(model)) {
        m_badge = new ImageView(content);
        m_badge->setObjectName(QStringLiteral("conversationBadge"));
        m_badge->setImageNamed(QStringLiteral("certification_26"));
        m_badge->setCornerRadius(8);
        m_badge->setClipsToBounds(true);
        // The 16-point badge overlaps the avatar's bottom-right corner and juts out 4 points right
        // and 2 down; at W 375 it is at 46, 41.
        m_badge->setGeometry(QRectF(kLeft + side + 4 - 16, kTop + side + 2 - 16, 16, 16).toRect());
    }

    if (isUnread(model)) {
        // Placed from kDotShare, not from the avatar: at W 375 the share is 35, so the 10-point
        // dot sits at about 47.75, 10.25, over the avatar's top-right edge.
        m_dot = new ColorView(Qt::red, QRectF(W * kDotShare * 0.85 + 18, W * kDotShare * 0.15 + 5, 10, 10).toRect(),
                              content);
        m_dot->setObjectName(QStringLiteral("conversationUnread"));
        m_dot->setCornerRadius(5);
    }

    // The name ends 2 points above the avatar's middle; the box of sex and age follows it.
    const double nameLeft = kLeft + side + kLeft;
    m_name = makeLabel(content, model.nickname, 14, Qt::black);
    m_name->setObjectName(QStringLiteral("conversationName"));
    m_time = makeLabel(content, model.send_time, 12, Colors::systemGray);
    m_time->setObjectName(QStringLiteral("conversationTime"));
    const QSize timeSize = m_time->sizeThatFits();
    const QSize nameSize = m_name->sizeThatFits();
    // A long name stops short of the box and the time.
    const double nameRoom = W - kLeft - timeSize.width() - 8 - kBoxWidth - 5 - nameLeft;
    // A room below zero gives the name a width of 0 rather than a negative one.
    const double nameWidth = std::clamp<double>(nameSize.width(), 0, std::max(0.0, nameRoom));
    const QRectF name(nameLeft, middle - 2 - nameSize.height(), nameWidth, nameSize.height());
    m_name->setGeometry(name.toRect());
    // The time ends at the right margin and is centred on the name's line.
    m_time->setGeometry(QRectF(W - kLeft - timeSize.width(), name.center().y() - timeSize.height() / 2.0,
                               timeSize.width(), timeSize.height())
                            .toRect());

    const bool female = isFemale(model);
    // The box follows the name's actual width, so a short name keeps it close.
    m_sexBox = new ColorView(female ? kFemaleBox : kMaleBox,
                             QRectF(name.right() + 5, name.top(), kBoxWidth, kBoxHeight).toRect(), content);
    m_sexBox->setObjectName(QStringLiteral("conversationSex"));
    m_sexBox->setCornerRadius(3);
    const QPixmap icon = Images::named(female ? QStringLiteral("icon_girl") : QStringLiteral("icon_boy"));
    const QSizeF iconSize = icon.deviceIndependentSize();
    m_sexIcon = new ImageView(icon, m_sexBox);
    // The icon keeps its own size, 3 points in from the left and centred in the 15-point box; the
    // age takes what is left.
    m_sexIcon->setGeometry(QRectF(3, (kBoxHeight - iconSize.height()) / 2, iconSize.width(), iconSize.height()).toRect());
    const double ageLeft = 3 + iconSize.width() + 3;
    m_age = makeLabel(m_sexBox, QStringLiteral("%1岁").arg(model.age), 10, Qt::white);
    m_age->setGeometry(QRectF(ageLeft, 0, kBoxWidth - ageLeft, kBoxHeight).toRect());

    m_message = makeLabel(content, lastMessage(model), 12, Colors::systemGray);
    m_message->setObjectName(QStringLiteral("conversationMessage"));
    // As wide as the row allows, ending at the row's margin, so that a long text is cut with an
    // ellipsis rather than by the screen's edge.
    const double messageWidth = std::min(W - W * kDotShare - 26, W - kLeft - nameLeft);
    m_message->setGeometry(QRectF(nameLeft, middle + 5, messageWidth, m_message->fontMetrics().lineSpacing()).toRect());
}
