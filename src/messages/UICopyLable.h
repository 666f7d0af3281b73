#pragma once

#include "platform/ui/Label.h"

class LongPressGesture;

// A label whose text can be copied: a long press (the platform's default duration) shows the
// shared edit menu with the one item "复制", pointing at the label's frame in its superview;
// "复制" puts the label's whole text on the general pasteboard.
class UICopyLable : public Label {
public:
    explicit UICopyLable(QWidget* parent = nullptr);
    explicit UICopyLable(const QString& text, QWidget* parent = nullptr);

    // The menu's one action.
    void copyText();
    LongPressGesture* longPress() const { return m_longPress; }

private:
    void attachLongPress();
    void longPressed();

    LongPressGesture* m_longPress = nullptr;
};
