/*
 * Drives a TableView through simulated taps, drags, context menus and cancelled presses, and
 * checks what reaches the row data source that the fixture keeps in rows. Each test first fills
 * rows with row counts, header heights, editability and callbacks; makeTable then builds the
 * table. The test acts through driver() and reads back rows.selections, rows.deletions and the
 * table's own state. Swipe-to-delete and the context menu share one editing row, which a tap
 * elsewhere or setEditing(false, …) puts away.
 */
#include "TableViewFixture.h"

#include "platform/ui/Button.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>

namespace {

class TableViewTouchTest : public TableViewFixture {
protected:
    QWidget* deleteButton() { return driver().findByName("tableDeleteButton"); }
    // The event goes straight to the row's text label at its centre, and the global position is
    // mapped from that same point. The row must be visible, because the cell pointer is used
    // without a check.
    void contextMenuOn(const IndexPath& path)
    {
        // Delivered to what lies under the pointer, as a right click would be.
        QWidget* target = table->cellForRowAtIndexPath(path)->textLabel();
        const QPoint local = target->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, local, target->mapToGlobal(local));
        QApplication::sendEvent(target, &event);
    }
};

TEST_F(TableViewTouchTest, TapSelectsTheRowUnderTheFingerAndTellsTheDelegate)
{
    rows.rows = {50};
    makeTable();
    // The table is scrolled before the taps, so rows 10 and 12 are selected while the content
    // offset is not zero.
    table->setContentOffset({0, 100});

    ASSERT_TRUE(driver().tap(table->cellForRowAtIndexPath({0, 10})));
    EXPECT_EQ(rows.selections, (std::vector<IndexPath>{{0, 10}}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 10}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 10})->isSelected());

    // A second tap moves the single selection. The delegate hears of row 12, and row 10's cell
    // loses its selected state.
    ASSERT_TRUE(driver().tap(table->cellForRowAtIndexPath({0, 12})));
    EXPECT_EQ(rows.selections.back(), (IndexPath{0, 12}));
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 10})->isSelected());

    // The selection belongs to the row, not to the cell that showed it.
    table->setContentOffset({0, 3000});
    // Scrolling far away reuses the cells, and none of them may carry the selection. Scrolling
    // back must restore it on whichever cell now shows row 12.
    for (TableViewCell* cell : table->visibleCells())
        EXPECT_FALSE(cell->isSelected());
    table->setContentOffset({0, 100});
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 12})->isSelected());

    // Deselecting from code clears both the stored selected path and the cell's selected state.
    table->deselectRowAtIndexPath({0, 12}, true);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 12})->isSelected());
}

TEST_F(TableViewTouchTest, TapsBesideTheRowsOrEndingOnAnotherRowSelectNothing)
{
    rows.rows = {2};
    // A 30-high header covers y 0 to 30, so y 15 hits the header. The two rows end well before y
    // 300.
    rows.headerHeight = [](int) { return 30.0; };
    makeTable();

    driver().tapAt(QPoint(100, 15));   // the section header
    driver().tapAt(QPoint(100, 300));  // below the rows
    EXPECT_TRUE(rows.selections.empty());
    // Neither tap may leave the table thinking a drag is under way.
    EXPECT_FALSE(table->isDragging());
}

TEST_F(TableViewTouchTest, SelectingCanReloadTheTable)
{
    rows.rows = {5};
    // The selection callback cuts the table to three rows and reloads it, so the table must
    // survive its cells being replaced while it is still handling the tap.
    rows.onSelect = [this](TableView& tableView, const IndexPath&) {
        rows.rows = {3};
        tableView.reloadData();
    };
    makeTable();
    ASSERT_TRUE(driver().tap(table->cellForRowAtIndexPath({0, 4})));
    // drain runs pending events, so any work deferred past the reload has happened before the
    // checks.
    drain();
    EXPECT_EQ(rows.selections, (std::vector<IndexPath>{{0, 4}}));
    EXPECT_EQ(table->visibleCells().size(), 3);
    // Row 4 no longer exists after the reload, so no label may still show its text.
    EXPECT_EQ(driver().findByText("row 0.4"), nullptr);
}

