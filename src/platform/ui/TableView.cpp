/*
 * Implements a table that makes cells only for the rows in view over a hidden-scroll-bar scroll
 * area. Setters and `reloadData` set `m_needsReload`; `layoutRows` then rebuilds the heights in
 * `m_geometry` from the data source and delegate, recycles cells that left the band between the
 * offset and the offset plus the viewport height, asks for missing ones, and places section views,
 * accessory views, content subviews and the delete button. Query methods call `ensureLoaded`
 * first, so they answer for current data even before the table shows. Offset changes pass through
 * `applyOffset`, which lays out again and emits `didScroll`, and `syncScrollBar` mirrors the
 * offset into the hidden bar. `scrollContentsBy` feeds bar moves back, guarded by
 * `m_syncingScrollBar`.
 */
#include "platform/ui/TableView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Gesture.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcTable, "quillora.ui.table")

// Cells kept per reuse identifier beyond those in view; more are deleted.
constexpr std::size_t kMaxPooledCells = 64;

// std::lround rounds halves away from zero: 2.5 gives 3, -2.5 gives -3.
int roundToInt(double value)
{
    return static_cast<int>(std::lround(value));
}

// A view's height as the table takes it: a view that was never given a size counts as
// empty, like a view made without a frame.
double givenHeight(const QWidget* view)
{
    return view && view->testAttribute(Qt::WA_Resized) ? view->height() : 0.0;
}

}  // namespace

// Grouped tables start with 18-point section headers and footers and the grouped background; plain
// ones keep zero heights and white. `makeDeleteButton` runs before any layout pass, and
// `placeAccessoryViews` uses `m_deleteButton` without a null check.
TableView::TableView(Style style, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_style(style)
{
    setFrameShape(QFrame::NoFrame);
    // The vertical bar is hidden but still used: `syncScrollBar` sets it and key scrolling moves
    // it.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A tap on a row must not take the focus from a text input.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(true);
    if (style == Style::Grouped) {
        m_sectionHeaderHeight = kGroupedSectionHeaderHeight;
        m_sectionFooterHeight = kGroupedSectionFooterHeight;
        setBackgroundColor(kGroupedBackground);
    } else {
        setBackgroundColor(Qt::white);
    }

    makeDeleteButton();
}

TableView::~TableView() = default;

void TableView::setNeedsReload()
{
    // A table on screen shows the change at once; one that is not loads when it shows.
    m_needsReload = true;
    if (isVisible())
        layoutRows();
}

void TableView::setDataSource(TableViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    setNeedsReload();
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    m_delegate = delegate;
    setNeedsReload();
}

// Negative heights become 0 (-5 gives 0). A reload is needed because row heights enter
// `m_geometry` only when it is rebuilt.
void TableView::setRowHeight(double height)
{
    m_rowHeight = std::max(0.0, height);
    setNeedsReload();
}

void TableView::setSectionHeaderHeight(double height)
{
    m_sectionHeaderHeight = std::max(0.0, height);
    setNeedsReload();
}

void TableView::setSectionFooterHeight(double height)
{
    m_sectionFooterHeight = std::max(0.0, height);
    setNeedsReload();
}

// No reload is needed. `layoutRows` re-runs `placeCell` for each visible cell, updating its line,
// and the repaint redraws the lines from `paintEvent`.
void TableView::setSeparatorStyle(SeparatorStyle style)
{
    m_separatorStyle = style;
    layoutRows();
    viewport()->update();
}

void TableView::setSeparatorColor(const QColor& color)
{
    m_separatorColor = color;
    layoutRows();
    viewport()->update();
}

void TableView::setSeparatorInset(double left)
{
    m_separatorInset = std::max(0.0, left);
    layoutRows();
    viewport()->update();
}

void TableView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Window, color);
    viewport()->setPalette(palette);
    viewport()->update();
}

// Setting the same view again keeps it; a different one deletes the old view later. The height is
// read once here, and `placeAccessoryViews` sizes the view to that recorded height afterwards.
void TableView::setTableHeaderView(QWidget* view)
{
    if (m_tableHeaderView && m_tableHeaderView != view)
        m_tableHeaderView->deleteLater();
    m_tableHeaderView = view;
    if (view) {
        view->setParent(viewport());
        view->show();
    }
    m_geometry.setTableHeaderHeight(givenHeight(view));
    layoutRows();
}

