#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

// The payment-password popup: a white box with a close button, a title, a row of secure boxes
// typed on the number pad and a hint. The keystrokes go to a field hidden under the boxes;
// after each one the popup posts "CustomKey" with the whole text as it will be, naming itself
// as the sender, so that a screen listens to its own popup only.
class CustomKey : public QWidget {
public:
    static inline const QString kNotification = QStringLiteral("CustomKey");
    // The only kind there is: the payment-password popup, 300 by 160.
    static constexpr int kPasswordPopup = 1;
    static inline const QColor kBoxColor{0xf0, 0xf0, 0xf0};       // #f0f0f0
    static inline const QColor kNextBoxColor{0xf6, 0x91, 0xf6};   // #F691F6

    // `numOfPasswordChars` boxes (6 when the count is 0 or less) of kind `type`, at `frame`
    // in `parent`.
    CustomKey(const QRect& frame, int numOfPasswordChars, int type, QWidget* parent = nullptr);
    ~CustomKey() override;

    int numOfPasswordChars() const { return m_numOfPasswordChars; }
    int type() const { return m_type; }
    // The typed text after the last change; none at first and after clearing.
    QString text() const { return m_text; }
    // The length of the text after the last keystroke.
    int num() const { return m_num; }

    QList<TextField*> subTextFields() const;
    TextField* mainInputField() const { return m_mainInputField.data(); }
    QWidget* container() const { return m_container.data(); }
    Button* begainner() const { return m_begainner.data(); }
    // The popup's white content; gone after QX.
    QWidget* bg() const { return m_bg.data(); }

    // Empties the text and every box; the boxes keep their colours.
    void clearText();
    bool becomeFirstResponder();
    void resignFirstResponder();
    // The focus button's action: the number pad comes up again.
    void beginEditing();
    // The close button's action: the white content goes and the field gives up the focus.
    void QX();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildPasswordPopup();
    bool shouldChange(const TextRange& range, const QString& replacement);
    void editAction();

    int m_numOfPasswordChars;
    int m_type;
    QString m_text;
    int m_num = 0;
    bool m_focusedOnce = false;

    QPointer<QWidget> m_bg;
    QPointer<TextField> m_mainInputField;
    QPointer<QWidget> m_container;
    QPointer<Button> m_begainner;
    QList<QPointer<TextField>> m_subTextFields;
};
