/*
 * Runs a small touch state machine in m_touch. A press sets Pending and highlights the row under
 * it; a move past the drag distance picks Swiping (leftward on an editable row), Scrolling
 * (vertical, when scrolling is enabled) or Ignored; the release then selects the row, settles the
 * offset, or reveals or hides the delete button. One delete button serves every row; m_deleteRow
 * and m_swipeShift record its row and how far that row is shifted, and the row's cell is placed
 * again after each change. A cancel event, the wheel and any new press put a revealed button away.
 */
#include "platform/ui/TableView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Gesture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// The table's touch handling: taps that select, drags and the wheel that scroll, and the
// delete action of editable rows (a leftward drag or the context menu reveals it).

namespace {

constexpr double kDeleteButtonFont = 15;
constexpr int kDeleteButtonPadding = 15;
constexpr int kMinimumDeleteButtonWidth = 74;
// One notch of a mouse wheel.
constexpr double kWheelStep = 48.0;

}  // namespace

void TableView::makeDeleteButton()
{
    // Made once on the viewport and kept hidden; tapping it runs commitDelete for whichever row is
    // recorded then.
    m_deleteButton = new Button(Button::Kind::Custom, viewport());
    m_deleteButton->setObjectName(QStringLiteral("tableDeleteButton"));
    m_deleteButton->setBackgroundColor(kDeleteButtonColor);
    m_deleteButton->setTitleColor(Qt::white);
    m_deleteButton->setTitleFont(systemFont(kDeleteButtonFont));
    m_deleteButton->setAction([this] { commitDelete(); });
    m_deleteButton->hide();
}

QString TableView::deleteTitle(const IndexPath& path)
{
    // Without a delegate the default title is used.
    return m_delegate ? m_delegate->titleForDeleteConfirmationButton(*this, path) : QStringLiteral("删除");
}

void TableView::setEditing(bool editing, bool)
{
    // Only turning editing off does anything: it puts a revealed button away. The animated flag is
    // ignored.
    if (!editing)
        hideDeleteButton();
}

void TableView::deleteRetiredCells()
{
    // Cells already destroyed show as null through QPointer and are skipped; deleteLater waits for
    // the event loop.
    for (const QPointer<TableViewCell>& cell : m_retired) {
        if (cell)
            cell->deleteLater();
    }
    m_retired.clear();
}

void TableView::setPressedCell(TableViewCell* cell)
{
    // Moves the highlight from the old cell to the new one; the same cell is left alone.
    if (m_pressedCell == cell)
        return;
    if (m_pressedCell)
        m_pressedCell->setHighlighted(false);
    m_pressedCell = cell;
    if (cell)
        cell->setHighlighted(true);
}

void TableView::cancelTouches()
{
    // Copied because m_touch is overwritten before the state is acted on.
    const Touch touch = m_touch;
    if (touch == Touch::None)
        return;
    // Ignored rather than None, so the remaining moves and the release of this press do nothing.
    m_touch = Touch::Ignored;
    setPressedCell(nullptr);
    // A cancelled drag may have left the content past an end, so it is brought back within range;
    // a cancelled swipe drops the half-shown button.
    if (touch == Touch::Scrolling)
        applyOffset({m_contentOffset.x(), clampY(m_contentOffset.y())});
    else if (touch == Touch::Swiping)
        hideDeleteButton();
}

bool TableView::canEditRow(const IndexPath& path)
{
    // Needs a data source and a row inside the geometry before asking it.
    return m_dataSource && m_geometry.contains(path) && m_dataSource->canEditRowAtIndexPath(*this, path);
}

int TableView::deleteButtonWidth(const QString& title) const
{
    const double text = QFontMetricsF(m_deleteButton->titleFont()).horizontalAdvance(title);
    // The button is text plus 15 each side, at least 74, e.g. text 60 wide gives 90 and text 30.2
    // wide gives 74.
    return std::max(kMinimumDeleteButtonWidth, static_cast<int>(std::ceil(text)) + 2 * kDeleteButtonPadding);
}

void TableView::revealDeleteButton(const IndexPath& path)
{
    // A button shown on another row is put away first.
    hideDeleteButton();
    const QString title = deleteTitle(path);
    m_deleteButton->setTitle(title);
    m_deleteRow = path;
    // A reveal shifts the row by the full button width.
    m_swipeShift = deleteButtonWidth(title);
    if (TableViewCell* cell = cellForRowAtIndexPath(path))
        placeCell(cell, path);
    placeAccessoryViews();
}

void TableView::hideDeleteButton()
{
    if (!m_deleteRow)
        return;
    const IndexPath path = *m_deleteRow;
    m_deleteRow.reset();
    m_swipeShift = 0.0;
    m_deleteButton->hide();
    // Only a cell in m_visible is placed back; a row out of view has nothing to move.
    if (const auto found = m_visible.find(path); found != m_visible.end())
        placeCell(found->second, path);
}

void TableView::commitDelete()
{
    if (!m_deleteRow)
        return;
    // The path is copied because hideDeleteButton clears m_deleteRow, and the button is gone
    // before the data source is told.
    const IndexPath path = *m_deleteRow;
    hideDeleteButton();
    if (m_dataSource)
        m_dataSource->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, path);
}

