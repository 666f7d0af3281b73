#pragma once

#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardInput.h"
#include "platform/ui/PaintedText.h"

#include <QColor>
#include <QFocusEvent>
#include <QPointer>

#include <algorithm>
#include <functional>

// What an input draws along its bounds beneath its text: a fill and a border, with rounded corners.
struct InputFrame {
    QColor background;  // no fill when invalid or clear
    double borderWidth = 0.0;  // no border when 0
    QColor borderColor;
    double cornerRadius = 0.0;
};

void paintInputFrame(QWidget& widget, const InputFrame& frame);

// What TextField and TextView have in common over their Qt text widgets: editing that begins
// when the input takes the focus and its delegate lets it, and ends when the focus leaves; the
// keyboard type and return key; the text colour and the frame; and the gate every change a
// person makes goes through before it happens.
//
// Self, the input, provides delegate() (with shouldBeginEditing, didBeginEditing, didChange and
// didEndEditing, each called with a Self*), text(), and delegateAccepts(change), which asks its
// delegate's should-change function. It may hide changed() and editingChanged() to do more when
// the text or the editing changes.
template <class Self, class Widget>
class EditableInput : public Widget, public KeyboardClient, public ShowsText, public PaintsBackground {
public:
    KeyboardType keyboardType() const override { return m_keyboardType; }
    void setKeyboardType(KeyboardType type);
    ReturnKeyType returnKeyType() const override { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type);

    QColor textColor() const { return this->palette().color(QPalette::Text); }
    void setTextColor(const QColor& color);
    QColor backgroundColor() const { return m_frame.background; }
    void setBackgroundColor(const QColor& color);
    QColor paintedBackground() const override { return m_frame.background; }
    // A frame of the given width and colour along the input's bounds; 0 for none.
    void setBorder(double width, const QColor& color);
    void setCornerRadius(double radius);

    // Gives the input the focus, if its delegate lets editing begin; returns whether it is being
    // edited afterwards.
    bool becomeFirstResponder();
    // Ends editing (the keyboard goes when no other input takes the focus), also while another
    // window is in front and the input only keeps its window's focus.
    void resignFirstResponder() override;
    bool isEditing() const override { return m_editing; }
    QWidget* clientWidget() override { return this; }

protected:
    explicit EditableInput(QWidget* parent)
        : Widget(parent)
    {
    }

    // First thing in the input's destructor: the editing ends, and from now on the delegate
    // hears nothing.
    void beginDestruction();
    // Nothing is asked or told while signals are blocked (a screen being released) or once the
    // input is being destroyed.
    bool quiet() const { return m_destroying || this->signalsBlocked(); }
    void reloadKeyboard();
    const InputFrame& inputFrame() const { return m_frame; }

    // An edit a person makes, already tried out on a copy of the input, where it turned `before`
    // into `after` (editStart as for textChangeBetween). When it changes the text, the change
    // must pass offerChange before `apply` runs it on the input itself; if it then changed the
    // text, changed() follows. Returns false when the change was refused (the input left alone).
    bool offerEdit(const QString& before, const QString& after, int editStart, const std::function<void()>& apply);
    // Whether the keyboard type could make the change and the delegate accepts it.
    bool offerChange(const TextChange& change, const QString& after);
    // Within `apply`: an edit that passed may make nested ones, which need no second offer.
    bool isApplyingEdit() const { return m_applying; }
    // Tells the delegate the text changed.
    void changed();
    // After editing began or ended, before the delegate hears of it.
    void editingChanged() {}

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    Self& self() { return static_cast<Self&>(*this); }
    // Once the editing is over: the input, then its delegate, hear of it.
    void editingEnded();

    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    InputFrame m_frame;
    bool m_editing = false;
    bool m_applying = false;
    bool m_destroying = false;
};

template <class Self, class Widget>
void EditableInput<Self, Widget>::setKeyboardType(KeyboardType type)
{
    m_keyboardType = type;
    switch (type) {
    case KeyboardType::Default: this->setInputMethodHints(Qt::ImhNone); break;
    case KeyboardType::NumberPad: this->setInputMethodHints(Qt::ImhDigitsOnly); break;
    case KeyboardType::DecimalPad: this->setInputMethodHints(Qt::ImhFormattedNumbersOnly); break;
    }
    reloadKeyboard();
}

template <class Self, class Widget>
void EditableInput<Self, Widget>::setReturnKeyType(ReturnKeyType type)
{
    m_returnKeyType = type;
    reloadKeyboard();
}

