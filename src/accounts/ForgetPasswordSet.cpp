/*
 * Step 3 of the password reset: one panel with two secure fields split by a divider, and "确认".
 * enterAct checks that the two entries match, then sends the phone number, the new password and
 * the step-2 code to change_password. When the server accepts, it signs in with that password. The
 * gate stays shut through both requests and reopens on refusal, on network failure, or in the
 * callback given to signIn.
 */
#include "accounts/ForgetPasswordSet.h"

#include "accounts/AccountForm.h"
#include "accounts/AccountRequests.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Toast.h"
#include "shell/ApiResponse.h"

void ForgetPasswordSet::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    setTitle(QStringLiteral("重置密码"));
    QWidget* root = view();
    const int width = AccountForm::panelWidth();

    QWidget* panel = AccountForm::panel(root, 93, 101);
    AccountForm::label(panel, QStringLiteral("输入新密码"), QRectF(10, 10, 75, 30), 15, Qt::AlignLeft);
    m_passwordAgainT = AccountForm::field(panel, QRectF(90, 10, width - 90, 30), QStringLiteral("passwordAgainT"));
    m_passwordAgainT->setFont(systemFont(15));
    m_passwordAgainT->setTextColor(QColor(0x3f, 0x3f, 0x3f));
    m_passwordAgainT->setSecureTextEntry(true);
    AccountForm::divider(panel, QRectF(0, 50, width, 1));
    AccountForm::label(panel, QStringLiteral("确认密码"), QRectF(10, 60, 75, 30), 15, Qt::AlignLeft);
    m_passwordT = AccountForm::field(panel, QRectF(90, 60, width - 90, 30), QStringLiteral("passwordT"));
    m_passwordT->setSecureTextEntry(true);

    // The button sits 30 below the 101-high panel that starts at y 93.
    Button* enter = AccountForm::accentButton(root, QRectF(13, 93 + 101 + 30, width, 40), QStringLiteral("确认"), 15, 7);
    enter->setObjectName(QStringLiteral("enterButton"));
    enter->setAction([this] { enterAct(); });
}

void ForgetPasswordSet::enterAct()
{
    const QString password = m_passwordT->text();
    // Only equality is checked here; two empty entries pass and the server decides.
    if (password != m_passwordAgainT->text()) {
        Toast::showText(view(), QStringLiteral("输入密码不一致"), 2.0);
        return;
    }
    if (!m_gate.begin())
        return;
    auto self = std::static_pointer_cast<ForgetPasswordSet>(shared_from_this());
    AccountRequests::send(QStringLiteral("v3/vkt/sigup/change_password"),
        {{QStringLiteral("phone"), m_phoneNumber}, {QStringLiteral("password"), password},
         {QStringLiteral("code"), m_code}},
        {password},
        [self, password](const QJsonObject& answer) {
            if (!ApiResponse::isSuccess(answer)) {
                // The server's refusal of the reset shows nothing.
                self->m_gate.end();
                return;
            }
            // The gate stays shut during the sign-in and is ended only by the callback handed to
            // signIn.
            AccountRequests::signIn(self, self->m_phoneNumber, password, [self] { self->m_gate.end(); });
        },
        [self](const HttpError&) {
            // A failed reset request reopens the gate and shows the shared network-failure notice.
            self->m_gate.end();
            AccountRequests::showNetworkFailure(*self);
        });
}