TEST_F(TableViewTouchTest, LeftwardDragRevealsDeleteAndItsTapReachesTheDataSource)
{
    rows.rows = {10};
    rows.editable = [](const IndexPath& path) { return path.row != 3; };
    // Deleting drops one row and reloads, so the count goes from 10 to 9 and the reload must also
    // end editing.
    rows.onDelete = [this](TableView& tableView, const IndexPath&) {
        --rows.rows[0];
        tableView.reloadData();
    };
    makeTable();

    const QPoint row2 = rowCentre({0, 2});
    // The drag starts 100 points right of row 2's centre and ends 50 points left of it, which is
    // 150 points leftward.
    driver().drag(row2 + QPoint(100, 0), row2 - QPoint(50, 0));
    ASSERT_NE(driver().findByText("删除"), nullptr);
    EXPECT_EQ(table->indexPathForEditingRow(), (IndexPath{0, 2}));
    // While the button is revealed, the cell slides left by exactly the button's width. The button
    // sits flush with the viewport's right edge, and its top matches row 2, two 44-high rows down.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->x(), -deleteButton()->width());
    EXPECT_EQ(deleteButton()->geometry().right(), table->viewport()->width() - 1);
    EXPECT_EQ(deleteButton()->geometry().top(), 2 * 44);

    // This title is what appears when no deleteTitle is set.
    EXPECT_TRUE(driver().tapText("删除"));
    drain();
    EXPECT_EQ(rows.deletions, (std::vector<IndexPath>{{0, 2}}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 9);
    EXPECT_FALSE(table->isEditing());
    EXPECT_EQ(driver().findByText("删除"), nullptr);
    // Tapping the button must not also count as a tap that selects the row.
    EXPECT_TRUE(rows.selections.empty());
}

TEST_F(TableViewTouchTest, OnlyALongEnoughLeftwardDragOnAnEditableRowReveals)
{
    struct Case {
        int row;
        int dx;
        bool revealed;
    };
    const Case cases[] = {
        {2, -150, true},
        {2, -20, false},  // less than half the button: it closes again
        {2, 150, false},  // rightward
        {3, -150, false}, // a row that cannot be edited
    };
    rows.rows = {10};
    rows.editable = [](const IndexPath& path) { return path.row != 3; };
    makeTable();
    // Each case first ends editing without animation, then drags from the row's centre by dx. Only
    // a long leftward drag on an editable row may reveal the button.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "row " << c.row << " dx " << c.dx);
        table->setEditing(false, false);
        const QPoint centre = rowCentre({0, c.row});
        driver().drag(centre, centre + QPoint(c.dx, 0));
        EXPECT_EQ(table->isEditing(), c.revealed);
        EXPECT_EQ(driver().findByText("删除") != nullptr, c.revealed);
        // A horizontal drag must never scroll the table vertically.
        EXPECT_EQ(table->contentOffset().y(), 0);
    }
    EXPECT_TRUE(rows.selections.empty());
    EXPECT_TRUE(rows.deletions.empty());
}

TEST_F(TableViewTouchTest, ContextMenuOffersDeleteAndAnyOtherTapPutsItAway)
{
    rows.rows = {10};
    rows.editable = [](const IndexPath&) { return true; };
    rows.deleteTitle = QStringLiteral("移除");
    makeTable();

    contextMenuOn({0, 4});
    EXPECT_EQ(table->indexPathForEditingRow(), (IndexPath{0, 4}));
    ASSERT_NE(driver().findByText("移除"), nullptr);

    // A tap on another row only puts the button away.
    ASSERT_TRUE(driver().tap(table->cellForRowAtIndexPath({0, 6})));
    EXPECT_FALSE(table->isEditing());
    EXPECT_EQ(driver().findByText("移除"), nullptr);
    EXPECT_TRUE(rows.selections.empty());
    EXPECT_TRUE(rows.deletions.empty());

    // Ending editing from the code does the same; the next menu works again.
    contextMenuOn({0, 1});
    table->setEditing(false, true);
    EXPECT_EQ(driver().findByText("移除"), nullptr);
    contextMenuOn({0, 7});
    // The third menu's button deletes row 7, so the earlier closes left no stale editing row
    // behind.
    EXPECT_TRUE(driver().tapText("移除"));
    EXPECT_EQ(rows.deletions, (std::vector<IndexPath>{{0, 7}}));
}

TEST_F(TableViewTouchTest, ContextMenuOnARowThatCannotBeEditedOffersNothing)
{
    // No editable callback is set, so no row can be edited.
    rows.rows = {5};
    makeTable();
    contextMenuOn({0, 1});
    EXPECT_FALSE(table->isEditing());
    EXPECT_EQ(driver().findByText("删除"), nullptr);
}

TEST_F(TableViewTouchTest, CancelledTouchNeitherSelectsNorKeepsScrolling)
{
    rows.rows = {50};
    makeTable();
    QWidget* target = table->cellForRowAtIndexPath({0, 3})->textLabel();
    const QPoint at = target->rect().center();

    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isHighlighted());
    table->cancelTouches();  // a long press took the touch
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 3})->isHighlighted());
    // After the cancel, a 100-point upward move and release must neither scroll the table nor
    // select a row.
    QTest::mouseMove(target, at - QPoint(0, 100));
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, at - QPoint(0, 100));
    EXPECT_TRUE(rows.selections.empty());
    EXPECT_EQ(table->contentOffset().y(), 0);
}

TEST_F(TableViewTouchTest, ADragGoesOnWhenThePressedCellLeavesTheView)
{
    // Cells without a reuse identifier are dropped when they leave the view; the one under
    // the finger must outlive the drag.
    rows.rows = {50};
    rows.identifier.clear();
    makeTable();
    QWidget* target = table->cellForRowAtIndexPath({0, 2})->textLabel();
    const QPoint start = rowCentre({0, 2});
    // Every event goes to the widget pressed, at the finger's place in its coordinates.
    const auto local = [&](int dy) { return target->mapFrom(&window(), start - QPoint(0, dy)); };

    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, local(0));
    QTest::mouseMove(target, local(250));
    // After a 250-point move the pressed row has scrolled out and the table has no cell for it.
    // The pressed widget must still receive the rest of the events.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), nullptr);
    drain();
    QTest::mouseMove(target, local(500));
    QTest::mouseMove(target, local(600));
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, local(600));
    drain();

    // The content offset follows the finger's full 600-point travel.
    EXPECT_EQ(table->contentOffset().y(), 600);
    // Once the drag ends, the cell that was kept alive must be dropped too, leaving only the
    // visible cells.
    EXPECT_EQ(liveCells(), table->visibleCells().size());
    EXPECT_TRUE(rows.selections.empty());
}

}  // namespace