template <class Self, class Widget>
void EditableInput<Self, Widget>::setTextColor(const QColor& color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, color);
    this->setPalette(palette);
}

template <class Self, class Widget>
void EditableInput<Self, Widget>::setBackgroundColor(const QColor& color)
{
    m_frame.background = color;
    this->update();
}

template <class Self, class Widget>
void EditableInput<Self, Widget>::setBorder(double width, const QColor& color)
{
    m_frame.borderWidth = std::max(0.0, width);
    m_frame.borderColor = color;
    this->update();
}

template <class Self, class Widget>
void EditableInput<Self, Widget>::setCornerRadius(double radius)
{
    m_frame.cornerRadius = std::max(0.0, radius);
    this->update();
}

template <class Self, class Widget>
bool EditableInput<Self, Widget>::becomeFirstResponder()
{
    if (!m_editing)
        this->setFocus(Qt::OtherFocusReason);
    return m_editing;
}

template <class Self, class Widget>
void EditableInput<Self, Widget>::resignFirstResponder()
{
    if (this->hasFocus()) {
        this->clearFocus();
        return;
    }
    // Another window is in front: the input holds its window's focus and its editing without
    // the application's focus, so no focus event will end them. The window forgets it here.
    this->clearFocus();
    if (!m_editing)
        return;
    QPointer<Widget> guard(this);
    m_editing = false;
    editingEnded();
    if (!guard)
        return;
    if (Keyboard* keyboard = Keyboard::of(this))
        keyboard->followFocus();
}

template <class Self, class Widget>
void EditableInput<Self, Widget>::beginDestruction()
{
    m_destroying = true;
    resignFirstResponder();
}

template <class Self, class Widget>
void EditableInput<Self, Widget>::reloadKeyboard()
{
    if (!m_editing)
        return;
    if (Keyboard* keyboard = Keyboard::of(this))
        keyboard->reloadInputViews(this);
}

template <class Self, class Widget>
void EditableInput<Self, Widget>::focusInEvent(QFocusEvent* event)
{
    if (m_editing || event->reason() == Qt::PopupFocusReason) {
        Widget::focusInEvent(event);
        return;
    }
    QPointer<Widget> guard(this);
    const auto& delegate = self().delegate();
    const bool allowed = quiet() || !delegate.shouldBeginEditing || delegate.shouldBeginEditing(&self());
    if (!guard)
        return;
    if (!allowed) {
        this->clearFocus();
        return;
    }
    m_editing = true;
    Widget::focusInEvent(event);
    self().editingChanged();
    if (!quiet() && delegate.didBeginEditing)
        delegate.didBeginEditing(&self());
}

template <class Self, class Widget>
void EditableInput<Self, Widget>::focusOutEvent(QFocusEvent* event)
{
    // A menu popping up or the window losing the desktop's focus does not end the editing.
    const bool keepsEditing = event->reason() == Qt::PopupFocusReason
        || event->reason() == Qt::ActiveWindowFocusReason;
    if (!m_editing || keepsEditing) {
        Widget::focusOutEvent(event);
        return;
    }
    m_editing = false;
    Widget::focusOutEvent(event);
    editingEnded();
}

template <class Self, class Widget>
void EditableInput<Self, Widget>::editingEnded()
{
    self().editingChanged();
    const auto& delegate = self().delegate();
    if (!quiet() && delegate.didEndEditing)
        delegate.didEndEditing(&self());
}

template <class Self, class Widget>
bool EditableInput<Self, Widget>::offerEdit(const QString& before, const QString& after, int editStart,
                                            const std::function<void()>& apply)
{
    QPointer<Widget> guard(this);
    const bool changesText = after != before;
    if (changesText && (!offerChange(textChangeBetween(before, after, editStart), after) || !guard))
        return false;
    const QString current = self().text();
    m_applying = true;
    apply();
    if (!guard)
        return true;
    m_applying = false;
    if (changesText && self().text() != current)
        self().changed();
    return true;
}

template <class Self, class Widget>
bool EditableInput<Self, Widget>::offerChange(const TextChange& change, const QString& after)
{
    if (!keyboardAllows(m_keyboardType, change.replacement, after))
        return false;
    return quiet() || self().delegateAccepts(change);
}

template <class Self, class Widget>
void EditableInput<Self, Widget>::changed()
{
    const auto& delegate = self().delegate();
    if (!quiet() && delegate.didChange)
        delegate.didChange(&self());
}
