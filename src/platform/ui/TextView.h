#pragma once

#include "platform/ui/EditableInput.h"

#include <QPlainTextEdit>

#include <functional>
#include <memory>

class ShadowPlainTextEdit;

// A text input of several lines. While it is edited the window's keyboard shows. A text longer
// than the view scrolls (the caret stays in view; the wheel scrolls it), with no scroll bar.
//
// Every change a person makes (typing, the return key's line break, deleting, pasting, an
// input method's commit, the keyboard area's keys) is first offered to the delegate's
// shouldChangeText with the range it replaces and the replacement, while text() still holds
// the old text; a refused change leaves the text as it was. After an accepted change, and
// whenever an input method's composition (the marked text) changes, didChange runs. setText
// is not a person's change: it asks nothing and tells nothing. There is no undo, no drag and
// drop and no context menu.
//
// Marked text: the composition an input method shows before it commits it (a Chinese
// syllable being typed). It is not part of text(); markedTextRange() tells where it sits in
// the text and how long it is, and is empty when there is none.
//
// The keyboard type, return key, text colour, background, border and corner radius, and
// becoming and resigning first responder come from EditableInput.
class TextView : public EditableInput<TextView, QPlainTextEdit> {
public:
    // What the view asks and tells. An empty function is not called; a missing should-
    // function answers yes. Nothing is called while the view's signals are blocked (a screen
    // being released) or once it is being destroyed.
    struct Delegate {
        std::function<bool(TextView* view)> shouldBeginEditing;
        std::function<void(TextView* view)> didBeginEditing;
        std::function<bool(TextView* view, TextRange range, const QString& replacement)> shouldChangeText;
        std::function<void(TextView* view)> didChange;
        std::function<void(TextView* view)> didEndEditing;
    };

    explicit TextView(QWidget* parent = nullptr);
    ~TextView() override;

    void setDelegate(Delegate delegate) { m_delegate = std::move(delegate); }
    const Delegate& delegate() const { return m_delegate; }

    QString text() const { return toPlainText(); }
    // Replaces the whole text and puts the caret at its end.
    void setText(const QString& text);

    QString placeholder() const { return placeholderText(); }
    void setPlaceholder(const QString& placeholder) { setPlaceholderText(placeholder); }
    Qt::Alignment textAlignment() const;
    void setTextAlignment(Qt::Alignment alignment);

    QWidget* inputView() const override { return nullptr; }

    // The lines that show whole in the view, as it has scrolled; the placeholder while the
    // text is empty.
    PaintedText paintedText() const override;

    bool hasMarkedText() const { return !m_markedText.isEmpty(); }
    QString markedText() const { return m_markedText; }
    TextRange markedTextRange() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    using Input = EditableInput<TextView, QPlainTextEdit>;
    friend Input;

    // Runs an edit on a copy of the view first, then offers what it changed (offerEdit).
    bool gatedEdit(const std::function<void(ShadowPlainTextEdit&)>& onCopy, const std::function<void()>& onView);
    bool delegateAccepts(const TextChange& change);
    void changed();

    Delegate m_delegate;
    std::unique_ptr<ShadowPlainTextEdit> m_shadow;
    QString m_markedText;
    int m_markedStart = 0;
    bool m_composing = false;
};
