#pragma once

#include "wallet/PinStepViewController.h"

// Resetting a forgotten payment password, step 2: the new one is sent with the phone number
// and the text-message code of step 1; a reset goes back to the root of the stack.
class forgetPasswordNext : public PinStepViewController {
public:
    forgetPasswordNext();

    QString phone() const { return m_phone; }
    void setPhone(const QString& phone) { m_phone = phone; }
    QString code() const { return m_code; }
    void setCode(const QString& code) { m_code = code; }

    // "确认修改".
    void submit() override;
    void sure() { submit(); }

private:
    QString m_phone;
    QString m_code;
};
