#pragma once

#include "accounts/SubmissionGate.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "shell/BaseviewController.h"
#include "shell/widgets/CodeButtonCountdown.h"

#include <QPointer>

#include <memory>

// Resetting a forgotten login password, step 2: a text-message code sent to the phone number
// of step 1, checked by the server before the new password is asked for.
class ForgetPasswordChangeViewController : public BaseviewController {
public:
    QString phoneNumber() const { return m_phoneNumber; }
    void setPhoneNumber(const QString& phoneNumber) { m_phoneNumber = phoneNumber; }

    TextField* identifyingCodeT() const { return m_identifyingCodeT; }
    Button* getidentifyingCode() const { return m_getidentifyingCode; }
    Button* enter() const { return m_enter; }
    const CodeButtonCountdown* countdown() const { return m_countdown.get(); }

    void initWithUI();
    void getidentifyingCodeAct();
    void nextB();

protected:
    void viewDidLoad() override;

private:
    QString m_phoneNumber;
    QPointer<TextField> m_identifyingCodeT;
    QPointer<Button> m_getidentifyingCode;
    QPointer<Button> m_enter;
    std::unique_ptr<CodeButtonCountdown> m_countdown;
    SubmissionGate m_gate;
};
