/*
 * Builds the search bar from a TextField and a system Button over a background it paints itself:
 * the grey bar, the white rounded box and a drawn magnifier. fieldBox gives the box, narrowed by
 * kCancelWidth while the cancel button shows; layoutParts puts the field inside it right of the
 * magnifier and the button at the right edge, and runs on every resize and cancel toggle. The
 * field's delegate and the button's action forward to m_delegate, each only when the matching
 * function is set.
 */
#include "platform/ui/SearchBar.h"

#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/TextField.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr QColor kMagnifier{0x8e, 0x8e, 0x93};
// The magnifier's room at the box's left, before the text.
constexpr int kMagnifierRoom = 26;
}  // namespace

SearchBar::SearchBar(QWidget* parent)
    : QWidget(parent)
    , m_field(new TextField(this))
    , m_cancel(new Button(Button::Kind::System, this))
{
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setFont(systemFont(14));
    m_field->setClearButtonMode(TextField::ClearButtonMode::WhileEditing);
    TextField::Delegate fieldDelegate;
    // Forwards the field's whole text after each change.
    fieldDelegate.didChange = [this](TextField* field) {
        if (m_delegate.textDidChange)
            m_delegate.textDidChange(this, field->text());
    };
    // Tells search first, then ends the editing.
    fieldDelegate.shouldReturn = [this](TextField* field) {
        if (m_delegate.searchButtonClicked)
            m_delegate.searchButtonClicked(this);
        field->resignFirstResponder();
        return true;
    };
    m_field->setDelegate(std::move(fieldDelegate));

    m_cancel->setObjectName(QStringLiteral("searchCancel"));
    m_cancel->setTitle(QStringLiteral("取消"));
    m_cancel->setTitleFont(systemFont(16));
    m_cancel->setAction([this] {
        if (m_delegate.cancelButtonClicked)
            m_delegate.cancelButtonClicked(this);
    });
    // Hidden to match m_showsCancel starting false.
    m_cancel->hide();
    layoutParts();
}

SearchBar::~SearchBar()
{
    // The field may still tell of an ending edit while it goes; nobody listens any more.
    m_delegate = {};
}

QString SearchBar::text() const
{
    return m_field->text();
}

void SearchBar::setText(const QString& text)
{
    m_field->setText(text);
}

QString SearchBar::placeholder() const
{
    return m_field->placeholder();
}

void SearchBar::setPlaceholder(const QString& placeholder)
{
    m_field->setPlaceholder(placeholder);
}

void SearchBar::setShowsCancelButton(bool shows)
{
    m_showsCancel = shows;
    m_cancel->setVisible(shows);
    // Relayout resizes the field, and update repaints, since the white box is painted by the bar,
    // not the field.
    layoutParts();
    update();
}

QRectF SearchBar::fieldBox() const
{
    // Example: width 320 with the button gives right = 320 - 8 - 50 = 262, a box 254 wide from x
    // 8; a bar 44 tall puts it at y 8.
    const double right = width() - kMargin - (m_showsCancel ? kCancelWidth : 0);
    return QRectF(kMargin, (height() - kFieldHeight) / 2.0, std::max(0.0, right - kMargin), kFieldHeight);
}

void SearchBar::layoutParts()
{
    const QRectF box = fieldBox();
    // The field starts 26 points in, past the magnifier, and stops 4 short of the box's end: 254 -
    // 26 - 4 = 224 wide in the example.
    m_field->setGeometry(QRectF(box.x() + kMagnifierRoom, box.y(), std::max(0.0, box.width() - kMagnifierRoom - 4),
                                box.height())
                             .toRect());
    m_cancel->setGeometry(width() - kCancelWidth - 4, 0, kCancelWidth, height());
}

void SearchBar::resizeEvent(QResizeEvent*)
{
    layoutParts();
}

void SearchBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), kBarBackground);

    const QRectF box = fieldBox();
    QPainterPath rounded;
    rounded.addRoundedRect(box, 5, 5);
    painter.fillPath(rounded, Qt::white);

    // The magnifier: a ring and its handle.
    const QPointF centre(box.x() + 13, box.center().y() - 1);
    painter.setPen(QPen(kMagnifier, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, 5, 5);
    painter.setPen(QPen(kMagnifier, 1.5, Qt::SolidLine, Qt::RoundCap));
    // The handle starts at 3.6 on each axis, just outside the ring of radius 5 at 45 degrees.
    painter.drawLine(centre + QPointF(3.6, 3.6), centre + QPointF(7, 7));
}
