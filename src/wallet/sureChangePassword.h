#pragma once

#include "wallet/PinStepViewController.h"

// Changing the payment password, step 2: the new one is typed and sent with the old one; a
// change goes back to the root of the stack.
class sureChangePassword : public PinStepViewController {
public:
    sureChangePassword();

    QString old_pay_password() const { return m_old_pay_password; }
    void setOld_pay_password(const QString& password) { m_old_pay_password = password; }

    // "确认修改".
    void submit() override;
    void sure() { submit(); }

private:
    QString m_old_pay_password;
};
