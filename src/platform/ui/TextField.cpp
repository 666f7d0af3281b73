#include "platform/ui/TextField.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Keyboard.h"

#include <QAction>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

// A field nobody sees, on which an edit is tried out before it reaches the real one.
class ShadowLineEdit final : public QLineEdit {
public:
    using QLineEdit::inputMethodEvent;
    using QLineEdit::keyPressEvent;
};

namespace {

constexpr QColor kRoundedBorder{0xcc, 0xcc, 0xcc};

QIcon clearIcon()
{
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
    : QLineEdit(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setFrame(false);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setFont(systemFont(17));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::PlaceholderText, Colors::placeholder);
    setPalette(palette);

    m_clearAction = new QAction(clearIcon(), QStringLiteral("清除文本"), this);
    m_clearAction->setObjectName("clearButton");
    addAction(m_clearAction, QLineEdit::TrailingPosition);
    // Hidden only once added: the line edit shows the button of an action added hidden.
    m_clearAction->setVisible(false);
    connect(m_clearAction, &QAction::triggered, this, [this] { clearButtonTapped(); });
    connect(this, &QLineEdit::textChanged, this, [this] { updateClearButton(); });
}

TextField::~TextField()
{
    m_destroying = true;
    if (hasFocus())
        clearFocus();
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

QColor TextField::textColor() const
{
    return palette().color(QPalette::Text);
}

void TextField::setTextColor(const QColor& color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, color);
    setPalette(palette);
}

void TextField::setTextAlignment(Qt::Alignment alignment)
{
    setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}

void TextField::setSecureTextEntry(bool secure)
{
    setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::setKeyboardType(KeyboardType type)
{
    m_keyboardType = type;
    switch (type) {
    case KeyboardType::Default: setInputMethodHints(Qt::ImhNone); break;
    case KeyboardType::NumberPad: setInputMethodHints(Qt::ImhDigitsOnly); break;
    case KeyboardType::DecimalPad: setInputMethodHints(Qt::ImhFormattedNumbersOnly); break;
    }
    reloadKeyboard();
}

void TextField::setReturnKeyType(ReturnKeyType type)
{
    m_returnKeyType = type;
    reloadKeyboard();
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
    case ClearButtonMode::WhileEditing: allowed = m_editing; break;
    case ClearButtonMode::UnlessEditing: allowed = !m_editing; break;
    case ClearButtonMode::Always: allowed = true; break;
    }
    m_clearAction->setVisible(allowed && !text().isEmpty());
}

void TextField::clearButtonTapped()
{
    const QString before = text();
    if (before.isEmpty())
        return;
    QPointer<TextField> guard(this);
    if (!offerChange({{0, static_cast<int>(before.size())}, QString()}, QString()) || !guard)
        return;
    QLineEdit::clear();
    changed();
}

void TextField::setInputView(QWidget* view)
{
    QWidget* old = m_inputView.data();
    if (old == view)
        return;
    m_inputView = view;
    if (view) {
        view->setParent(this);
        view->hide();
    }
    reloadKeyboard();
    delete old;
}

void TextField::setBorderStyle(BorderStyle style)
{
    m_borderStyle = style;
    if (style == BorderStyle::RoundedRect)
        setTextMargins(7, 0, 7, 0);
    else
        setTextMargins(0, 0, 0, 0);
    update();
}

void TextField::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

void TextField::setBorder(double width, const QColor& color)
{
    m_borderWidth = std::max(0.0, width);
    m_borderColor = color;
    update();
}

void TextField::setCornerRadius(double radius)
{
    m_cornerRadius = std::max(0.0, radius);
    update();
}

bool TextField::becomeFirstResponder()
{
    if (!m_editing)
        setFocus(Qt::OtherFocusReason);
    return m_editing;
}

void TextField::resignFirstResponder()
{
    if (hasFocus())
        clearFocus();
}

void TextField::reloadKeyboard()
{
    if (!m_editing)
        return;
    if (Keyboard* keyboard = Keyboard::of(this))
        keyboard->reloadInputViews(this);
}

// --- editing ------------------------------------------------------------------------------

void TextField::focusInEvent(QFocusEvent* event)
{
    if (m_editing || event->reason() == Qt::PopupFocusReason) {
        QLineEdit::focusInEvent(event);
        return;
    }
    QPointer<TextField> guard(this);
    const bool allowed = quiet() || !m_delegate.shouldBeginEditing || m_delegate.shouldBeginEditing(this);
    if (!guard)
        return;
    if (!allowed) {
        clearFocus();
        return;
    }
    m_editing = true;
    QLineEdit::focusInEvent(event);
    updateClearButton();
    if (!quiet() && m_delegate.didBeginEditing)
        m_delegate.didBeginEditing(this);
}

void TextField::focusOutEvent(QFocusEvent* event)
{
    // A menu popping up or the window losing the desktop's focus does not end the editing.
    const bool keepsEditing = event->reason() == Qt::PopupFocusReason
        || event->reason() == Qt::ActiveWindowFocusReason;
    if (!m_editing || keepsEditing) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    m_editing = false;
    QLineEdit::focusOutEvent(event);
    updateClearButton();
    if (!quiet() && m_delegate.didEndEditing)
        m_delegate.didEndEditing(this);
}

void TextField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        if (!quiet() && m_delegate.shouldReturn)
            m_delegate.shouldReturn(this);
        return;
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        event->accept();
        return;
    }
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
    QLineEdit::mouseReleaseEvent(event);
}

