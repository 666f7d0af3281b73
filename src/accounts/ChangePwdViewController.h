#pragma once

#include "accounts/SubmissionGate.h"
#include "platform/ui/TextField.h"
#include "shell/BaseviewController.h"

#include <QPointer>

// Changing the login password with the old one, from the profile editor. The server judges
// the old password; its answer shows for a second, after which the screen goes unless the
// answer was "false".
class ChangePwdViewController : public BaseviewController {
public:
    TextField* oldPwd() const { return m_oldPwd; }
    TextField* newPwd() const { return m_newPwd; }
    TextField* repeat() const { return m_repeat; }

    void btn();

protected:
    void viewDidLoad() override;

private:
    TextField* setRow(double y, const QString& label, const QString& placeholder, const QString& name);

    QPointer<TextField> m_oldPwd;
    QPointer<TextField> m_newPwd;
    QPointer<TextField> m_repeat;
    SubmissionGate m_gate;
};