void TableView::setTableFooterView(QWidget* view)
{
    if (m_tableFooterView && m_tableFooterView != view)
        m_tableFooterView->deleteLater();
    m_tableFooterView = view;
    if (view) {
        view->setParent(viewport());
        view->show();
    }
    m_geometry.setTableFooterHeight(givenHeight(view));
    layoutRows();
    viewport()->update();
}

void TableView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
}

void TableView::setBounces(bool bounces)
{
    m_bounces = bounces;
}

// Unlike `setNeedsReload`, this lays out even while the table is hidden.
void TableView::reloadData()
{
    m_needsReload = true;
    layoutRows();
}

// `layoutRows` asks the data source again only if a reload is pending; otherwise it just places
// the rows for the current offset.
void TableView::layoutIfNeeded()
{
    layoutRows();
}

void TableView::ensureLoaded()
{
    if (m_needsReload)
        layoutRows();
}

int TableView::numberOfSections()
{
    ensureLoaded();
    return m_geometry.sectionCount();
}

int TableView::numberOfRowsInSection(int section)
{
    ensureLoaded();
    return m_geometry.rowCount(section);
}

// Cells come from the back of the pool (last recycled first) and are prepared before being handed
// out. Null tells the data source to create a cell itself.
TableViewCell* TableView::dequeueReusableCell(const QString& identifier)
{
    const auto found = m_reusePool.find(identifier);
    if (found == m_reusePool.end() || found->empty())
        return nullptr;
    TableViewCell* cell = found->back();
    found->pop_back();
    cell->prepareForReuse();
    return cell;
}

// The pressed cell is cleared first, so the highlight cannot stay on a cell that leaves. Pooled
// cells stay children of the viewport, only hidden. Once 64 cells share an identifier, further
// ones are deleted.
void TableView::recycle(TableViewCell* cell)
{
    if (cell == m_pressedCell)
        setPressedCell(nullptr);
    cell->hide();
    const QString identifier = cell->reuseIdentifier();
    if (identifier.isEmpty()) {
        // While a touch is in progress, cells without an identifier are kept in `m_retired`
        // instead, since the touch may have started on one of them.
        if (m_touch != Touch::None)
            m_retired.emplace_back(cell);
        else
            cell->deleteLater();  // its views may be handling an event: delete it afterwards
        return;
    }
    std::vector<TableViewCell*>& pool = m_reusePool[identifier];
    if (pool.size() >= kMaxPooledCells) {
        cell->deleteLater();
        return;
    }
    pool.push_back(cell);
}

double TableView::viewportHeight() const
{
    // The area's own size is current even while it waits to be shown; the viewport's is not.
    return maximumViewportSize().height();
}

int TableView::viewportWidth() const
{
    return maximumViewportSize().width();
}

