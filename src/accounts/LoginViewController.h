#pragma once

#include "shell/BaseviewController.h"

#include <QJsonObject>
#include <QPointer>

#include <optional>

#include <QLineEdit>

// The sign-in screen: phone number and password, the server time refresh, and the ways to
// registration and to a forgotten password.
class LoginViewController : public BaseviewController {
public:
    QLineEdit* phoneT() const { return m_phoneT; }
    QLineEdit* passwordT() const { return m_passwordT; }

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

    QPointer<QLineEdit> m_phoneT;
    QPointer<QLineEdit> m_passwordT;
};
