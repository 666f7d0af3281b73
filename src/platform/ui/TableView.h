#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollInsets.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TableViewGeometry.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <map>
#include <optional>
#include <vector>

class Button;

// A vertical list of rows in sections, over a scroll area. Content coordinates run down from
// the top of the content: the table header view, then each section's header, rows and footer,
// then the table footer view. The content offset is the content point shown at the top of
// the viewport; at rest it lies between minus the top inset and the end of the content (plus
// the bottom inset) minus the viewport height.
//
// Cells exist only for the rows in view: rows that leave the view give their cells back to
// the reuse pool (by reuse identifier; cells without one are deleted), and the data source
// takes them out again with dequeueReusableCell. Row heights are asked once per reload.
//
// Touch: a press and release on a row without a drag selects it and tells the delegate; a
// vertical drag (or the wheel) scrolls; a leftward drag on a row that can be edited, or its
// context menu, reveals a red delete button at the row's right, and a tap on that button
// commits the deletion to the data source. Any other press in the table hides the button.
// A press that a gesture takes over (PressCancelEvent) neither selects nor scrolls any more.
// Nothing animates: an animated change reaches its end state at once.
//
// The hidden vertical scroll bar mirrors the offset, as in any QAbstractScrollArea: at the top
// of the resting range it is at its minimum, at the end at its maximum.
class TableView : public QAbstractScrollArea, public ScrollInsets {
    Q_OBJECT

public:
    enum class Style { Plain, Grouped };
    enum class SeparatorStyle { None, SingleLine };
    enum class ScrollPosition { None, Top, Middle, Bottom };

    // The background of grouped tables (and of screens that borrow it).
    static constexpr QColor kGroupedBackground{0xef, 0xef, 0xf4};
    static constexpr QColor kDefaultSeparatorColor{0xc8, 0xc7, 0xcc};
    static constexpr QColor kDeleteButtonColor{0xff, 0x3b, 0x30};
    static constexpr double kDefaultRowHeight = 44.0;
    static constexpr double kGroupedSectionHeaderHeight = 18.0;
    static constexpr double kGroupedSectionFooterHeight = 18.0;
    static constexpr double kDefaultSeparatorInset = 15.0;

    explicit TableView(Style style = Style::Plain, QWidget* parent = nullptr);
    explicit TableView(QWidget* parent) : TableView(Style::Plain, parent) {}
    ~TableView() override;

    Style style() const { return m_style; }

    // Neither is owned; the owner outlives the table or clears them.
    TableViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(TableViewDelegate* delegate);

    // Heights used when the delegate gives none (or there is no delegate).
    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(double height);

    // A line under every row from the left inset to the right edge (in a plain table also
    // under the empty space below the last row). A table footer view ends a plain table: no
    // line under its last row, none below it. A grouped table closes each section with lines
    // across the whole width, under its last row and just above its first.
    SeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(SeparatorStyle style);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor& color);
    double separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(double left);

    // White for plain tables, kGroupedBackground for grouped ones.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

    // Views above the first section and below the last, as high as they are when set; the
    // table takes ownership (the one replaced is deleted) and gives them its width.
    QWidget* tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(QWidget* view);
    QWidget* tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(QWidget* view);

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    // Whether a drag may pull the content past its ends (it springs back on release).
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces);

    // Asks the data source and delegate again for everything and rebuilds the rows in view.
    void reloadData();
    // Loads the data when it was never loaded (the first time the table shows or is asked
    // about its rows), then places the rows in view.
    void layoutIfNeeded();

    int numberOfSections();
    int numberOfRowsInSection(int section);

    // A cell with the identifier from the reuse pool, ready to be filled; none when the pool
    // has no such cell.
    TableViewCell* dequeueReusableCell(const QString& identifier);

    QPointF contentOffset() const { return m_contentOffset; }
    // Moves the content; offsets outside the resting range are allowed here.
    void setContentOffset(QPointF offset, bool animated = false);
    QSizeF contentSize();
    // Room above and below the content (a translucent navigation bar, a tab bar). A table
    // resting at its top stays at the top of the new inset.
    int contentInsetTop() const override { return m_insetTop; }
    int contentInsetBottom() const override { return m_insetBottom; }
    void setContentInset(int top, int bottom) override;
    // The resting range of the vertical offset.
    double minimumContentOffsetY() const;
    double maximumContentOffsetY();

    // Scrolls so that the row sits at the top, middle or bottom of the viewport (None: the
    // least scrolling that shows it), within the resting range.
    void scrollToRowAtIndexPath(const IndexPath& indexPath, ScrollPosition position, bool animated);
    // In content coordinates; empty for an index path that is not in the table.
    QRectF rectForRowAtIndexPath(const IndexPath& indexPath);
    // The row at a point of the content (not over a header, footer or empty space).
    std::optional<IndexPath> indexPathForRowAtPoint(QPointF contentPoint);
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    // The cells in view, top to bottom, and their rows.
    QList<TableViewCell*> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    // The row's cell while it is in view; none otherwise.
    TableViewCell* cellForRowAtIndexPath(const IndexPath& indexPath);

    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);

    // Editing is a row showing its delete button. Rows enter it only by a drag or their
    // context menu; setEditing(false) ends it, setEditing(true) does nothing.
    bool isEditing() const { return m_deleteRow.has_value(); }
    void setEditing(bool editing, bool animated);
    std::optional<IndexPath> indexPathForEditingRow() const { return m_deleteRow; }

    // Views that scroll with the content, placed by a frame in content coordinates (a mark
    // over a row, a pull-down header above the first row); they lie over the rows. The table
    // takes ownership.
    void addContentSubview(QWidget* view, const QRectF& frame);
    void setContentSubviewFrame(QWidget* view, const QRectF& frame);
    QPointF mapFromContent(QPointF contentPoint) const;
    QPointF mapToContent(QPointF viewportPoint) const;

    // Whether a finger is dragging the content now.
    bool isDragging() const { return m_touch == Touch::Scrolling; }
    // Another recogniser took over the touch in progress (a long press): no selection and no
    // further scrolling come of it.
    void cancelTouches();