// Data source and delegate callbacks may call back into the table (`reloadData`,
// `setContentOffset`). A nested call only sets `m_layoutAgain`, and the outer loop below runs
// again, so one pass never works on half-changed state.
void TableView::layoutRows()
{
    if (m_inLayout) {
        m_layoutAgain = true;
        return;
    }
    m_inLayout = true;
    do {
        m_layoutAgain = false;
        if (m_needsReload) {
            m_needsReload = false;
            // A reload drops everything tied to old index paths: delete button, pressed cell,
            // visible cells, section views and the selection.
            hideDeleteButton();
            setPressedCell(nullptr);
            for (const auto& [path, cell] : m_visible)
                recycle(cell);
            m_visible.clear();
            for (auto* views : {&m_headerViews, &m_footerViews}) {
                for (auto& [section, view] : *views) {
                    if (view) {
                        view->hide();
                        view->deleteLater();
                    }
                }
                views->clear();
            }
            m_selected.reset();

            std::vector<TableViewGeometry::SectionHeights> sections;
            if (m_dataSource) {
                // Negative counts from the data source are treated as 0.
                const int count = std::max(0, m_dataSource->numberOfSectionsInTableView(*this));
                sections.resize(count);
                for (int section = 0; section < count; ++section) {
                    auto& heights = sections[section];
                    const int rows = std::max(0, m_dataSource->numberOfRowsInSection(*this, section));
                    // With a delegate, every height comes from it. Without one, the table's
                    // defaults apply to every section and row.
                    heights.header = m_delegate ? m_delegate->heightForHeaderInSection(*this, section)
                                                : m_sectionHeaderHeight;
                    heights.footer = m_delegate ? m_delegate->heightForFooterInSection(*this, section)
                                                : m_sectionFooterHeight;
                    heights.rows.assign(rows, m_rowHeight);
                    if (m_delegate) {
                        for (int row = 0; row < rows; ++row)
                            heights.rows[row] = m_delegate->heightForRowAtIndexPath(*this, {section, row});
                    }
                }
            }
            m_geometry.setSections(sections);
            // After a reload the offset is pulled back into the resting range, except during a
            // drag, where the finger's overscroll must stay. Example: content shrinks to 200 in a
            // 500-high viewport with insets 0, and offset 300 becomes 0.
            if (m_touch != Touch::Scrolling)
                m_contentOffset.setY(clampY(m_contentOffset.y()));
        }

        const double top = m_contentOffset.y();
        const double bottom = top + viewportHeight();
        // The `binary_search` below needs `rowsIn` to return paths in ascending order. A zero
        // viewport height (not yet sized) asks for no rows.
        const std::vector<IndexPath> wanted = m_dataSource && viewportHeight() > 0
            ? m_geometry.rowsIn(top, bottom)
            : std::vector<IndexPath>{};

        // Cells leaving the view are recycled before new rows are asked for, so the data source
        // can dequeue them in this same pass.
        for (auto it = m_visible.begin(); it != m_visible.end();) {
            if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
                ++it;
            } else {
                recycle(it->second);
                it = m_visible.erase(it);
            }
        }

        bool madeCells = false;
        for (const IndexPath& path : wanted) {
            if (m_layoutAgain)
                break;  // the data source changed something on the way; start over
            // A row already in view keeps its cell and is only moved; the data source is not asked
            // again.
            if (const auto found = m_visible.find(path); found != m_visible.end()) {
                placeCell(found->second, path);
                continue;
            }
            TableViewCell* cell = m_dataSource->cellForRowAtIndexPath(*this, path);
            // A missing cell is replaced by a blank one so the row still has a view.
            if (!cell) {
                qCWarning(lcTable) << "no cell for row" << path.section << path.row;
                cell = new TableViewCell();
            }
            if (m_needsReload) {
                // Reloaded from inside the data source: this cell belongs to the old data.
                recycle(cell);
                break;
            }
            if (cell->parentWidget() != viewport())
                cell->setParent(viewport());
            m_visible[path] = cell;
            // `m_selected` decides the highlight, so a reused cell shows it only when it now
            // stands for the selected row.
            cell->setSelected(m_selected == path);
            placeCell(cell, path);
            cell->layoutSubviews();
            cell->show();
            madeCells = true;
        }
        placeSectionViews(top, bottom);
        placeAccessoryViews();
        // Newly parented cells land above the older children, so content subviews are raised again
        // to stay over the rows.
        if (madeCells) {
            for (const ContentSubview& subview : m_contentSubviews) {
                if (subview.view)
                    subview.view->raise();
            }
        }
    } while (m_layoutAgain || m_needsReload);
    m_inLayout = false;
    syncScrollBar();
    viewport()->update();
}

void TableView::placeCell(TableViewCell* cell, const IndexPath& path)
{
    const double y = m_geometry.rowTop(path) - m_contentOffset.y();
    const int top = roundToInt(y);
    const int bottom = roundToInt(y + m_geometry.rowHeight(path));
    const int shift = m_deleteRow == path ? roundToInt(m_swipeShift) : 0;
    cell->setGeometry(-shift, top, viewportWidth(), bottom - top);

    const bool lastInSection = path.row == m_geometry.rowCount(path.section) - 1;
    // In a grouped table the last row of a section draws its line across the whole width.
    const double inset = m_style == Style::Grouped && lastInSection ? 0.0 : m_separatorInset;
    // A plain table that a footer view ends draws no line under its last row.
    const bool lastOfTable = lastInSection && path.section == m_geometry.sectionCount() - 1;
    const bool endedByFooter = m_style == Style::Plain && m_tableFooterView && lastOfTable;
    cell->setSeparator(m_separatorStyle == SeparatorStyle::SingleLine && !endedByFooter, inset, m_separatorColor);
}

