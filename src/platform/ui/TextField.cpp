/*
 * Implements the one-line field on top of QLineEdit. Each edit a person makes (a key, an input
 * method's commit, the clear button) is first replayed on a hidden ShadowLineEdit that holds the
 * same text, selection and limits. The text before and after, and where the edit starts, then go
 * to offerEdit, whose answer decides whether the real line edit's own handler runs.
 * delegateAccepts is how the delegate's answer is read, and changed() refreshes the clear button
 * before passing on to Input. The drawing side fills frame defaults for the rounded style, paints
 * the frame under the text, and works out which characters show between the edges.
 */
#include "platform/ui/TextField.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"

#include <QAction>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

// A field nobody sees, on which an edit is tried out before it reaches the real one.
class ShadowLineEdit final : public QLineEdit {
public:
    using QLineEdit::inputMethodEvent;
    using QLineEdit::keyPressEvent;
};

namespace {

// Used as the border colour whenever none was set, whatever the border style, not only for
// RoundedRect.
constexpr QColor kRoundedBorder{0xcc, 0xcc, 0xcc};
constexpr int kLineEditMargin = 2;  // the line edit's own margin beside its text

QIcon clearIcon()
{
    // 32 by 32 pixels at a ratio of 2 gives a 16 by 16 point icon. The coordinates below are in
    // points, so the 15-point circle at 0.5 fills it with half-point edges.
    QPixmap pixmap(32, 32);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xb3, 0xb3, 0xb3));
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    painter.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    painter.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    return QIcon(pixmap);
}

}  // namespace

TextField::TextField(QWidget* parent)
    : Input(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setFrame(false);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setFont(systemFont(17));
    QPalette palette = this->palette();
    // A transparent base lets the frame that paintEvent draws first show through the line edit's
    // own background.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::PlaceholderText, Colors::lightGrey);
    setPalette(palette);

    m_clearAction = new QAction(clearIcon(), QStringLiteral("清除文本"), this);
    m_clearAction->setObjectName("clearButton");
    addAction(m_clearAction, QLineEdit::TrailingPosition);
    // Hidden only once added: the line edit shows the button of an action added hidden.
    m_clearAction->setVisible(false);
    // textChanged also fires for setText, so the clear button follows text set in code as well as
    // typed text.
    connect(m_clearAction, &QAction::triggered, this, [this] { clearButtonTapped(); });
    connect(this, &QLineEdit::textChanged, this, [this] { updateClearButton(); });
}

TextField::~TextField()
{
    // m_inputView is a QPointer, so an input view already deleted elsewhere reads as null here and
    // nothing is deleted twice.
    beginDestruction();
    delete m_inputView.data();
}

QColor TextField::placeholderColor() const
{
    return palette().color(QPalette::PlaceholderText);
}

void TextField::setPlaceholderColor(const QColor& color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::PlaceholderText, color);
    setPalette(palette);
}

void TextField::setTextAlignment(Qt::Alignment alignment)
{
    // Only the horizontal part is kept, and the text is always centred vertically. For example,
    // AlignRight | AlignTop becomes AlignRight | AlignVCenter.
    setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}

