/*
 * Builds the first registration screen and runs its three actions. The screen has a panel with the
 * phone and password fields, a code row whose button texts a code and then counts down, a confirm
 * button, and an agreement check with a link to the agreement page. viewDidLoad must run before
 * any action, because every action reads widgets it creates. The check decides whether confirm
 * takes taps. Confirm runs the local checks, closes m_gate and asks the server to check the code.
 * Any answer reopens the gate, and only a successful one leads on to RegisterFinishVierController,
 * carrying the phone and password.
 */
#include "accounts/RegisterViewController.h"

#include "accounts/AccountChecks.h"
#include "accounts/AccountForm.h"
#include "accounts/AccountRequests.h"
#include "accounts/RegisterFinishVierController.h"
#include "accounts/WebView.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/CodeRequest.h"

RegisterViewController::RegisterViewController() = default;
RegisterViewController::~RegisterViewController() = default;

QString RegisterViewController::agreementUrl()
{
    // Nothing is inserted between base and path, so the path follows the base exactly as the base
    // ends.
    return ApiRequest::defaultBaseUrl() + QStringLiteral("v3/vkt/index/user_view");
}

void RegisterViewController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    setTitle(QStringLiteral("注册"));
    QWidget* root = view();
    const int W = Window::screenSize().width();
    const int width = AccountForm::panelWidth();

    // The code row's top in codeRow below is derived from these two numbers: 93 + 101 + 22 = 216,
    // a 22-point gap under this panel.
    QWidget* upper = AccountForm::panel(root, 93, 101);
    AccountForm::label(upper, QStringLiteral("手机号"), QRectF(10, 10, 50, 30), 15, Qt::AlignHCenter);
    m_phoneT = AccountForm::field(upper, QRectF(70, 10, 250, 30), QStringLiteral("phoneT"));
    m_phoneT->setKeyboardType(KeyboardType::NumberPad);
    // The divider at y 50 separates the phone row (y 10 to 40) from the password row (y 60 to 90);
    // both fields start at x 70, right of their 50-wide labels.
    AccountForm::divider(upper, QRectF(0, 50, width, 1));
    AccountForm::label(upper, QStringLiteral("密码"), QRectF(10, 60, 50, 30), 15, Qt::AlignLeft);
    m_passwordT = AccountForm::field(upper, QRectF(70, 60, 250, 30), QStringLiteral("passwordT"));
    m_passwordT->setSecureTextEntry(true);

    const AccountForm::CodeRow row = AccountForm::codeRow(root, 93 + 101 + 22);
    m_identifyingCodeT = row.field;
    m_getidentifyingCode = row.button;
    m_getidentifyingCode->setAction([this] { getidentifyingCodeAct(); });
    // The countdown drives the code button's counting state, and "获取验证码" is the title it shows
    // when idle. CodeRequest::send is handed it to start the count.
    m_countdown = std::make_unique<CodeButtonCountdown>(m_getidentifyingCode, QStringLiteral("获取验证码"),
                                                        AccountForm::countingLook());

    // QRect::bottom() is one less than top + height, so the + 1 reaches the row's lower edge, and
    // 55 more leave the gap. For a row bottom of 260, the button's top is 316.
    const double enterTop = row.panel->geometry().bottom() + 1 + 55;
    m_enter = AccountForm::accentButton(root, QRectF(13, enterTop, width, 44), QStringLiteral("确认"), 15, 7);
    m_enter->setObjectName(QStringLiteral("enter"));
    m_enter->setAction([this] { enterAct(); });

    // The check sits 25 below the bottom of the 44-high confirm button.
    const double checkTop = enterTop + 44 + 25;
    m_check = new Button(Button::Kind::Custom, root);
    m_check->setObjectName(QStringLiteral("agreementCheck"));
    // The check (30 wide) and the text beside it (230 wide) together span 260 points, from W/2 -
    // 135 to W/2 + 125. For W = 400 that is x 65 to x 325.
    m_check->setGeometry(QRectF(W / 2.0 - 135, checkTop, 30, 30).toRect());
    m_check->setImage(Images::named(QStringLiteral("uncheck")));
    m_check->setImage(Images::named(QStringLiteral("check")), Button::Selected);
    // Starting selected means the agreement counts as accepted. The confirm button is left as
    // accentButton made it until the first tap on the check.
    m_check->setSelected(true);
    m_check->setAction([this] { readBut(); });

    auto* agreement = new Button(Button::Kind::Custom, root);
    agreement->setObjectName(QStringLiteral("agreementText"));
    agreement->setGeometry(QRectF(W / 2.0 - 135 + 30, checkTop, 230, 30).toRect());
    agreement->setTitle(QStringLiteral("我已阅读并接受Quillora用户协议"));
    agreement->setTitleFont(systemFont(14));
    agreement->setTitleColor(Colors::labelText);
    // Tapping the agreement text opens the agreement page rather than toggling the check.
    agreement->setAction([this] { forgetAct(); });
}