// Without a delegate there are no section views. Each section's header and footer view is asked
// for once and kept in the maps until the next reload, null included, so a section without a view
// is not asked again.
void TableView::placeSectionViews(double top, double bottom)
{
    if (!m_delegate) {
        return;
    }
    const int width = viewportWidth();
    std::vector<QWidget*> shown;
    const auto place = [&](std::map<int, QPointer<QWidget>>& views, int section, double bandTop,
                           double bandHeight, bool header) {
        // Bands with no height, or lying wholly outside [top, bottom), get no view this pass.
        if (bandHeight <= 0 || bandTop >= bottom || bandTop + bandHeight <= top)
            return;
        auto found = views.find(section);
        if (found == views.end()) {
            QWidget* view = header ? m_delegate->viewForHeaderInSection(*this, section)
                                   : m_delegate->viewForFooterInSection(*this, section);
            if (view && view->parentWidget() != viewport())
                view->setParent(viewport());
            found = views.emplace(section, view).first;
        }
        if (QWidget* view = found->second) {
            const double y = bandTop - m_contentOffset.y();
            view->setGeometry(0, roundToInt(y), width, roundToInt(y + bandHeight) - roundToInt(y));
            view->show();
            shown.push_back(view);
        }
    };
    for (int section : m_geometry.sectionsIn(top, bottom)) {
        place(m_headerViews, section, m_geometry.sectionTop(section), m_geometry.headerHeight(section), true);
        place(m_footerViews, section, m_geometry.footerTop(section), m_geometry.footerHeight(section), false);
    }
    // Views placed in an earlier pass that are now out of view are hidden, not deleted.
    for (auto* views : {&m_headerViews, &m_footerViews}) {
        for (auto& [section, view] : *views) {
            if (view && std::find(shown.begin(), shown.end(), view.data()) == shown.end())
                view->hide();
        }
    }
}

// Content y 0, the table header's top, sits at viewport y -offset. Content subviews whose widget
// was destroyed are dropped first, and the rest are moved by the offset.
void TableView::placeAccessoryViews()
{
    const int width = viewportWidth();
    const double offset = m_contentOffset.y();
    if (m_tableHeaderView) {
        const double height = m_geometry.tableHeaderHeight();
        m_tableHeaderView->setGeometry(0, roundToInt(-offset), width, roundToInt(height));
    }
    if (m_tableFooterView) {
        const double y = m_geometry.tableFooterTop() - offset;
        m_tableFooterView->setGeometry(0, roundToInt(y), width, roundToInt(m_geometry.tableFooterHeight()));
    }
    std::erase_if(m_contentSubviews, [](const ContentSubview& subview) { return subview.view.isNull(); });
    for (const ContentSubview& subview : m_contentSubviews)
        subview.view->setGeometry(subview.frame.translated(-m_contentOffset).toRect());

    // The button sits at the right edge under the row's cell, so moving the cell left by the swipe
    // shift uncovers it. It hides when the row is out of view.
    TableViewCell* cell = m_deleteRow ? cellForRowAtIndexPath(*m_deleteRow) : nullptr;
    if (!cell) {
        m_deleteButton->hide();
        return;
    }
    const int buttonWidth = deleteButtonWidth(m_deleteButton->title());
    m_deleteButton->setGeometry(width - buttonWidth, cell->y(), buttonWidth, cell->height());
    m_deleteButton->stackUnder(cell);
    m_deleteButton->show();
}

// The animated flag is ignored: the offset changes at once.
void TableView::setContentOffset(QPointF offset, bool)
{
    applyOffset(offset);
}

// An unchanged offset causes no layout and no `didScroll`.
void TableView::applyOffset(QPointF offset)
{
    if (offset == m_contentOffset)
        return;
    m_contentOffset = offset;
    layoutRows();
    emit didScroll();
}

// The width is the viewport's. The height is the rows, sections and accessory views only, without
// insets.
QSizeF TableView::contentSize()
{
    ensureLoaded();
    return {static_cast<double>(viewportWidth()), m_geometry.contentHeight()};
}

