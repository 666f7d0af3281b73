#pragma once

#include "platform/ui/AttributedString.h"

#include <QPointer>
#include <QWidget>

class AttributedLabel;
class TextView;

// The editor of a new common reply ("编辑快捷回复"), over the chat: a card with the text view,
// the counter "n/200" and "保存". The text view is given the hint as its text and the keyboard:
// editing that begins on the hint empties it, so the editor opens empty with the keyboard up.
// Texts longer than 200 characters are cut. "保存" sends the text as typed unless it
// is blank or the hint; it takes no further taps while its request is on its way, nor during
// the toast that closes the editor.
class NormalTextView : public QWidget {
public:
    static inline const QString kHint = QStringLiteral("请输入你的常用回复...例如：你好，有什么可以帮助你的吗？");
    static constexpr int kMaximumLength = 200;
    static constexpr const char* kAddPath = "v3/vkt/api/add_msg_often_content";

    NormalTextView(const QRect& frame, QWidget* parent);

    TextView* mainField() const { return m_mainField; }
    AttributedLabel* lookLabel() const { return m_lookLabel; }

    // "n/200", the count's digits in the accent colour and the rest in light grey.
    static AttributedString counterText(int length);

    // The text changed: cut it to the limit, then count it (not while a Chinese composition is
    // being typed).
    void checkText();
    // "保存"
    void saveAction();
    // The close button: the editor goes with the keyboard.
    void backAction();
    bool isSaving() const { return m_saving; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void began();

    TextView* m_mainField = nullptr;
    AttributedLabel* m_lookLabel = nullptr;
    bool m_saving = false;
};
