#pragma once

#include "platform/ui/TextField.h"
#include "shell/BaseviewController.h"

#include <QPointer>

// Resetting a forgotten login password, step 1: the phone number. Asks nothing of the server;
// a valid number leads to the text-message code.
class ForgetPasswordViewController : public BaseviewController {
public:
    TextField* phoneT() const { return m_phoneT; }

    void nextAct();

protected:
    void viewDidLoad() override;

private:
    QPointer<TextField> m_phoneT;
};