void TableView::setContentInset(int top, int bottom)
{
    // The old inset decides whether the table rests at its top. Example: offset -64 with top inset
    // 64, then a new top inset of 0, moves the offset to 0. This is not done during a drag.
    const bool atTop = m_contentOffset.y() == -m_insetTop;
    m_insetTop = top;
    m_insetBottom = bottom;
    if (atTop && m_touch != Touch::Scrolling)
        applyOffset({m_contentOffset.x(), double(-top)});
    syncScrollBar();
}

double TableView::minimumContentOffsetY() const
{
    return -m_insetTop;
}

// Example: content 1000, bottom inset 49, viewport 600 gives 449. Content of 300 would give -251,
// so the minimum, minus the top inset, is returned instead.
double TableView::maximumContentOffsetY()
{
    ensureLoaded();
    const double end = m_geometry.contentHeight() + m_insetBottom - viewportHeight();
    return std::max(minimumContentOffsetY(), end);
}

double TableView::clampY(double y)
{
    return std::clamp(y, minimumContentOffsetY(), maximumContentOffsetY());
}

void TableView::syncScrollBar()
{
    QScrollBar* bar = verticalScrollBar();
    // The guard stops the `setValue` below from reaching `scrollContentsBy` and feeding the
    // rounded value back as a new offset. floor and ceil keep a fractional resting range inside
    // the bar's integer range.
    m_syncingScrollBar = true;
    bar->setRange(static_cast<int>(std::floor(minimumContentOffsetY())),
                  static_cast<int>(std::ceil(maximumContentOffsetY())));
    bar->setPageStep(std::max(1, static_cast<int>(viewportHeight())));
    bar->setValue(roundToInt(m_contentOffset.y()));
    m_syncingScrollBar = false;
}

void TableView::scrollContentsBy(int, int)
{
    // The hidden scroll bar moved by itself (keys): follow it.
    if (!m_syncingScrollBar)
        applyOffset({m_contentOffset.x(), static_cast<double>(verticalScrollBar()->value())});
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, ScrollPosition position, bool)
{
    ensureLoaded();
    if (!m_geometry.contains(indexPath)) {
        qCWarning(lcTable) << "no row to scroll to at" << indexPath.section << indexPath.row;
        return;
    }
    const double rowTop = m_geometry.rowTop(indexPath);
    const double rowBottom = rowTop + m_geometry.rowHeight(indexPath);
    // The visible band is the viewport minus both insets. Example: viewport 600, insets 64 and 49
    // give 64 to 551. Middle for a row from 1000 to 1044 gives 1022 - 307.5 = 714.5 before
    // clamping.
    const double visibleTop = m_insetTop;
    const double visibleBottom = viewportHeight() - m_insetBottom;
    double y = m_contentOffset.y();
    switch (position) {
    case ScrollPosition::Top:
        y = rowTop - visibleTop;
        break;
    case ScrollPosition::Middle:
        y = (rowTop + rowBottom) / 2.0 - (visibleTop + visibleBottom) / 2.0;
        break;
    case ScrollPosition::Bottom:
        y = rowBottom - visibleBottom;
        break;
    // None moves only when the row sticks out above or below the band, by the least amount that
    // shows it. A row already inside keeps the offset.
    case ScrollPosition::None:
        if (rowTop < y + visibleTop)
            y = rowTop - visibleTop;
        else if (rowBottom > y + visibleBottom)
            y = rowBottom - visibleBottom;
        break;
    }
    applyOffset({m_contentOffset.x(), clampY(y)});
}

