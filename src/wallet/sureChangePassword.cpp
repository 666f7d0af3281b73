/*
 * Sends step two of the payment-password change. The old password and the newly typed PIN go to
 * "v3/my_purse/change_pay_password" together with the session parameters. m_busy keeps a second
 * tap from sending again while a request is out, and an accepted change returns the stack to its
 * root.
 */
#include "wallet/sureChangePassword.h"

#include "platform/ui/NavigationController.h"
#include "wallet/PinStepRequests.h"

sureChangePassword::sureChangePassword()
    : PinStepViewController(QStringLiteral("请输入新密码"), QStringLiteral("确认修改"), 50)
{
}

void sureChangePassword::submit()
{
    // A tap while a request is out does nothing; only request.done clears the flag again.
    if (m_busy)
        return;
    m_busy = true;
    QVariantMap params{{QStringLiteral("old_pay_password"), m_old_pay_password}};
    addPin(params, QStringLiteral("new_pay_password"));
    params.insert(ApiRequest::sessionParams());

    PinStepRequest request;
    request.path = QStringLiteral("v3/my_purse/change_pay_password");
    request.params = params;
    request.secrets = {m_old_pay_password, params.value(QStringLiteral("new_pay_password")).toString()};
    request.afterOk = [](BaseviewController& screen) {
        // Pops only while this screen is still on top, so an answer that arrives after the user
        // has moved on leaves the stack untouched.
        if (screen.isTopOfItsStack())
            screen.navigationController()->popToRootViewController(true);
    };
    // The screen handed back here is this one, which is why the cast holds; clearing m_busy in
    // done, rather than in afterOk, also re-enables the button after a refused or failed change.
    request.done = [](BaseviewController& screen) { static_cast<sureChangePassword&>(screen).m_busy = false; };
    sendPinStepRequest(std::static_pointer_cast<BaseviewController>(shared_from_this()), std::move(request));
}