void TextField::setSecureTextEntry(bool secure)
{
    setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::setClearButtonMode(ClearButtonMode mode)
{
    m_clearButtonMode = mode;
    updateClearButton();
}

void TextField::updateClearButton()
{
    bool allowed = false;
    switch (m_clearButtonMode) {
    case ClearButtonMode::Never: allowed = false; break;
    case ClearButtonMode::WhileEditing: allowed = isEditing(); break;
    case ClearButtonMode::UnlessEditing: allowed = !isEditing(); break;
    case ClearButtonMode::Always: allowed = true; break;
    }
    // Both conditions must hold. In WhileEditing mode with text "ab", the button shows while
    // editing and hides when editing ends; with empty text it never shows.
    m_clearAction->setVisible(allowed && !text().isEmpty());
}

void TextField::clearButtonTapped()
{
    const QString before = text();
    if (before.isEmpty())
        return;
    // The delegate runs inside offerChange and may destroy the field. The guard turns null in that
    // case, and nothing below may touch it.
    QPointer<TextField> guard(this);
    // The whole text, as the range from 0 to its length, is offered for replacement by an empty
    // string. Example: "abc" is offered as range (0, 3) replaced by "".
    if (!offerChange({{0, static_cast<int>(before.size())}, QString()}, QString()) || !guard)
        return;
    // changed() is called directly because this clear is not routed through gatedEdit. It
    // refreshes the button and then tells Input.
    QLineEdit::clear();
    changed();
}

void TextField::setInputView(QWidget* view)
{
    QWidget* old = m_inputView.data();
    // Setting the same view again returns early, so the view is not deleted while it is still
    // current.
    if (old == view)
        return;
    m_inputView = view;
    if (view) {
        // The field becomes its parent, which is why the field owns it. It stays hidden until it
        // is shown in the keyboard's place.
        view->setParent(this);
        view->hide();
    }
    reloadKeyboard();
    // The old view is deleted only after reloadKeyboard has switched to the new value. Passing
    // null just deletes the old view and leaves none.
    delete old;
}

void TextField::setBorderStyle(BorderStyle style)
{
    m_borderStyle = style;
    // The 7-point side margins keep the text off the rounded border. textRect subtracts them
    // through textMargins().
    if (style == BorderStyle::RoundedRect)
        setTextMargins(7, 0, 7, 0);
    else
        setTextMargins(0, 0, 0, 0);
    update();
}

// --- editing ------------------------------------------------------------------------------

void TextField::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter never reach the line edit. Their only effect is the shouldReturn call.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        if (!quiet() && m_delegate.shouldReturn)
            m_delegate.shouldReturn(this);
        return;
    }
    // Undo and redo are swallowed before gatedEdit, so the line edit's own undo history is never
    // used.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        event->accept();
        return;
    }
    // When the edit is refused, the event is still accepted so it does not travel on to a parent.
    // When it is accepted, the line edit's handler runs and settles the event itself.
    if (!gatedEdit([event](ShadowLineEdit& copy) { copy.keyPressEvent(event); },
                   [this, event] { QLineEdit::keyPressEvent(event); }))
        event->accept();
}

void TextField::inputMethodEvent(QInputMethodEvent* event)
{
    if (gatedEdit([event](ShadowLineEdit& copy) { copy.inputMethodEvent(event); },
                  [this, event] { QLineEdit::inputMethodEvent(event); }))
        return;
    // The commit was refused; the composition still goes on.
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    // The rebuilt event carries the preedit and its attributes but no commit string. The refused
    // commit is dropped while the composition stays on screen.
    QLineEdit::inputMethodEvent(&composing);
}

void TextField::mousePressEvent(QMouseEvent* event)
{
    // The middle button pastes the desktop's selection, past every check: not on the phone.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TextField::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    // The release is swallowed as well, so neither half of a middle click reaches the line edit.
    QLineEdit::mouseReleaseEvent(event);
}

bool TextField::gatedEdit(const std::function<void(ShadowLineEdit&)>& onCopy, const std::function<void()>& onField)
{
    if (!m_shadow)
        m_shadow = std::make_unique<ShadowLineEdit>();
    ShadowLineEdit& copy = *m_shadow;
    const QString before = text();
    // Echo mode, length limit and read-only state are copied so the copy edits as the field would.
    // For example, a paste beyond maxLength is cut on the copy too.
    copy.setEchoMode(echoMode());
    copy.setMaxLength(maxLength());
    copy.setReadOnly(isReadOnly());
    copy.setText(before);
    int editStart = cursorPosition();
    if (hasSelectedText()) {
        const int start = selectionStart();
        const int length = selectionLength();
        editStart = start;
        // The copy keeps the selection's direction. With "abcdef", a selection from 2 to 5 and the
        // caret at 2, setSelection(5, -3) anchors at 5 and leaves the caret at 2, so a Shift+arrow
        // key moves the same end.
        if (cursorPosition() == start)
            copy.setSelection(start + length, -length);
        else
            copy.setSelection(start, length);
    } else {
        copy.setCursorPosition(cursorPosition());
    }
    onCopy(copy);
    // The edit starts at the earlier of the old selection start (or caret) and the copy's caret
    // afterwards. For example, Backspace with the caret at 4 leaves the copy's caret at 3, so the
    // edit starts at 3.
    return offerEdit(before, copy.text(), std::min(editStart, copy.cursorPosition()), onField);
}

