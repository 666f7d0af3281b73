#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/TextView.h"
#include "shell/BaseviewController.h"

#include <QPointer>
#include <memory>

class CodeButtonCountdown;

// Resetting a forgotten payment password, step 1: the account's phone number and a text-message
// code, whose button counts down 60 seconds after the code is sent. "下一步" hands both to the
// second step; the server checks the code with the reset.
class forgetPassword : public BaseviewController {
public:
    forgetPassword();
    ~forgetPassword() override;

    TextView* phone() const { return m_phone.data(); }
    TextView* identifyCode() const { return m_identifyCode.data(); }
    Button* identifybut() const { return m_identifybut.data(); }
    const CodeButtonCountdown* countdown() const { return m_countdown.get(); }

    // The code button.
    void getIdentifyingCode();
    // "下一步".
    void nextVC();

protected:
    void viewDidLoad() override;

private:
    QPointer<TextView> m_phone;
    QPointer<TextView> m_identifyCode;
    QPointer<Button> m_identifybut;
    std::unique_ptr<CodeButtonCountdown> m_countdown;
};