signals:
    // After every change of the content offset.
    void didScroll();
    // A drag starts scrolling the content.
    void willBeginDragging();
    // The finger lifts after a drag; contentOffset() is still where the finger left it (past
    // an end when pulled), and the table springs back into its resting range afterwards
    // (taking any inset changed by the receivers into account).
    void didEndDragging();

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Touch { None, Pending, Scrolling, Swiping, Ignored };
    struct ContentSubview {
        QPointer<QWidget> view;
        QRectF frame;
    };

    void ensureLoaded();
    void setNeedsReload();
    void layoutRows();
    void placeCell(TableViewCell* cell, const IndexPath& path);
    void recycle(TableViewCell* cell);
    void deleteRetiredCells();
    void placeSectionViews(double top, double bottom);
    void placeAccessoryViews();
    void applyOffset(QPointF offset);
    void syncScrollBar();
    double clampY(double y);
    double viewportHeight() const;
    int viewportWidth() const;
    void setPressedCell(TableViewCell* cell);

    // Touch handling and the delete action (TableViewTouch.cpp).
    void makeDeleteButton();
    QString deleteTitle(const IndexPath& path);
    bool canEditRow(const IndexPath& path);
    void revealDeleteButton(const IndexPath& path);
    void hideDeleteButton();
    void commitDelete();
    int deleteButtonWidth(const QString& title) const;

    Style m_style;
    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    double m_rowHeight = kDefaultRowHeight;
    double m_sectionHeaderHeight = 0.0;
    double m_sectionFooterHeight = 0.0;
    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
    QColor m_separatorColor = kDefaultSeparatorColor;
    double m_separatorInset = kDefaultSeparatorInset;
    QColor m_backgroundColor;
    QPointer<QWidget> m_tableHeaderView;
    QPointer<QWidget> m_tableFooterView;
    bool m_scrollEnabled = true;
    bool m_bounces = true;

    TableViewGeometry m_geometry;
    bool m_needsReload = true;
    bool m_inLayout = false;
    bool m_layoutAgain = false;
    QPointF m_contentOffset;
    int m_insetTop = 0;
    int m_insetBottom = 0;
    bool m_syncingScrollBar = false;

    std::map<IndexPath, TableViewCell*> m_visible;
    QHash<QString, std::vector<TableViewCell*>> m_reusePool;
    // Section header and footer views asked since the last reload (null when none given).
    std::map<int, QPointer<QWidget>> m_headerViews;
    std::map<int, QPointer<QWidget>> m_footerViews;
    std::vector<ContentSubview> m_contentSubviews;
    // Cells without a reuse identifier that left the view while a finger was down; the touch
    // may have started on one of them, so they are deleted when it ends.
    std::vector<QPointer<TableViewCell>> m_retired;

    std::optional<IndexPath> m_selected;

    Touch m_touch = Touch::None;
    QPointF m_pressPoint;
    QPointF m_pressOffset;
    std::optional<IndexPath> m_pressRow;
    QPointer<TableViewCell> m_pressedCell;
    double m_swipeShift = 0.0;

    Button* m_deleteButton = nullptr;
    std::optional<IndexPath> m_deleteRow;
};
