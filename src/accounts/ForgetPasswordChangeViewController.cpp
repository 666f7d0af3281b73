/*
 * Step 2 of the password reset: a hint, the phone number from step 1, a code row and "下一步". The
 * code button's action asks the server to send a code to that number, and the countdown object
 * relabels the button meanwhile. nextB has the server check the typed code as a "forget" code.
 * Only when it is accepted does it open step 3 with the phone number and that code, and the gate
 * keeps one check in flight at a time.
 */
#include "accounts/ForgetPasswordChangeViewController.h"

#include "accounts/AccountChecks.h"
#include "accounts/AccountForm.h"
#include "accounts/AccountRequests.h"
#include "accounts/ForgetPasswordSet.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiResponse.h"
#include "shell/CodeRequest.h"

namespace {
const QColor kDarkGrey(0x3f, 0x3f, 0x3f);
}  // namespace

void ForgetPasswordChangeViewController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    setTitle(QStringLiteral("重置密码"));
    initWithUI();
}

void ForgetPasswordChangeViewController::initWithUI()
{
    QWidget* root = view();
    const int W = Window::screenSize().width();

    auto* hint = new Label(QStringLiteral("您正在通过以下手机找回密码"), root);
    hint->setGeometry(0, 114, W, 30);
    hint->setFont(systemFont(14));
    hint->setTextColor(kDarkGrey);
    hint->setTextAlignment(Qt::AlignCenter);

    auto* phone = new Label(m_phoneNumber, root);
    phone->setObjectName(QStringLiteral("phoneNumber"));
    // The 120-wide label is centred: on a 375-wide screen x = (375 - 120) / 2 = 127.5.
    phone->setGeometry(QRectF((W - 120) / 2.0, 164, 120, 25).toRect());
    phone->setBackgroundColor(QColor(0xd9, 0xd9, 0xd9));
    phone->setFont(systemFont(14));
    phone->setTextColor(kDarkGrey);
    phone->setTextAlignment(Qt::AlignCenter);

    // The code row starts 30 below the phone label's bottom (164 + 25).
    const AccountForm::CodeRow row = AccountForm::codeRow(root, 164 + 25 + 30);
    m_identifyingCodeT = row.field;
    m_getidentifyingCode = row.button;
    m_getidentifyingCode->setAction([this] { getidentifyingCodeAct(); });
    // The screen owns the countdown; it gets the button and its resting title "获取验证码", which it
    // shows again when it stops.
    m_countdown = std::make_unique<CodeButtonCountdown>(m_getidentifyingCode, QStringLiteral("获取验证码"),
                                                        AccountForm::countingLook());

    // "下一步" sits 41 below the code panel's bottom and has the panel's width.
    m_enter = AccountForm::accentButton(root, QRectF(13, row.panel->geometry().bottom() + 1 + 40,
                                                     AccountForm::panelWidth(), 40),
                                        QStringLiteral("下一步"), 14, 0);
    m_enter->setObjectName(QStringLiteral("enter"));
    m_enter->setAction([this] { nextB(); });
}

void ForgetPasswordChangeViewController::getidentifyingCodeAct()
{
    // Only the phone number is sent; the countdown goes with it, so the request can drive the
    // button's counting.
    CodeRequest::send(shared_from_this(), *m_countdown, QStringLiteral("v3/vkt/sigup/send_forget_password_code"),
                      {{QStringLiteral("phone"), m_phoneNumber}});
}

void ForgetPasswordChangeViewController::nextB()
{
    const QString code = m_identifyingCodeT->text();
    // An empty code is stopped here, with no request sent.
    if (code.isEmpty()) {
        Toast::showText(view(), QStringLiteral("请输入验证码"), 1.0);
        return;
    }
    if (!m_gate.begin())
        return;
    auto self = std::static_pointer_cast<ForgetPasswordChangeViewController>(shared_from_this());
    AccountRequests::send(QStringLiteral("v3/vkt/sigup/check_sigup_msg_code"),
        {{QStringLiteral("code"), code}, {QStringLiteral("type"), QStringLiteral("forget")},
         {QStringLiteral("phone"), m_phoneNumber}},
        {},
        [self, code](const QJsonObject& answer) {
            // The gate is released on any answer, because the screen either stays for another try
            // or moves on to step 3.
            self->m_gate.end();
            if (!ApiResponse::isSuccess(answer)) {
                Toast::showText(self->view(), ApiResponse::message(answer), 2.0);
                return;
            }
            auto next = std::make_shared<ForgetPasswordSet>();
            next->setPhoneNumber(self->m_phoneNumber);
            // The accepted code goes on to step 3, which sends it again with the new password.
            next->setCode(code);
            self->pushIfOnTop(next);
        },
        [self](const HttpError&) {
            self->m_gate.end();
            // A failed request reopens the gate and shows the shared network-failure notice.
            AccountRequests::showNetworkFailure(*self);
        });
}
