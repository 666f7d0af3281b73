#pragma once

#include "platform/ui/TextField.h"
#include "shell/BaseviewController.h"

#include <QJsonObject>
#include <QPointer>

#include <optional>


// The sign-in screen: phone number and password, the server time refresh, and the ways to
// registration and to a forgotten password.
class LoginViewController : public BaseviewController {
public:
    TextField* phoneT() const { return m_phoneT; }
    TextField* passwordT() const { return m_passwordT; }

    void creatNaviga();
    void GetTimeStamp();
    void enterAct();
    void registerAct();
    void forgetAct();

    // The offset a server-time answer gives against the phone's clock `now`; nothing when
    // the answer has no whole-number "timestamp".
    static std::optional<qint64> offsetFromAnswer(const QJsonObject& answer, double now);

protected:
    void viewDidLoad() override;

private:
    void buildForm();

    QPointer<TextField> m_phoneT;
    QPointer<TextField> m_passwordT;
};
