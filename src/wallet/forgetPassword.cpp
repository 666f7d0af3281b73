/*
 * Step 1 of resetting a forgotten payment password. viewDidLoad lays out the phone and code
 * fields, the code button with its countdown, and the next button. The code button calls
 * getIdentifyingCode, which asks the server to send a code. The next button calls nextVC, which
 * passes the typed phone and code to forgetPasswordNext. Both handlers need viewDidLoad to have
 * run first, since they use the fields and the countdown it creates.
 */
#include "wallet/forgetPassword.h"

#include "platform/ui/Background.h"
#include "platform/ui/Button.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/CodeRequest.h"
#include "shell/widgets/CodeButtonCountdown.h"
#include "shell/widgets/ColorHelper.h"
#include "wallet/forgetPasswordNext.h"

#include <QPalette>

namespace {

const QColor kPage(247, 247, 247);
const QColor kCaption(98, 98, 98);
const QColor kLine(200, 200, 200);

// Every caption sits at x 30, 100 wide and 20 high; only its y differs.
Label* caption(QWidget* parent, const QString& text, int y)
{
    auto* label = new Label(text, parent);
    label->setGeometry(30, y, 100, 20);
    label->setFont(systemFont(13));
    label->setTextColor(kCaption);
    return label;
}

TextView* field(QWidget* parent, const QRectF& frame, const QString& name)
{
    auto* view = new TextView(parent);
    view->setObjectName(name);
    view->setGeometry(frame.toRect());
    view->setBackgroundColor(kPage);
    return view;
}

void line(QWidget* parent, const QRectF& frame)
{
    colouredView(parent, frame, kLine);
}

}  // namespace

forgetPassword::forgetPassword() = default;
forgetPassword::~forgetPassword() = default;

void forgetPassword::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    setTitle(QStringLiteral("忘记支付密码"));
    QWidget* root = view();
    fillBackground(root, kPage);
    const QSize screen = Window::screenSize();
    // Sizes scale with the screen: on a 375-point width the phone field is 292.5 wide and the code
    // field 150.
    const double W = screen.width();
    const double H = screen.height();

    caption(root, QStringLiteral("手机号"), 94);
    m_phone = field(root, QRectF(30, 124, 0.78 * W, 30), QStringLiteral("phone"));
    m_phone->setKeyboardType(KeyboardType::NumberPad);
    line(root, QRectF(30, 156, 0.78 * W, 0.8));
    caption(root, QStringLiteral("验证码"), 174);
    m_identifyCode = field(root, QRectF(30, 204, 0.4 * W, 30), QStringLiteral("identifyCode"));
    line(root, QRectF(30, 236, 0.4 * W, 0.8));

    auto* code = new Button(Button::Kind::Custom, root);
    code->setObjectName(QStringLiteral("identifybut"));
    // Right-aligned: x = W - 120 with a width of 90 leaves 30 on the right, matching the left
    // margin; at W 375 the button starts at 255.
    code->setGeometry(QRectF(W - 120, 201, 90, 35).toRect());
    code->setTitle(QStringLiteral("获取验证码"));
    code->setTitleColor(Colors::lightGrey);
    code->setTitleFont(systemFont(15));
    code->setBackgroundColor(Qt::transparent);
    code->setBorder(0.5, Colors::lightGrey);
    code->setCornerRadius(5);
    code->setAction([this] { getIdentifyingCode(); });
    m_identifybut = code;
    // On this screen the button looks the same while it counts.
    m_countdown = std::make_unique<CodeButtonCountdown>(code);

    auto* next = new Button(Button::Kind::Custom, root);
    next->setObjectName(QStringLiteral("nextButton"));
    next->setGeometry(QRectF(0.1 * W, 0.5 * H, 0.8 * W, 40).toRect());
    next->setImage(Images::named(QStringLiteral("yellow")));
    next->setCornerRadius(5);
    next->setBorder(0.5, Qt::black);
    next->setClipsToBounds(true);
    next->setAction([this] { nextVC(); });
    auto* title = new Label(QStringLiteral("下一步"), next);
    title->setGeometry(next->rect());
    title->setFont(systemFont(15));
    title->setTextColor(Qt::black);
    title->setTextAlignment(Qt::AlignCenter);
    // Taps pass through the title to the button underneath, so the whole button stays clickable.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void forgetPassword::getIdentifyingCode()
{
    // Only an empty phone number is refused here; its format is left to the server.
    if (!m_phone || m_phone->text().isEmpty()) {
        Toast::showText(view(), QStringLiteral("输入手机号"), 2.0);
        return;
    }
    QVariantMap params{{QStringLiteral("phone"), m_phone->text()}};
    params.insert(ApiRequest::sessionParams());
    CodeRequest::send(shared_from_this(), *m_countdown, QStringLiteral("v3/my_purse/send_forget_pay_password_msg"),
                      params);
}

void forgetPassword::nextVC()
{
    // The QPointer fields are null if their views were destroyed; an empty text then stands in and
    // trips the checks below.
    const QString phone = m_phone ? m_phone->text() : QString();
    const QString code = m_identifyCode ? m_identifyCode->text() : QString();
    if (phone.isEmpty()) {
        Toast::showText(view(), QStringLiteral("输入手机号"), 2.0);
        return;
    }
    if (code.isEmpty()) {
        Toast::showText(view(), QStringLiteral("输入验证码"), 2.0);
        return;
    }
    auto next = std::make_shared<forgetPasswordNext>();
    next->setCode(code);
    next->setPhone(phone);
    // Without a navigation controller, the next step is built but never shown.
    if (auto nav = navigationController())
        nav->pushViewController(next, true);
}