void RegisterViewController::getidentifyingCodeAct()
{
    const QString phone = m_phoneT->text();
    // A refusal carries its own toast text and duration, and nothing is sent then.
    if (const auto refusal = AccountChecks::phoneRefusal(phone, 1.0)) {
        Toast::showText(view(), refusal->text, refusal->seconds);
        return;
    }
    // shared_from_this requires the screen to be owned by a std::shared_ptr when the button is
    // tapped.
    CodeRequest::send(shared_from_this(), *m_countdown, QStringLiteral("v3/vkt/sigup/send_sigup_code"),
                      {{QStringLiteral("phone"), phone}});
}

void RegisterViewController::readBut()
{
    // Each tap inverts the selection. When it is not accepted, the confirm button gets the line2
    // face and is disabled; when it is accepted, it gets the accent face and is enabled.
    const bool accepted = !m_check->isSelected();
    m_check->setSelected(accepted);
    m_enter->setBackgroundImage(AccountForm::face(accepted ? Colors::accent : Colors::line2));
    m_enter->setEnabled(accepted);
}

void RegisterViewController::forgetAct()
{
    auto page = std::make_shared<WebView>();
    page->setUrl(agreementUrl());
    navigationController()->pushViewController(page, true);
}

void RegisterViewController::enterAct()
{
    const QString phone = m_phoneT->text();
    const QString password = m_passwordT->text();
    const QString code = m_identifyingCodeT->text();
    // The local checks run before the gate, so a refused form never closes it.
    if (const auto refusal = AccountChecks::registrationRefusal(phone, password, code)) {
        Toast::showText(view(), refusal->text, refusal->seconds);
        return;
    }
    // A tap while a check is in flight returns here silently, apart from the gate's log line.
    if (!m_gate.begin())
        return;
    // The captured pointer keeps the screen alive until the answer arrives, so the callbacks may
    // use its members even after it has been left.
    auto self = std::static_pointer_cast<RegisterViewController>(shared_from_this());
    AccountRequests::send(QStringLiteral("v3/vkt/sigup/check_sigup_msg_code"),
        {{QStringLiteral("code"), code}, {QStringLiteral("type"), QStringLiteral("sigup")},
         {QStringLiteral("phone"), phone}},
        {},
        [self, phone, password](const QJsonObject& answer) {
            // The gate reopens and the server's message shows for 2 seconds on every answer,
            // success or not.
            self->m_gate.end();
            Toast::showText(self->view(), ApiResponse::message(answer), 2.0);
            if (!ApiResponse::isSuccess(answer))
                return;
            // The phone and password are the values captured at the tap; edits made while the
            // request ran do not reach step 2.
            auto finish = std::make_shared<RegisterFinishVierController>();
            finish->setPhone(phone);
            finish->setPassword(password);
            // Handed to pushIfOnTop rather than pushed directly on the navigation stack.
            self->pushIfOnTop(finish);
        },
        [self](const HttpError&) {
            // The code check's failure shows nothing.
            self->m_gate.end();
        });
}
