#pragma once

#include "accounts/SubmissionGate.h"
#include "accounts/ChangeNameDelegate.h"
#include "platform/ui/TextField.h"
#include "shell/BaseviewController.h"

#include <QPointer>

#include <memory>

// Renaming the enterprise ("修改企业名"): the name in one field; "提交" sends a changed name and
// goes back once the server's answer has shown.
class ChangeName : public BaseviewController {
public:
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    // Held weakly.
    void setDelegate(std::weak_ptr<ChangeNameDelegate> delegate) { m_delegate = std::move(delegate); }

    TextField* lab() const { return m_lab; }

    void btn();

protected:
    void viewDidLoad() override;

private:
    QString m_name;
    std::weak_ptr<ChangeNameDelegate> m_delegate;
    QPointer<TextField> m_lab;
    SubmissionGate m_gate;
};
