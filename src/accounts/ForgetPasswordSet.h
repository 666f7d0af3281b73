#pragma once

#include "accounts/SubmissionGate.h"
#include "platform/ui/TextField.h"
#include "shell/BaseviewController.h"

#include <QPointer>

// Resetting a forgotten login password, step 3: the new password twice; once the server has
// set it, the user is signed in with it.
class ForgetPasswordSet : public BaseviewController {
public:
    QString phoneNumber() const { return m_phoneNumber; }
    void setPhoneNumber(const QString& phoneNumber) { m_phoneNumber = phoneNumber; }
    QString code() const { return m_code; }
    void setCode(const QString& code) { m_code = code; }

    // The upper field ("输入新密码") and the lower one ("确认密码"), whose text is sent.
    TextField* passwordAgainT() const { return m_passwordAgainT; }
    TextField* passwordT() const { return m_passwordT; }

    void enterAct();
    // Whether a reset (or the sign-in after it) is under way.
    bool isSending() const { return m_gate.isBusy(); }

protected:
    void viewDidLoad() override;

private:
    QString m_phoneNumber;
    QString m_code;
    QPointer<TextField> m_passwordAgainT;
    QPointer<TextField> m_passwordT;
    SubmissionGate m_gate;
};
