/*
 * Builds the chat's bottom bar, W wide and kHeight high: a "常用语" button at the left, the text
 * input in the middle, the emoji and picture buttons at the right, and a "发送" button that starts
 * hidden. Each of the four buttons takes its action from the Actions passed in, moved into it, so
 * the bar itself handles no presses.
 */
#include "messages/ChatInputBar.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "shell/widgets/ColorHelper.h"
#include "shell/widgets/ImageHelper.h"

namespace {

QPixmap accentImage()
{
    // The accent colour is rendered as an image so it can serve as a button's background.
    return QPixmap::fromImage(imageWithColor(Colors::accent));
}

Button* imageButton(QWidget* parent, const QRect& frame, const char* name, const char* image)
{
    auto* button = new Button(Button::Kind::Custom, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(frame);
    button->setImage(Images::named(QString::fromLatin1(image)));
    return button;
}

}  // namespace

ChatInputBar::ChatInputBar(int W, Actions actions, QWidget* parent)
    : ColorView(getColor(QStringLiteral("#d9d9d9")), parent)
    , m_normalTextBtn(new Button(Button::Kind::Custom, this))
    , m_mainTextView(new TextView(this))
    , m_emojiButton(imageButton(this, QRect(W - 90, 10, 30, 30), "chatEmojiButton", "expression"))
    , m_sendPic(imageButton(this, QRect(W - 45, 10, 30, 30), "chatPictureButton", "newsAdd"))
    , m_sendText(new Button(Button::Kind::Custom, this))
{
    setObjectName(QStringLiteral("chatInputBar"));
    // Children are placed in the bar's own coordinates; those at the right are offsets from W, so
    // the layout follows the width given.
    resize(W, kHeight);

    // toRect() rounds the half-point y of 7.5 to a whole pixel.
    m_normalTextBtn->setGeometry(QRectF(5, 7.5, 55, 35).toRect());
    m_normalTextBtn->setTitle(QStringLiteral("常用语"));
    m_normalTextBtn->setTitleFont(systemFont(14));
    m_normalTextBtn->setAdjustsFontSizeToFitWidth(true);
    m_normalTextBtn->setCornerRadius(5);
    m_normalTextBtn->setClipsToBounds(true);
    m_normalTextBtn->setBackgroundImage(accentImage());
    m_normalTextBtn->setAction(std::move(actions.commonReplies));

    m_mainTextView->setObjectName(QStringLiteral("chatInput"));
    // The width fills the gap between the "常用语" button, ending at x 60, and the emoji button at W
    // - 90: for W 375 the input spans 67 to 275, leaving 10 points.
    m_mainTextView->setGeometry(QRectF(67, 7.5, W - 167, 35).toRect());
    m_mainTextView->setFont(systemFont(15));
    m_mainTextView->setTextColor(QColor(63, 63, 63));
    m_mainTextView->setBorder(0.5, QColor(200, 200, 200));
    m_mainTextView->setCornerRadius(5);
    m_mainTextView->setTextAlignment(Qt::AlignLeft);
    m_mainTextView->setKeyboardType(KeyboardType::Default);
    m_mainTextView->setReturnKeyType(ReturnKeyType::Send);

    // The keyboard image is the Selected state's, so selecting the emoji button shows a keyboard
    // icon.
    m_emojiButton->setImage(Images::named(QStringLiteral("keyboard")), Button::Selected);
    m_emojiButton->setAction(std::move(actions.emoji));
    m_sendPic->setAction(std::move(actions.pictures));

    // The send frame, W - 55 to W - 5, covers the picture button's W - 45 to W - 15; hidden at
    // first, it shares that corner with it.
    m_sendText->setGeometry(W - 55, 10, 50, 30);
    m_sendText->setTitle(QStringLiteral("发送"));
    m_sendText->setTitleFont(systemFont(14));
    m_sendText->setBackgroundImage(accentImage());
    m_sendText->setAction(std::move(actions.send));
    m_sendText->hide();
}
