#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "shell/BaseviewController.h"

#include <QPointer>
#include <QString>
#include <memory>

class KeyboardAvoidance;

// Withdrawal from the balance to an Alipay account: the amount, the account, the holder's name
// and the payment password, checked in order before anything is sent. The answer's message
// shows whatever it says, and the form stays as it is. One withdrawal at a time.
class getMoney : public BaseviewController {
public:
    getMoney();
    ~getMoney() override;

    // The balance text the wallet gives ("%.2f").
    QString money() const { return m_money; }
    void setMoney(const QString& money) { m_money = money; }

    TextField* moneyT() const { return m_moneyT.data(); }
    TextField* phone() const { return m_phone.data(); }
    Label* name() const { return m_name.data(); }
    TextField* ZS() const { return m_ZS.data(); }
    TextField* password() const { return m_password.data(); }

    // "确认提现".
    void TJ();

protected:
    void viewDidLoad() override;

private:
    QString m_money;
    QPointer<TextField> m_moneyT;
    QPointer<TextField> m_phone;
    QPointer<Label> m_name;
    QPointer<TextField> m_ZS;
    QPointer<TextField> m_password;
    std::unique_ptr<KeyboardAvoidance> m_keyboardUtil;
    bool m_sending = false;
};