bool TableView::event(QEvent* event)
{
    // The cancel event is consumed here; every other event goes to the base class.
    if (event->type() == PressCancelEvent::eventType()) {
        cancelTouches();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void TableView::mousePressEvent(QMouseEvent* event)
{
    // Accepted for every button, so no press reaches the parent.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    ensureLoaded();
    m_pressPoint = event->position();
    // Press point and offset are the origins for every later move's delta.
    m_pressOffset = m_contentOffset;
    if (m_deleteRow) {
        // The press only puts the revealed button away.
        hideDeleteButton();
        m_touch = Touch::Ignored;
        return;
    }
    m_touch = Touch::Pending;
    // A press over a header, footer or empty space finds no row, so nothing highlights and the
    // release selects nothing.
    m_pressRow = m_geometry.rowAt(mapToContent(m_pressPoint).y());
    setPressedCell(m_pressRow ? cellForRowAtIndexPath(*m_pressRow) : nullptr);
}

void TableView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPointF delta = event->position() - m_pressPoint;
    if (m_touch == Touch::Pending) {
        // A move shorter than the drag distance, by Manhattan length, keeps the press a possible
        // tap.
        if (delta.manhattanLength() < QApplication::startDragDistance())
            return;
        setPressedCell(nullptr);
        // The larger axis decides, e.g. (−20, 5) swipes if the row is editable, (3, 12) scrolls if
        // enabled, and a rightward or non-editable horizontal drag is ignored.
        const bool horizontal = std::abs(delta.x()) > std::abs(delta.y());
        if (horizontal && delta.x() < 0 && m_pressRow && canEditRow(*m_pressRow)) {
            m_touch = Touch::Swiping;
            m_deleteButton->setTitle(deleteTitle(*m_pressRow));
            m_deleteRow = m_pressRow;
        } else if (!horizontal && m_scrollEnabled) {
            m_touch = Touch::Scrolling;
            emit willBeginDragging();
        } else {
            m_touch = Touch::Ignored;
        }
    }

    if (m_touch == Touch::Scrolling) {
        const double low = minimumContentOffsetY();
        const double high = maximumContentOffsetY();
        // E.g. low 0 and a finger 40 past it give −20 with bounces, 0 without.
        double y = m_pressOffset.y() - delta.y();
        // Past an end the content follows the finger at half speed (or not at all).
        if (y < low)
            y = m_bounces ? low - (low - y) / 2.0 : low;
        else if (y > high)
            y = m_bounces ? high + (y - high) / 2.0 : high;
        applyOffset({m_contentOffset.x(), y});
    } else if (m_touch == Touch::Swiping && m_deleteRow) {
        const double width = deleteButtonWidth(m_deleteButton->title());
        // The shift follows the finger leftward within 0 and the button width, e.g. a 100 drag
        // with a 74 button gives 74.
        m_swipeShift = std::clamp(-delta.x(), 0.0, width);
        if (TableViewCell* cell = cellForRowAtIndexPath(*m_deleteRow))
            placeCell(cell, *m_deleteRow);
        placeAccessoryViews();
    }
}

void TableView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const Touch touch = m_touch;
    m_touch = Touch::None;
    // Retired cells are deleted only once the gesture is over.
    deleteRetiredCells();
    switch (touch) {
    case Touch::Pending: {
        setPressedCell(nullptr);
        const auto row = m_geometry.rowAt(mapToContent(event->position()).y());
        // A tap must end on the row it started on.
        if (!m_pressRow || row != m_pressRow)
            break;
        const IndexPath path = *m_pressRow;
        // Any other selected row is deselected first, so one row is selected when the delegate
        // hears of it.
        if (m_selected && *m_selected != path)
            deselectRowAtIndexPath(*m_selected, false);
        m_selected = path;
        if (TableViewCell* cell = cellForRowAtIndexPath(path))
            cell->setSelected(true);
        if (m_delegate)
            m_delegate->didSelectRowAtIndexPath(*this, path);
        break;
    }
    case Touch::Scrolling:
        emit didEndDragging();
        // A rubber-banded offset is pulled back into range.
        applyOffset({m_contentOffset.x(), clampY(m_contentOffset.y())});
        break;
    case Touch::Swiping:
        // Past half the button width the row snaps open, e.g. 40 of 74 reveals and 30 hides.
        if (m_deleteRow && m_swipeShift >= deleteButtonWidth(m_deleteButton->title()) / 2.0)
            revealDeleteButton(*m_deleteRow);
        else
            hideDeleteButton();
        break;
    case Touch::None:
    case Touch::Ignored:
        break;
    }
}

void TableView::wheelEvent(QWheelEvent* event)
{
    // Ignored so a parent can use the wheel.
    if (!m_scrollEnabled) {
        event->ignore();
        return;
    }
    event->accept();
    hideDeleteButton();
    // Pixel deltas are used as they are; angle deltas come 120 per notch, so one notch moves 48
    // pixels and 240 moves 96. Wheel scrolling never bounces.
    const double dy = !event->pixelDelta().isNull() ? event->pixelDelta().y()
                                                     : event->angleDelta().y() / 120.0 * kWheelStep;
    applyOffset({m_contentOffset.x(), clampY(m_contentOffset.y() - dy)});
}

void TableView::contextMenuEvent(QContextMenuEvent* event)
{
    ensureLoaded();
    const auto row = m_geometry.rowAt(mapToContent(event->pos()).y());
    // Ignored off editable rows, so the event can go to the parent.
    if (!row || !canEditRow(*row)) {
        event->ignore();
        return;
    }
    event->accept();
    revealDeleteButton(*row);
}
