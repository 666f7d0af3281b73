#pragma once

#include <QString>

class QWidget;

// What the on-screen keyboard offers while an input is edited.
enum class KeyboardType {
    Default,     // letters, digits and punctuation
    NumberPad,   // the digits 0-9 only
    DecimalPad,  // the digits and one decimal point "."
};

// The label of the keyboard's return key; it changes nothing else.
enum class ReturnKeyType { Default, Done, Send, Next };

// A stretch of text in UTF-16 units: where it starts and how long it is.
struct TextRange {
    int location = 0;
    int length = 0;

    bool isEmpty() const { return length == 0; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// One edit of a text: the range of the old text that is replaced and what replaces it.
struct TextChange {
    TextRange range;
    QString replacement;
};

// The edit that turns `before` into `after`. Where several ranges would do (typing "a" into
// "aa"), the one nearest `editStart` is taken: the place where the edit began, that is the
// start of the selection (or the caret) before it and the caret after it, whichever is less.
TextChange textChangeBetween(const QString& before, const QString& after, int editStart);

// Whether a keyboard of the given type could produce the change: the number pads type only
// their characters (and the decimal pad at most one point in the whole text). Deleting is
// always possible.
bool keyboardAllows(KeyboardType type, const QString& replacement, const QString& textAfter);

// A text input the keyboard serves: TextField and TextView.
class KeyboardClient {
public:
    virtual ~KeyboardClient() = default;

    virtual KeyboardType keyboardType() const = 0;
    virtual ReturnKeyType returnKeyType() const = 0;
    // Shown in the keyboard area in place of the keys while the input is edited; null for
    // the keys.
    virtual QWidget* inputView() const = 0;
    // Between the begin and the end of editing (it took the focus and accepted it; it stays
    // edited while a menu or another window is in front).
    virtual bool isEditing() const = 0;
    // Ends the editing, whether or not the input has the application's focus now; the text
    // stays as it is.
    virtual void resignFirstResponder() = 0;
    // The widget the keyboard sends its keys to.
    virtual QWidget* clientWidget() = 0;
};