QRectF TableView::rectForRowAtIndexPath(const IndexPath& indexPath)
{
    ensureLoaded();
    if (!m_geometry.contains(indexPath))
        return {};
    return {0.0, m_geometry.rowTop(indexPath), static_cast<double>(viewportWidth()),
            m_geometry.rowHeight(indexPath)};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(QPointF contentPoint)
{
    ensureLoaded();
    return m_geometry.rowAt(contentPoint.y());
}

// Only cells in view are found, by a linear search of `m_visible`.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const
{
    for (const auto& [path, visible] : m_visible) {
        if (visible == cell)
            return path;
    }
    return std::nullopt;
}

QList<TableViewCell*> TableView::visibleCells()
{
    ensureLoaded();
    QList<TableViewCell*> cells;
    cells.reserve(static_cast<qsizetype>(m_visible.size()));
    for (const auto& [path, cell] : m_visible)
        cells << cell;
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows()
{
    ensureLoaded();
    std::vector<IndexPath> paths;
    paths.reserve(m_visible.size());
    for (const auto& [path, cell] : m_visible)
        paths.push_back(path);
    return paths;
}

TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& indexPath)
{
    ensureLoaded();
    const auto found = m_visible.find(indexPath);
    return found == m_visible.end() ? nullptr : found->second;
}

// Only the selected row can be deselected. The selection clears even when its row has no cell in
// view.
void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated)
{
    if (m_selected != indexPath)
        return;
    m_selected.reset();
    if (TableViewCell* cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(false, animated);
}

// Null views are ignored. This always appends a new entry; `setContentSubviewFrame` updates an
// existing one instead.
void TableView::addContentSubview(QWidget* view, const QRectF& frame)
{
    if (!view)
        return;
    view->setParent(viewport());
    m_contentSubviews.push_back({view, frame});
    view->setGeometry(frame.translated(-m_contentOffset).toRect());
    view->show();
    view->raise();
}

void TableView::setContentSubviewFrame(QWidget* view, const QRectF& frame)
{
    for (ContentSubview& subview : m_contentSubviews) {
        if (subview.view == view) {
            subview.frame = frame;
            view->setGeometry(frame.translated(-m_contentOffset).toRect());
            return;
        }
    }
    addContentSubview(view, frame);
}

QPointF TableView::mapFromContent(QPointF contentPoint) const
{
    return contentPoint - m_contentOffset;
}

QPointF TableView::mapToContent(QPointF viewportPoint) const
{
    return viewportPoint + m_contentOffset;
}

// A cancelled press is consumed here. A resize changes which rows are in view, so the rows are
// laid out again.
bool TableView::viewportEvent(QEvent* event)
{
    if (event->type() == PressCancelEvent::eventType()) {
        cancelTouches();
        return true;
    }
    if (event->type() == QEvent::Resize)
        layoutRows();
    return QAbstractScrollArea::viewportEvent(event);
}

// A reload postponed while the table was hidden happens here.
void TableView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    layoutRows();
}

// Row lines belong to the cells; this draws only the extra lines. Nothing is drawn without the
// single-line style.
void TableView::paintEvent(QPaintEvent*)
{
    if (m_separatorStyle != SeparatorStyle::SingleLine)
        return;
    QPainter painter(viewport());
    const int width = viewportWidth();
    if (m_style == Style::Grouped) {
        // A grouped section is closed by lines across the whole width: the last row's own, and
        // one just above its first row.
        const double top = m_contentOffset.y();
        // The band is extended by one point so a section starting just below the viewport's bottom
        // edge still counts. Lines that would fall above the viewport are skipped.
        for (int section : m_geometry.sectionsIn(top, top + viewportHeight() + 1)) {
            if (m_geometry.rowCount(section) == 0)
                continue;
            const int y = roundToInt(m_geometry.rowTop({section, 0}) - top) - 1;
            if (y >= 0)
                painter.fillRect(0, y, width, 1, m_separatorColor);
        }
        return;
    }
    // A plain table draws the lines of empty rows below its content, unless a footer view
    // ends it.
    if (m_tableFooterView || m_rowHeight < 1)
        return;
    // `end` is the content's bottom in viewport coordinates. `first` picks the first empty-row
    // line that is both at or below the viewport top and at least one row below the content, since
    // the last row draws its own line. Example: end -100 and rows of 44 give first = ceil(100/44)
    // = 3, and the line lands at round(-100 + 132) - 1 = 31. The row height of at least 1 checked
    // above keeps the loop finite.
    const double end = m_geometry.contentHeight() - m_contentOffset.y();
    const int inset = roundToInt(m_separatorInset);
    const double first = std::max(1.0, std::ceil(-end / m_rowHeight));
    for (double k = first;; ++k) {
        const int y = roundToInt(end + k * m_rowHeight) - 1;
        if (y >= viewport()->height())
            break;
        painter.fillRect(inset, y, width - inset, 1, m_separatorColor);
    }
}
