#include "platform/ui/TextView.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Keyboard.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

// A text view nobody sees, on which an edit is tried out before it reaches the real one.
class ShadowPlainTextEdit final : public QPlainTextEdit {
public:
    using QPlainTextEdit::inputMethodEvent;
    using QPlainTextEdit::insertFromMimeData;
    using QPlainTextEdit::keyPressEvent;
};

TextView::TextView(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setFrameStyle(QFrame::NoFrame);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setUndoRedoEnabled(false);
    setTabChangesFocus(false);
    setFont(systemFont(12));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::PlaceholderText, Colors::placeholder);
    setPalette(palette);
    viewport()->setAutoFillBackground(false);
}

TextView::~TextView()
{
    m_destroying = true;
    if (hasFocus())
        clearFocus();
}

void TextView::setText(const QString& text)
{
    setPlainText(text);
    moveCursor(QTextCursor::End);
    m_markedText.clear();
}

QColor TextView::textColor() const
{
    return palette().color(QPalette::Text);
}

void TextView::setTextColor(const QColor& color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, color);
    setPalette(palette);
}

Qt::Alignment TextView::textAlignment() const
{
    return document()->defaultTextOption().alignment();
}

void TextView::setTextAlignment(Qt::Alignment alignment)
{
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment & Qt::AlignHorizontal_Mask);
    document()->setDefaultTextOption(option);
}

void TextView::setKeyboardType(KeyboardType type)
{
    m_keyboardType = type;
    switch (type) {
    case KeyboardType::Default: setInputMethodHints(Qt::ImhNone); break;
    case KeyboardType::NumberPad: setInputMethodHints(Qt::ImhDigitsOnly); break;
    case KeyboardType::DecimalPad: setInputMethodHints(Qt::ImhFormattedNumbersOnly); break;
    }
    reloadKeyboard();
}

void TextView::setReturnKeyType(ReturnKeyType type)
{
    m_returnKeyType = type;
    reloadKeyboard();
}

void TextView::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

void TextView::setBorder(double width, const QColor& color)
{
    m_borderWidth = std::max(0.0, width);
    m_borderColor = color;
    update();
}

void TextView::setCornerRadius(double radius)
{
    m_cornerRadius = std::max(0.0, radius);
    update();
}

TextRange TextView::markedTextRange() const
{
    if (m_markedText.isEmpty())
        return {};
    return {m_markedStart, static_cast<int>(m_markedText.size())};
}

bool TextView::becomeFirstResponder()
{
    if (!m_editing)
        setFocus(Qt::OtherFocusReason);
    return m_editing;
}

void TextView::resignFirstResponder()
{
    if (hasFocus())
        clearFocus();
}

void TextView::reloadKeyboard()
{
    if (!m_editing)
        return;
    if (Keyboard* keyboard = Keyboard::of(this))
        keyboard->reloadInputViews(this);
}

// --- editing ------------------------------------------------------------------------------

void TextView::focusInEvent(QFocusEvent* event)
{
    if (m_editing || event->reason() == Qt::PopupFocusReason) {
        QPlainTextEdit::focusInEvent(event);
        return;
    }
    QPointer<TextView> guard(this);
    const bool allowed = quiet() || !m_delegate.shouldBeginEditing || m_delegate.shouldBeginEditing(this);
    if (!guard)
        return;
    if (!allowed) {
        clearFocus();
        return;
    }
    m_editing = true;
    QPlainTextEdit::focusInEvent(event);
    if (!quiet() && m_delegate.didBeginEditing)
        m_delegate.didBeginEditing(this);
}

void TextView::focusOutEvent(QFocusEvent* event)
{
    // A menu popping up or the window losing the desktop's focus does not end the editing.
    const bool keepsEditing = event->reason() == Qt::PopupFocusReason
        || event->reason() == Qt::ActiveWindowFocusReason;
    if (!m_editing || keepsEditing) {
        QPlainTextEdit::focusOutEvent(event);
        return;
    }
    m_editing = false;
    QPlainTextEdit::focusOutEvent(event);
    if (!quiet() && m_delegate.didEndEditing)
        m_delegate.didEndEditing(this);
}