bool TextField::delegateAccepts(const TextChange& change)
{
    // A missing shouldChangeCharacters answers yes.
    return !m_delegate.shouldChangeCharacters || m_delegate.shouldChangeCharacters(this, change.range, change.replacement);
}

void TextField::changed()
{
    updateClearButton();
    Input::changed();
}

// --- looks --------------------------------------------------------------------------------

InputFrame TextField::shownFrame() const
{
    // A rounded rect is a thin grey rounded frame on white where nothing else was set.
    InputFrame frame = inputFrame();
    // Only values left unset are filled in: an invalid background, or a zero border width or
    // corner radius. Anything that was set explicitly stays as it is.
    if (m_borderStyle == BorderStyle::RoundedRect) {
        if (!frame.background.isValid())
            frame.background = Qt::white;
        if (frame.borderWidth <= 0)
            frame.borderWidth = 0.5;
        if (frame.cornerRadius <= 0)
            frame.cornerRadius = 5.0;
    }
    if (!frame.borderColor.isValid())
        frame.borderColor = kRoundedBorder;
    return frame;
}

void TextField::paintEvent(QPaintEvent* event)
{
    // The frame is painted first, and the line edit then draws its text over it.
    paintInputFrame(*this, shownFrame());
    QLineEdit::paintEvent(event);
}

QRect TextField::textRect() const
{
    // As the line edit lays its text out: the style's contents, less the text margins and a
    // margin of two points, less the buttons (the clear button) at the sides.
    QStyleOptionFrame option;
    initStyleOption(&option);
    QRect rect = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    rect = rect.marginsRemoved(textMargins()).adjusted(kLineEditMargin, 0, -kLineEditMargin, 0);
    // Visible child widgets, such as the clear button's, narrow the rect from the side they sit
    // on. Example: width 200 and a button spanning x 176 to 199; its centre 188 is past 100, so
    // the right edge becomes 175.
    for (QObject* child : children()) {
        auto* side = qobject_cast<QWidget*>(child);
        if (!side || !side->isVisibleTo(this))
            continue;
        if (side->geometry().center().x() > width() / 2)
            rect.setRight(std::min(rect.right(), side->geometry().left() - 1));
        else
            rect.setLeft(std::max(rect.left(), side->geometry().right() + 1));
    }
    return rect;
}

PaintedText TextField::paintedText() const
{
    const QRect area = textRect();
    const QFontMetricsF metrics(font());
    if (text().isEmpty()) {
        // The placeholder is cut with an ellipsis at the text area's width.
        const QString shown = metrics.elidedText(placeholder(), Qt::ElideRight, area.width());
        return {placeholder(), shown, font(), placeholderColor()};
    }
    const QString display = displayText();
    PaintedText painted{display, display, font(), textColor()};
    // Text that fits shows whole, so nothing needs to be located.
    if (metrics.horizontalAdvance(display) <= area.width())
        return painted;
    // Scrolled: the characters between the edges, as the field itself places them.
    auto* field = const_cast<TextField*>(this);
    const int y = area.center().y();
    const int first = field->cursorPositionAt(QPoint(area.left(), y));
    const int last = field->cursorPositionAt(QPoint(area.right(), y));
    // The characters from the position at the left edge up to the one at the right edge. With
    // positions 4 and 12, shown is display.mid(4, 8).
    painted.shown = display.mid(first, last - first);
    return painted;
}
