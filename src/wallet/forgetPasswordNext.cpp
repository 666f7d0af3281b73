/*
 * Step 2 of resetting a forgotten payment password: submit sends the phone and code set by step 1
 * together with the new PIN. On success it returns to the root of the stack.
 */
#include "wallet/forgetPasswordNext.h"

#include "platform/ui/NavigationController.h"
#include "wallet/PinStepRequests.h"

forgetPasswordNext::forgetPasswordNext()
    : PinStepViewController(QStringLiteral("请输入新密码"), QStringLiteral("确认修改"), 58)
{
}

void forgetPasswordNext::submit()
{
    if (m_busy)
        return;
    m_busy = true;
    // The phone and code are whatever setPhone and setCode left, and empty if they were never set.
    QVariantMap params{{QStringLiteral("phone"), m_phone}, {QStringLiteral("code"), m_code}};
    addPin(params, QStringLiteral("pay_password"));
    params.insert(ApiRequest::sessionParams());

    PinStepRequest request;
    request.path = QStringLiteral("v3/my_purse/forget_pay_password");
    request.params = params;
    request.secrets = {params.value(QStringLiteral("pay_password")).toString()};
    request.okSeconds = 2.0;
    request.checksSession = true;
    request.afterOk = [](BaseviewController& screen) {
        // If another screen was pushed in the meantime, the stack is left as it is.
        if (screen.isTopOfItsStack())
            screen.navigationController()->popToRootViewController(true);
    };
    request.done = [](BaseviewController& screen) { static_cast<forgetPasswordNext&>(screen).m_busy = false; };
    sendPinStepRequest(std::static_pointer_cast<BaseviewController>(shared_from_this()), std::move(request));
}
