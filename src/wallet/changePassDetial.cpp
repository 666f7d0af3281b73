/*
 * Step 1 of changing the payment password: submit sends the typed PIN to the check endpoint
 * through sendPinStepRequest. On success it opens sureChangePassword carrying that same PIN.
 */
#include "wallet/changePassDetial.h"

#include "platform/ui/NavigationController.h"
#include "wallet/PinStepRequests.h"
#include "wallet/SecurityTextField.h"
#include "wallet/sureChangePassword.h"

changePassDetial::changePassDetial()
    : PinStepViewController(QStringLiteral("请输入旧密码"), QStringLiteral("下一步"), 50)
{
}

void changePassDetial::submit()
{
    // m_busy is cleared only by request.done, so taps during the request and its follow-up are
    // ignored.
    if (m_busy)
        return;
    m_busy = true;
    QVariantMap params;
    addPin(params, QStringLiteral("pay_password"));
    params.insert(ApiRequest::sessionParams());
    // The next step gets the password that was checked, whatever the boxes hold later.
    const QString checked = params.value(QStringLiteral("pay_password")).toString();

    PinStepRequest request;
    request.path = QStringLiteral("v3/my_purse/check_pay_password");
    request.params = params;
    request.secrets = {checked};
    request.afterOk = [checked](BaseviewController& screen) {
        auto next = std::make_shared<sureChangePassword>();
        next->setOld_pay_password(checked);
        screen.pushIfOnTop(next);
    };
    request.afterRefusal = [](BaseviewController& screen) {
        // The cast holds because sendPinStepRequest is given this screen; a refusal empties the
        // boxes for a new try.
        if (auto* pin = static_cast<changePassDetial&>(screen).pinView())
            pin->clearText();
    };
    request.done = [](BaseviewController& screen) { static_cast<changePassDetial&>(screen).m_busy = false; };
    sendPinStepRequest(std::static_pointer_cast<BaseviewController>(shared_from_this()), std::move(request));
}
