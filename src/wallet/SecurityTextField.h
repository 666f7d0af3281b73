#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

// The PIN entry of the payment-password screens: a strip of secure boxes over a hidden field
// that takes the keystrokes on the number pad. A tap on the strip brings the keyboard up; the
// boxes show the typed characters as dots, and the keyboard closes when the last box fills.
// The hidden field takes no more characters than there are boxes, so what is sent is always
// what the boxes show.
class SecurityTextField : public QWidget {
public:
    static inline const QColor kLineColor{247, 247, 247};

    // `numOfPasswordChars` boxes, 6 when the count is 0 or less.
    SecurityTextField(const QRect& frame, int numOfPasswordChars, QWidget* parent = nullptr);
    ~SecurityTextField() override;

    int numOfPasswordChars() const { return m_numOfPasswordChars; }
    // Everything typed so far; none before the first keystroke and after clearText.
    std::optional<QString> text() const { return m_text; }

    void clearText();
    bool becomeFirstResponder();
    void resignFirstResponder();
    // The strip's action: the hidden field takes the keyboard.
    void beginEditing();

    TextField* mainInputField() const { return m_mainInputField.data(); }
    QWidget* container() const { return m_container.data(); }
    QList<TextField*> subTextFields() const;
    Button* begainner() const { return m_begainner.data(); }

private:
    void editAction();

    int m_numOfPasswordChars;
    std::optional<QString> m_text;
    QPointer<TextField> m_mainInputField;
    QPointer<QWidget> m_container;
    QList<QPointer<TextField>> m_subTextFields;
    QPointer<Button> m_begainner;
};