void TextView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        event->accept();
        return;
    }
    if (!gatedEdit([event](ShadowPlainTextEdit& copy) { copy.keyPressEvent(event); },
                   [this, event] { QPlainTextEdit::keyPressEvent(event); }))
        event->accept();
}

void TextView::insertFromMimeData(const QMimeData* source)
{
    // Inside an edit that was already offered (a paste key), it simply runs.
    if (m_applying) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    gatedEdit([source](ShadowPlainTextEdit& copy) { copy.insertFromMimeData(source); },
              [this, source] { QPlainTextEdit::insertFromMimeData(source); });
}

void TextView::inputMethodEvent(QInputMethodEvent* event)
{
    const QString textBefore = text();
    const QString markedBefore = m_markedText;
    const int markedStartBefore = m_markedStart;
    QPointer<TextView> guard(this);

    // Only the committed part is a change of the text; the composition is not part of it.
    // The delegate hears of the change once the marked text is up to date.
    bool handled = false;
    {
        const QScopedValueRollback<bool> composing(m_composing, true);
        handled = gatedEdit([event](ShadowPlainTextEdit& copy) { copy.inputMethodEvent(event); },
                            [this, event] { QPlainTextEdit::inputMethodEvent(event); });
    }
    if (!guard)
        return;
    if (!handled) {
        QInputMethodEvent compositionOnly(event->preeditString(), event->attributes());
        QPlainTextEdit::inputMethodEvent(&compositionOnly);
    }
    m_markedText = event->preeditString();
    m_markedStart = textCursor().position();
    const bool markedChanged = m_markedText != markedBefore
        || (!m_markedText.isEmpty() && m_markedStart != markedStartBefore);
    if (markedChanged || text() != textBefore)
        changed();
}

bool TextView::gatedEdit(const std::function<void(ShadowPlainTextEdit&)>& onCopy, const std::function<void()>& onView)
{
    const auto apply = [&] {
        const QScopedValueRollback<bool> applying(m_applying, true);
        onView();
    };
    if (m_applying) {
        onView();
        return true;
    }
    if (!m_shadow)
        m_shadow = std::make_unique<ShadowPlainTextEdit>();
    ShadowPlainTextEdit& copy = *m_shadow;
    const QString before = text();
    copy.setReadOnly(isReadOnly());
    copy.setOverwriteMode(overwriteMode());
    copy.setTabChangesFocus(tabChangesFocus());
    copy.setUndoRedoEnabled(false);
    copy.setPlainText(before);
    const QTextCursor cursor = textCursor();
    QTextCursor copyCursor(copy.document());
    copyCursor.setPosition(cursor.anchor());
    copyCursor.setPosition(cursor.position(), QTextCursor::KeepAnchor);
    copy.setTextCursor(copyCursor);

    onCopy(copy);
    const QString after = copy.toPlainText();
    if (after == before) {
        apply();
        return true;
    }
    const int editStart = std::min(cursor.selectionStart(), copy.textCursor().position());
    const TextChange change = textChangeBetween(before, after, editStart);
    QPointer<TextView> guard(this);
    if (!offerChange(change, after) || !guard)
        return false;
    apply();
    if (guard && !m_composing && text() != before)
        changed();
    return true;
}

bool TextView::offerChange(const TextChange& change, const QString& after)
{
    if (!keyboardAllows(m_keyboardType, change.replacement, after))
        return false;
    if (quiet() || !m_delegate.shouldChangeText)
        return true;
    return m_delegate.shouldChangeText(this, change.range, change.replacement);
}

void TextView::changed()
{
    if (!quiet() && m_delegate.didChange)
        m_delegate.didChange(this);
}

// --- looks --------------------------------------------------------------------------------

bool TextView::event(QEvent* event)
{
    if (event->type() == QEvent::Paint)
        paintFrame();
    return QPlainTextEdit::event(event);
}

void TextView::paintFrame()
{
    const bool filled = m_background.isValid() && m_background.alpha() > 0;
    if (!filled && m_borderWidth <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = m_borderWidth / 2;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_cornerRadius, m_cornerRadius);
    if (filled)
        painter.fillPath(path, m_background);
    if (m_borderWidth > 0) {
        painter.setPen(QPen(m_borderColor, m_borderWidth));
        painter.drawPath(path);
    }
}
