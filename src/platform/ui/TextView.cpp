/*
 * Implements the multi-line view on top of QPlainTextEdit. Keys and pastes are replayed on a
 * hidden ShadowPlainTextEdit that holds the same text and cursor, and the result is offered
 * through offerEdit before the real view's handler runs. Input method events go through the same
 * gate, and then record the composition (marked text) and where it sits. m_composing holds back
 * changed() during that gate so that inputMethodEvent reports once, after the marked text is
 * current. The drawing side reports the lines that show whole, and draws the frame when the view
 * itself is painted.
 */
#include "platform/ui/TextView.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/TextMetrics.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

// A text view nobody sees, on which an edit is tried out before it reaches the real one.
class ShadowPlainTextEdit final : public QPlainTextEdit {
public:
    using QPlainTextEdit::inputMethodEvent;
    using QPlainTextEdit::insertFromMimeData;
    using QPlainTextEdit::keyPressEvent;
};

TextView::TextView(QWidget* parent)
    : Input(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setFrameStyle(QFrame::NoFrame);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Undo is off on the document, and the undo keys are swallowed in keyPressEvent as well.
    setUndoRedoEnabled(false);
    // Tab inserts a tab character through the gated edit instead of moving focus.
    setTabChangesFocus(false);
    setFont(systemFont(12));
    // As on the phone: a long text scrolls without a desktop scroll bar beside it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::PlaceholderText, Colors::lightGrey);
    setPalette(palette);
    // An unfilled viewport, together with the transparent base, lets the frame drawn in event()
    // show beneath the text.
    viewport()->setAutoFillBackground(false);
}

TextView::~TextView()
{
    beginDestruction();
}

