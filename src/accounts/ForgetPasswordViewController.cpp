/*
 * Step 1 of the password reset: a number-pad phone field and "下一步". nextAct checks the number
 * locally, shows the refusal's toast if there is one, and otherwise opens step 2 with the number;
 * it sends no request.
 */
#include "accounts/ForgetPasswordViewController.h"

#include "accounts/AccountChecks.h"
#include "accounts/AccountForm.h"
#include "accounts/ForgetPasswordChangeViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toast.h"

void ForgetPasswordViewController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    setTitle(QStringLiteral("重置密码"));
    QWidget* root = view();

    QWidget* panel = AccountForm::panel(root, 93, 50);
    AccountForm::label(panel, QStringLiteral("手机号"), QRectF(10, 10, 50, 30), 15, Qt::AlignHCenter);
    m_phoneT = AccountForm::field(panel, QRectF(70, 10, 250, 30), QStringLiteral("phoneT"));
    m_phoneT->setFont(systemFont(15));
    m_phoneT->setTextColor(QColor(0x3f, 0x3f, 0x3f));
    m_phoneT->setKeyboardType(KeyboardType::NumberPad);

    // The button sits 30 below the 50-high panel that starts at y 93.
    Button* next = AccountForm::accentButton(root, QRectF(13, 93 + 50 + 30, AccountForm::panelWidth(), 40),
                                             QStringLiteral("下一步"), 15, 7);
    next->setObjectName(QStringLiteral("nextButton"));
    next->setAction([this] { nextAct(); });
}

void ForgetPasswordViewController::nextAct()
{
    const QString phone = m_phoneT->text();
    // The refusal brings its own text and duration; 2.0 seconds is what this screen asks for.
    if (const auto refusal = AccountChecks::phoneRefusal(phone, 2.0)) {
        Toast::showText(view(), refusal->text, refusal->seconds);
        return;
    }
    auto next = std::make_shared<ForgetPasswordChangeViewController>();
    next->setPhoneNumber(phone);
    // No gate is needed, as nothing is sent; the number is first used when step 2 asks for a code.
    navigationController()->pushViewController(next, true);
}
