#pragma once

#include "accounts/SubmissionGate.h"
#include "platform/ui/TextView.h"
#include "shell/BaseviewController.h"

#include <QPointer>

// Feedback to the operator ("意见反馈"): one text, sent with "提交"; the server's answer shows in
// an alert whose "OK" goes back.
class YJFKViewController : public BaseviewController {
public:
    static constexpr const char* kPlaceholder = "说出你的真心话...";

    TextView* text() const { return m_text; }

    void yijiao();

    // Whether the text counts as no feedback at all: empty, or still the placeholder.
    static bool isEmptyFeedback(const QString& text);

protected:
    void viewDidLoad() override;

private:
    QPointer<TextView> m_text;
    QPointer<QWidget> m_borderLine;
    SubmissionGate m_gate;
};