void TextView::setText(const QString& text)
{
    setPlainText(text);
    moveCursor(QTextCursor::End);
    // The old composition does not belong to the new text, so it is dropped.
    m_markedText.clear();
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

TextRange TextView::markedTextRange() const
{
    if (m_markedText.isEmpty())
        return {};
    // The range starts where the caret stood after the last input method event and is as long as
    // the composition.
    return {m_markedStart, static_cast<int>(m_markedText.size())};
}

// --- editing ------------------------------------------------------------------------------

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
    if (isApplyingEdit()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // The result is ignored: a refused paste simply does not happen.
    gatedEdit([source](ShadowPlainTextEdit& copy) { copy.insertFromMimeData(source); },
              [this, source] { QPlainTextEdit::insertFromMimeData(source); });
}

void TextView::inputMethodEvent(QInputMethodEvent* event)
{
    // These snapshots are compared after the event to decide whether a single changed() is due.
    const QString textBefore = text();
    const QString markedBefore = m_markedText;
    const int markedStartBefore = m_markedStart;
    QPointer<TextView> guard(this);

    // Only the committed part is a change of the text; the composition is not part of it.
    // The delegate hears of the change once the marked text is up to date.
    bool handled = false;
    {
        // The rollback resets m_composing when the block ends, so only changes raised inside
        // gatedEdit are held back.
        const QScopedValueRollback<bool> composing(m_composing, true);
        handled = gatedEdit([event](ShadowPlainTextEdit& copy) { copy.inputMethodEvent(event); },
                            [this, event] { QPlainTextEdit::inputMethodEvent(event); });
    }
    // The delegate may have destroyed the view while the commit was offered.
    if (!guard)
        return;
    if (!handled) {
        // A refused commit is replayed as the preedit alone, so the composition stays on screen
        // without the committed text.
        QInputMethodEvent compositionOnly(event->preeditString(), event->attributes());
        QPlainTextEdit::inputMethodEvent(&compositionOnly);
    }
    m_markedText = event->preeditString();
    // QPlainTextEdit keeps the preedit at the caret, outside the document's text, so the caret
    // marks where it starts.
    m_markedStart = textCursor().position();
    // Editing the composition, for example from "ab" to "abc", counts as a change even though
    // text() is the same. So does a non-empty composition moving to another spot.
    const bool markedChanged = m_markedText != markedBefore
        || (!m_markedText.isEmpty() && m_markedStart != markedStartBefore);
    if (markedChanged || text() != textBefore)
        changed();
}

bool TextView::gatedEdit(const std::function<void(ShadowPlainTextEdit&)>& onCopy, const std::function<void()>& onView)
{
    if (!m_shadow)
        m_shadow = std::make_unique<ShadowPlainTextEdit>();
    ShadowPlainTextEdit& copy = *m_shadow;
    const QString before = text();
    copy.setReadOnly(isReadOnly());
    // Overwrite mode and Tab handling are copied so that typing and Tab change the copy as they
    // would the view.
    copy.setOverwriteMode(overwriteMode());
    copy.setTabChangesFocus(tabChangesFocus());
    copy.setUndoRedoEnabled(false);
    copy.setPlainText(before);
    const QTextCursor cursor = textCursor();
    QTextCursor copyCursor(copy.document());
    // Setting the anchor first and then the position with KeepAnchor rebuilds the selection in the
    // same direction on the copy.
    copyCursor.setPosition(cursor.anchor());
    copyCursor.setPosition(cursor.position(), QTextCursor::KeepAnchor);
    copy.setTextCursor(copyCursor);
    onCopy(copy);
    // The edit starts at the earlier of the selection start and the copy's caret afterwards, which
    // covers Backspace moving the caret back.
    return offerEdit(before, copy.toPlainText(), std::min(cursor.selectionStart(), copy.textCursor().position()), onView);
}

bool TextView::delegateAccepts(const TextChange& change)
{
    // A missing shouldChangeText answers yes.
    return !m_delegate.shouldChangeText || m_delegate.shouldChangeText(this, change.range, change.replacement);
}

void TextView::changed()
{
    // While an input method's event runs, inputMethodEvent tells of the change itself, once
    // the marked text is up to date.
    if (!m_composing)
        Input::changed();
}

// --- looks --------------------------------------------------------------------------------

PaintedText TextView::paintedText() const
{
    const QRectF area = viewport()->rect();
    // A line shows when the whole of it is inside the view (half a point spare for rounding).
    const auto showsWhole = [&area](const QRectF& line) {
        // Lines within half a point of an edge still count as whole.
        return line.top() >= area.top() - 0.5 && line.bottom() <= area.bottom() + 0.5;
    };
    QStringList lines;
    if (text().isEmpty()) {
        if (placeholder().isEmpty())
            return {QString(), QString(), font(), textColor()};
        // The placeholder is drawn wrapped from the top of the first line.
        const double margin = document()->documentMargin();
        const double lineSpacing = QFontMetricsF(font()).lineSpacing();
        double top = contentOffset().y() + margin;
        // The placeholder is wrapped to the width between the document's margins. Each line is
        // taken as one line spacing tall, starting from the scrolled top plus the margin.
        for (const QString& line : TextMetrics::lines(placeholder(), font(), area.width() - 2 * margin)) {
            if (showsWhole(QRectF(0, top, area.width(), lineSpacing)))
                lines << line;
            top += lineSpacing;
        }
        return {placeholder(), lines.join(QLatin1Char('\n')), font(), palette().color(QPalette::PlaceholderText)};
    }
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF blockArea = blockBoundingGeometry(block).translated(contentOffset());
        // Blocks start below the view's bottom from here on, so none of their lines can show.
        if (blockArea.top() > area.bottom())
            break;
        const QTextLayout* layout = block.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // Line rects are relative to their block, so they are moved to the block's scrolled
            // position before the test.
            if (showsWhole(line.rect().translated(blockArea.topLeft())))
                lines << block.text().mid(line.textStart(), line.textLength());
        }
    }
    return {text(), lines.join(QLatin1Char('\n')), font(), textColor()};
}

bool TextView::event(QEvent* event)
{
    // Only the widget's own paint events arrive here, and the frame is drawn before QPlainTextEdit
    // handles them.
    if (event->type() == QEvent::Paint)
        paintInputFrame(*this, inputFrame());
    return QPlainTextEdit::event(event);
}
