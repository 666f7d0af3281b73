#pragma once

#include "accounts/SubmissionGate.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "shell/BaseviewController.h"
#include "shell/widgets/CodeButtonCountdown.h"

#include <QPointer>

#include <memory>

// Registration, step 1: the phone number, the password and a text-message code, with the user
// agreement. The server checks the code before step 2 (RegisterFinishVierController) opens.
class RegisterViewController : public BaseviewController {
public:
    RegisterViewController();
    ~RegisterViewController() override;

    TextField* phoneT() const { return m_phoneT; }
    TextField* passwordT() const { return m_passwordT; }
    TextField* identifyingCodeT() const { return m_identifyingCodeT; }
    Button* getidentifyingCode() const { return m_getidentifyingCode; }
    Button* enter() const { return m_enter; }
    Button* agreementCheck() const { return m_check; }
    const CodeButtonCountdown* countdown() const { return m_countdown.get(); }

    // The code button: a code is sent to a valid phone number.
    void getidentifyingCodeAct();
    // The agreement check flips; only with it the confirm button takes taps.
    void readBut();
    // The agreement page.
    void forgetAct();
    // The confirm button: the local checks, then the code is checked with the server.
    void enterAct();

    // The agreement page's address: the default base URL and "v3/vkt/index/user_view".
    static QString agreementUrl();

protected:
    void viewDidLoad() override;

private:
    QPointer<TextField> m_phoneT;
    QPointer<TextField> m_passwordT;
    QPointer<TextField> m_identifyingCodeT;
    QPointer<Button> m_getidentifyingCode;
    QPointer<Button> m_enter;
    QPointer<Button> m_check;
    std::unique_ptr<CodeButtonCountdown> m_countdown;
    SubmissionGate m_gate;
};
