#pragma once

#include "platform/ui/EditableInput.h"

#include <QColor>
#include <QLineEdit>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class ShadowLineEdit;

// A one-line text input. While it is edited the window's keyboard shows (or its inputView in
// the keyboard's place); its keyboard type limits what can be typed or pasted into it.
//
// Every change a person makes (typing, deleting, pasting, an input method's commit, the
// keyboard area's keys, the clear button) is first offered to the delegate's
// shouldChangeCharacters with the range it replaces and the replacement, while text() still
// holds the old text; a refused change leaves the text as it was. After an accepted change,
// didChange runs. setText is not a person's change: it asks nothing and tells nothing. There
// is no undo, no drag and drop and no context menu: none of them exists on the phone.
//
// The keyboard type, return key, text colour, background, border and corner radius, and
// becoming and resigning first responder come from EditableInput.
class TextField : public EditableInput<TextField, QLineEdit> {
public:
    // What the field asks and tells. An empty function is not called; a missing should-
    // function answers yes. Nothing is called while the field's signals are blocked (a screen
    // being released) or once it is being destroyed.
    struct Delegate {
        std::function<bool(TextField* field)> shouldBeginEditing;
        std::function<void(TextField* field)> didBeginEditing;
        std::function<bool(TextField* field, TextRange range, const QString& replacement)> shouldChangeCharacters;
        std::function<void(TextField* field)> didChange;
        // The return key; the field does nothing else on it.
        std::function<bool(TextField* field)> shouldReturn;
        std::function<void(TextField* field)> didEndEditing;
    };

    enum class ClearButtonMode { Never, WhileEditing, UnlessEditing, Always };
    enum class BorderStyle { None, RoundedRect };

    explicit TextField(QWidget* parent = nullptr);
    ~TextField() override;

    void setDelegate(Delegate delegate) { m_delegate = std::move(delegate); }
    const Delegate& delegate() const { return m_delegate; }

    QString placeholder() const { return placeholderText(); }
    void setPlaceholder(const QString& placeholder) { setPlaceholderText(placeholder); }
    QColor placeholderColor() const;
    void setPlaceholderColor(const QColor& color);

    Qt::Alignment textAlignment() const { return alignment(); }
    void setTextAlignment(Qt::Alignment alignment);

    // Secure entry shows every character as a dot.
    bool isSecureTextEntry() const { return echoMode() == QLineEdit::Password; }
    void setSecureTextEntry(bool secure);

    // The clear button shows at the right end while the mode allows it and there is text; a
    // tap on it offers the change of the whole text to "" like any other change.
    ClearButtonMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(ClearButtonMode mode);

    // Shown in the keyboard's place while the field is edited. The field owns it.
    QWidget* inputView() const override { return m_inputView.data(); }
    void setInputView(QWidget* view);

    // None: no frame, a clear background (the default). RoundedRect: a thin grey rounded
    // frame on white.
    BorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(BorderStyle style);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // The part of the text that shows between the field's edges (the field scrolls a long text
    // to keep the caret in view); the placeholder, elided, while the text is empty.
    PaintedText paintedText() const override;
    QColor paintedBackground() const override { return shownFrame().background; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    using Input = EditableInput<TextField, QLineEdit>;
    friend Input;

    // Runs an edit on a copy of the field first, then offers what it changed (offerEdit).
    bool gatedEdit(const std::function<void(ShadowLineEdit&)>& onCopy, const std::function<void()>& onField);
    bool delegateAccepts(const TextChange& change);
    void changed();
    void editingChanged() { updateClearButton(); }
    void clearButtonTapped();
    void updateClearButton();
    // The input frame as drawn: a rounded rect fills in what was not set.
    InputFrame shownFrame() const;
    // Where the text is drawn, in the field's coordinates.
    QRect textRect() const;

    Delegate m_delegate;
    ClearButtonMode m_clearButtonMode = ClearButtonMode::Never;
    BorderStyle m_borderStyle = BorderStyle::None;
    QAction* m_clearAction = nullptr;
    QPointer<QWidget> m_inputView;
    std::unique_ptr<ShadowLineEdit> m_shadow;
    int m_tag = 0;
};
