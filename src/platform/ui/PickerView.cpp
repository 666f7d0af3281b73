/*
 * Turns a one-column wheel of titles: load() copies rows from the data source callbacks into
 * m_titles, and all other code reads that copy. m_selected and m_dragOffset decide where each row
 * is drawn, and drawnRows() works this out for both painting and paintedText(). Wheel, drag and
 * click all end in userSelected, the only path that reaches the delegate.
 */
#include "platform/ui/PickerView.h"

#include "platform/ui/Background.h"
#include "platform/ui/Fonts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
constexpr QColor kBandLine{0xd0, 0xd0, 0xd5};
constexpr QColor kFarRow{0x9a, 0x9a, 0x9f};
constexpr int kWheelNotch = 120;
constexpr int kDragThreshold = 4;
}  // namespace

PickerView::PickerView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("picker");
    setFocusPolicy(Qt::NoFocus);
    fillBackground(this, Qt::white);
    setFont(systemFont(20));
}

void PickerView::load()
{
    m_loaded = true;
    m_titles.clear();
    // A missing numberOfRows callback means no rows, and a negative count counts as zero; a
    // missing titleForRow gives empty titles.
    const int count = m_dataSource.numberOfRows ? std::max(0, m_dataSource.numberOfRows(this)) : 0;
    for (int row = 0; row < count; ++row)
        m_titles << (m_dataSource.titleForRow ? m_dataSource.titleForRow(this, row) : QString());
    // Keeps the earlier selection within the new rows; with no rows it rests at 0.
    m_selected = std::clamp(m_selected, 0, std::max(0, count - 1));
    m_dragOffset = 0.0;
    update();
}

void PickerView::reloadAllComponents()
{
    load();
}

int PickerView::selectedRow() const
{
    if (m_loaded && m_titles.isEmpty())
        return -1;
    return m_selected;
}

void PickerView::selectRow(int row, bool)
{
    m_selected = std::max(0, row);
    // Before the first load the row count is unknown, so only negatives are cut; the upper bound
    // waits for load().
    if (m_loaded)
        m_selected = std::min(m_selected, std::max(0, numberOfRows() - 1));
    m_dragOffset = 0.0;
    update();
}

double PickerView::bandTop() const
{
    return (height() - kRowHeight) / 2.0;
}

int PickerView::rowAt(QPoint point) const
{
    const double offset = point.y() - bandTop() - m_dragOffset;
    // floor keeps points above the band negative: a point 10 above the band's top gives
    // floor(-10/36) = -1, the row before the selected one.
    const int row = m_selected + static_cast<int>(std::floor(offset / kRowHeight));
    return (row >= 0 && row < numberOfRows()) ? row : -1;
}

void PickerView::userSelected(int row)
{
    m_selected = row;
    m_dragOffset = 0.0;
    update();
    if (!signalsBlocked() && m_delegate.didSelectRow)
        m_delegate.didSelectRow(this, row);
}

void PickerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_loaded)
        load();
}

void PickerView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (numberOfRows() == 0)
        return;
    // Partial deltas add up across events: two deltas of 60 make one notch of 120 and turn one
    // row.
    m_wheelAccumulated += event->angleDelta().y();
    int steps = 0;
    while (m_wheelAccumulated >= kWheelNotch) {
        --steps;  // turned up: the rows above come into the band
        m_wheelAccumulated -= kWheelNotch;
    }
    while (m_wheelAccumulated <= -kWheelNotch) {
        ++steps;
        m_wheelAccumulated += kWheelNotch;
    }
    const int row = std::clamp(m_selected + steps, 0, numberOfRows() - 1);
    if (steps != 0 && row != m_selected)
        userSelected(row);
}

void PickerView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    m_pressed = true;
    m_dragging = false;
    m_pressPoint = event->position().toPoint();
    m_dragOffset = 0.0;
}

void PickerView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || numberOfRows() == 0)
        return;
    const int dy = event->position().toPoint().y() - m_pressPoint.y();
    // Moves within 4 points of the press count as a click, not a drag.
    if (!m_dragging && std::abs(dy) <= kDragThreshold)
        return;
    m_dragging = true;
    // The wheel stops at its first and last rows.
    const double lowest = -(numberOfRows() - 1 - m_selected) * static_cast<double>(kRowHeight);
    const double highest = m_selected * static_cast<double>(kRowHeight);
    // Example: with 5 rows and row 1 selected, the offset stays between -108 and 36, so the drag
    // cannot carry the wheel past row 0 or row 4.
    m_dragOffset = std::clamp(static_cast<double>(dy), lowest, highest);
    update();
}

void PickerView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    if (numberOfRows() == 0)
        return;
    if (m_dragging) {
        m_dragging = false;
        // A drag down (positive offset) brings earlier rows into the band: an offset of 50 rounds
        // to 1 row, so a selection of 3 becomes 2.
        const int moved = static_cast<int>(std::lround(m_dragOffset / kRowHeight));
        userSelected(std::clamp(m_selected - moved, 0, numberOfRows() - 1));
        return;
    }
    const int row = rowAt(event->position().toPoint());
    if (row >= 0)
        userSelected(row);
}

void PickerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double band = bandTop();
    painter.setPen(QPen(kBandLine, 1.0));
    painter.drawLine(QPointF(0, band), QPointF(width(), band));
    painter.drawLine(QPointF(0, band + kRowHeight), QPointF(width(), band + kRowHeight));

    for (const DrawnRow& drawn : drawnRows()) {
        painter.setFont(drawn.font);
        painter.setPen(drawn.inBand ? QColor(Qt::black) : kFarRow);
        painter.drawText(drawn.box, Qt::AlignCenter, drawn.shown);
    }
}

QList<PickerView::DrawnRow> PickerView::drawnRows() const
{
    QList<DrawnRow> rows;
    const double band = bandTop();
    const int count = numberOfRows();
    for (int row = 0; row < count; ++row) {
        const double top = band + (row - m_selected) * static_cast<double>(kRowHeight) + m_dragOffset;
        if (top + kRowHeight < 0 || top > height())
            continue;
        // A row counts as in the band while its top lies within half a row of the band's top, so
        // during a drag the highlight passes at the halfway point.
        const bool inBand = std::abs(top - band) < kRowHeight / 2.0;
        QFont font = this->font();
        if (!inBand)
            font.setPixelSize(std::max(1, font.pixelSize() - 2));
        const QRectF box(8, top, width() - 16, kRowHeight);
        rows.push_back({row, box, inBand, font,
                        QFontMetricsF(font).elidedText(m_titles.at(row), Qt::ElideRight, box.width())});
    }
    return rows;
}

PaintedText PickerView::paintedText() const
{
    QStringList titles;
    QStringList shown;
    for (const DrawnRow& drawn : drawnRows()) {
        titles << m_titles.at(drawn.row);
        shown << drawn.shown;
    }
    // Both lists come from the same drawn rows, so the full titles and the shown, possibly elided
    // texts line up line for line.
    return {titles.join(QLatin1Char('\n')), shown.join(QLatin1Char('\n')), font(), Qt::black};
}
