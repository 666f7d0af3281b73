/*
 * Draws a row of tappable segments with at most one selected. The control keeps one Segment button
 * per item, rebuilds them whenever the items change and lays them out as equal-width columns. The
 * control's own paintEvent draws the frame, the fills and the dividers, and each child segment
 * then paints its elided title on top, asking the control for the colour. A click on a segment
 * reaches tapped(), which stores the selection, repaints and runs the action, while the setters
 * only change state and repaint.
 */
#include "platform/ui/SegmentedControl.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

// Radius of the frame's rounded corners, used both to fill the background and to clip the segment
// fills so they follow the corners.
constexpr double kCornerRadius = 4.0;

// A segment takes the taps and draws its title; the control draws the fills and lines under it.
class Segment final : public QAbstractButton, public ShowsText {
public:
    // The control is the parent, so each segment is deleted with it; index is the segment's
    // position, used to ask the control for its title colour.
    Segment(const QString& title, int index, SegmentedControl* control)
        : QAbstractButton(control)
        , m_index(index)
        , m_control(control)
    {
        setText(title);
        setObjectName("segment");
        setFocusPolicy(Qt::NoFocus);
    }

    // Gives the full title, the title elided on the right to the segment's width, and the
    // control's font and title colour: the same values paintEvent draws from.
    PaintedText paintedText() const override
    {
        const QFont font = m_control->font();
        return {text(), QFontMetricsF(font).elidedText(text(), Qt::ElideRight, width()), font,
                m_control->titleColor(m_index)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const PaintedText title = paintedText();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(title.font);
        painter.setPen(title.color);
        painter.drawText(rect(), Qt::AlignCenter, title.shown);
    }

private:
    int m_index;
    SegmentedControl* m_control;
};

}  // namespace

SegmentedControl::SegmentedControl(const QStringList& items, QWidget* parent)
    : QWidget(parent)
    , m_tint(Colors::systemTint)
{
    // The font is set on the control, and segments read it through m_control->font() rather than
    // from their own font.
    setFont(systemFont(13));
    setItems(items);
}

void SegmentedControl::setItems(const QStringList& items)
{
    m_items = items;
    // Fewer items than the selected index drops the selection: selected 3 with two new items gives
    // kNoSegment. A selection still in range is kept even if its title changed.
    if (m_selected >= numberOfSegments())
        m_selected = kNoSegment;
    rebuild();
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    // Out-of-range indices, negatives included, clear the selection; no action runs here.
    m_selected = (index >= 0 && index < numberOfSegments()) ? index : kNoSegment;
    update();
}

void SegmentedControl::setTintColor(const QColor& color)
{
    m_tint = color;
    update();
}

void SegmentedControl::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

void SegmentedControl::rebuild()
{
    // Old segments and their click connections are deleted before a new one is made for every
    // item; an empty list leaves no segments.
    qDeleteAll(m_segments);
    m_segments.clear();
    for (int i = 0; i < numberOfSegments(); ++i) {
        auto* segment = new Segment(m_items.at(i), i, this);
        // The index is captured by value, so each lambda reports the segment's position at build
        // time.
        connect(segment, &QAbstractButton::clicked, this, [this, i] { tapped(i); });
        // A child added after its parent is shown stays hidden until shown explicitly.
        segment->show();
        m_segments << segment;
    }
    layoutSegments();
    update();
}

void SegmentedControl::layoutSegments()
{
    const int count = numberOfSegments();
    for (int i = 0; i < count; ++i) {
        // Integer edges split the width without gaps: width 100 with 3 segments gives edges 0, 33,
        // 66, 100, so the last segment takes the remainder.
        const int left = width() * i / count;
        const int right = width() * (i + 1) / count;
        m_segments.at(i)->setGeometry(left, 0, right - left, height());
    }
}

void SegmentedControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Segments are laid out again after the base handling on every resize, so their columns span
    // the current width.
    layoutSegments();
}

QColor SegmentedControl::titleColor(int index) const
{
    // Unselected segments use the tint; the selected one sits on a tint fill, so its title takes
    // the background colour, or white when no background is set.
    if (index != m_selected)
        return m_tint;
    return m_background.isValid() ? m_background : QColor(Qt::white);
}

void SegmentedControl::tapped(int index)
{
    // Tapping the selected segment again does nothing and runs no action.
    if (index == m_selected)
        return;
    m_selected = index;
    update();
    // The action is copied before it is called, so an action that calls setAction on this control
    // does not destroy the function while it runs; blocked signals also suppress it.
    const Action action = m_action;
    if (action && !signalsBlocked())
        action(this);
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel frame stroke on pixel centres so it is not cut at the
    // widget edge.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath frame;
    frame.addRoundedRect(bounds, kCornerRadius, kCornerRadius);
    if (m_background.isValid())
        painter.fillPath(frame, m_background);

    painter.save();
    // Clipping to the rounded frame keeps the first and last fills inside the corners.
    painter.setClipPath(frame);
    for (int i = 0; i < numberOfSegments(); ++i) {
        const QRectF box = m_segments.at(i)->geometry();
        const bool selected = i == m_selected;
        // The selected segment gets a full tint fill; a pressed segment that is not selected gets
        // the tint at alpha 40 of 255.
        if (selected)
            painter.fillRect(box, m_tint);
        else if (m_segments.at(i)->isDown())
            painter.fillRect(box, QColor(m_tint.red(), m_tint.green(), m_tint.blue(), 40));
        // Every segment but the first draws a divider on its left edge, so n segments get n-1
        // lines.
        if (i > 0) {
            painter.setPen(QPen(m_tint, 1.0));
            painter.drawLine(box.topLeft(), box.bottomLeft());
        }
    }
    // Restoring first removes the clip, so the whole outline is drawn.
    painter.restore();
    painter.setPen(QPen(m_tint, 1.0));
    painter.drawPath(frame);
}