bool TextField::gatedEdit(const std::function<void(ShadowLineEdit&)>& onCopy, const std::function<void()>& onField)
{
    if (!m_shadow)
        m_shadow = std::make_unique<ShadowLineEdit>();
    ShadowLineEdit& copy = *m_shadow;
    const QString before = text();
    copy.setEchoMode(echoMode());
    copy.setMaxLength(maxLength());
    copy.setReadOnly(isReadOnly());
    copy.setText(before);
    int editStart = cursorPosition();
    if (hasSelectedText()) {
        const int start = selectionStart();
        const int length = selectionLength();
        editStart = start;
        if (cursorPosition() == start)
            copy.setSelection(start + length, -length);
        else
            copy.setSelection(start, length);
    } else {
        copy.setCursorPosition(cursorPosition());
    }

    onCopy(copy);
    const QString after = copy.text();
    if (after == before) {
        onField();
        return true;
    }
    const TextChange change = textChangeBetween(before, after, std::min(editStart, copy.cursorPosition()));
    QPointer<TextField> guard(this);
    if (!offerChange(change, after) || !guard)
        return false;
    const QString current = text();
    onField();
    if (guard && text() != current)
        changed();
    return true;
}

bool TextField::offerChange(const TextChange& change, const QString& after)
{
    if (!keyboardAllows(m_keyboardType, change.replacement, after))
        return false;
    if (quiet() || !m_delegate.shouldChangeCharacters)
        return true;
    return m_delegate.shouldChangeCharacters(this, change.range, change.replacement);
}

void TextField::changed()
{
    updateClearButton();
    if (!quiet() && m_delegate.didChange)
        m_delegate.didChange(this);
}

// --- looks --------------------------------------------------------------------------------

void TextField::paintEvent(QPaintEvent* event)
{
    const bool rounded = m_borderStyle == BorderStyle::RoundedRect;
    const QColor background = m_background.isValid() ? m_background : (rounded ? QColor(Qt::white) : QColor());
    const double borderWidth = m_borderWidth > 0 ? m_borderWidth : (rounded ? 0.5 : 0.0);
    const QColor borderColor = m_borderColor.isValid() ? m_borderColor : kRoundedBorder;
    const double radius = m_cornerRadius > 0 ? m_cornerRadius : (rounded ? 5.0 : 0.0);
    if ((background.isValid() && background.alpha() > 0) || borderWidth > 0) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
        QPainterPath path;
        path.addRoundedRect(bounds, radius, radius);
        if (background.isValid())
            painter.fillPath(path, background);
        if (borderWidth > 0) {
            painter.setPen(QPen(borderColor, borderWidth));
            painter.drawPath(path);
        }
    }
    QLineEdit::paintEvent(event);
}
