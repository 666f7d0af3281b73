/*
 * Builds the shared layout of the payment-password screens and reads the typed PIN for their
 * requests. viewDidLoad places the caption, the PIN view and the button from the top down, and the
 * button's position follows the subclass's PIN height; the button calls the subclass's submit.
 */
#include "wallet/PinStepViewController.h"

#include "platform/ui/Background.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "wallet/SecurityTextField.h"

#include <QPalette>
#include <QVariantMap>

PinStepViewController::PinStepViewController(QString caption, QString buttonTitle, int pinHeight)
    : m_caption(std::move(caption))
    , m_buttonTitle(std::move(buttonTitle))
    , m_pinHeight(pinHeight)
{
}

void PinStepViewController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    setTitle(QStringLiteral("修改支付密码"));
    QWidget* root = view();
    fillBackground(root, QColor(247, 247, 247));
    const int W = Window::screenSize().width();

    auto* caption = new Label(m_caption, root);
    caption->setGeometry(30, 84, W - 60, 30);
    caption->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_pin = new SecurityTextField(QRect(20, 150, W - 40, m_pinHeight), 6, root);

    auto* button = new Button(Button::Kind::Custom, root);
    button->setObjectName(QStringLiteral("pinStepButton"));
    // The button sits 30 points under the PIN view and spans the middle 80% of the screen: with a
    // PIN height of 50 and W = 400 it starts at (40, 230) and is 320 wide.
    button->setGeometry(QRectF(0.1 * W, 150 + m_pinHeight + 30, 0.8 * W, 40).toRect());
    button->setImage(Images::named(QStringLiteral("yellow")));
    button->setCornerRadius(5);
    button->setBorder(0.5, Qt::black);
    button->setClipsToBounds(true);
    button->setAction([this] { submit(); });
    auto* title = new Label(m_buttonTitle, button);
    title->setGeometry(button->rect());
    title->setFont(systemFont(15));
    title->setTextColor(Qt::black);
    title->setTextAlignment(Qt::AlignCenter);
    // Taps go through the title to the button beneath it.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PinStepViewController::addPin(QVariantMap& params, const QString& key) const
{
    // The parameter is left out only before the first keystroke or after clearText; a PIN typed
    // and then deleted goes as an empty string.
    if (m_pin && m_pin->text())
        params.insert(key, *m_pin->text());
}
