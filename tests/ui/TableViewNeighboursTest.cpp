// The table among the other pieces of the kit: gestures that take a press, the automatic
// insets of a screen, the refresh controls and a paging scroll view around it.

#include "TableViewFixture.h"

#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/LongPressGesture.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"

#include <QScrollBar>
#include <QTest>

namespace {

using TableViewNeighboursTest = TableViewFixture;

TEST_F(TableViewNeighboursTest, ARecognisedLongPressOnARowCancelsItsSelection)
{
    rows.rows = {10};
    makeTable();
    int longPresses = 0;
    auto* longPress = new LongPressGesture(table, [&] { ++longPresses; });
    longPress->setMinimumPressDuration(1.0);

    struct Case {
        double seconds;
        int longPresses;
        bool selects;
    };
    // 0.3 s is short of the 1 s minimum, so the press stays a tap that highlights and selects; at
    // 1.2 s the gesture fires and the row neither stays highlighted nor is selected on release.
    const Case cases[] = {{0.3, 0, true}, {1.2, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        longPresses = 0;
        rows.selections.clear();
        // Pressing on the label inside the cell makes the press start on a child of the row, not
        // on the table itself.
        QWidget* label = table->cellForRowAtIndexPath({0, 3})->textLabel();
        QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
        scheduler().advance(c.seconds);
        EXPECT_EQ(table->cellForRowAtIndexPath({0, 3})->isHighlighted(), c.selects);
        QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
        EXPECT_EQ(longPresses, c.longPresses);
        EXPECT_EQ(rows.selections.size(), c.selects ? 1u : 0u);
        // Deselecting puts the row back before the next case presses it again.
        table->deselectRowAtIndexPath({0, 3}, false);
    }
}

// A tab's screen whose view holds a list first.
class ListScreen : public ViewController {
public:
    // Only a reference to the rows is kept, so the FakeRows must outlive the screen.
    explicit ListScreen(FakeRows& rows) : m_rows(rows) {}
    void viewDidLoad() override
    {
        // The table exists only once the navigation controller has loaded this view, which is why
        // the test settles before reading it.
        table = new TableView(TableView::Style::Plain, view());
        table->setGeometry(0, 0, 375, 667);
        table->setDataSource(&m_rows);
        table->setDelegate(&m_rows);
    }
    TableView* table = nullptr;

private:
    FakeRows& m_rows;
};

TEST_F(TableViewNeighboursTest, AScreensAutomaticInsetsLetTheFirstRowRestUnderTheBar)
{
    rows.rows = {30};
    auto screen = std::make_shared<ListScreen>(rows);
    auto nav = std::make_shared<NavigationController>(screen);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({nav});
    window().setRootViewController(tabs);
    driver().settle();

    TableView* list = screen->table;
    // The test sets no inset: 64 at the top and 49 at the bottom come from the bars around the
    // screen, and the offset rests at -64 so row 0 starts just under the top bar.
    EXPECT_EQ(list->contentInsetTop(), 64);
    EXPECT_EQ(list->contentInsetBottom(), 49);
    EXPECT_EQ(list->contentOffset().y(), -64);
    EXPECT_EQ(list->cellForRowAtIndexPath({0, 0})->y(), 64);
    EXPECT_EQ(list->verticalScrollBar()->minimum(), -64);
    // The scroll range ends at 30 * 44 + 49 - 667 = 702, where the last row meets the tab bar.
    EXPECT_EQ(list->verticalScrollBar()->maximum(), 30 * 44 + 49 - 667);

    list->scrollToRowAtIndexPath({0, 29}, TableView::ScrollPosition::Bottom, false);
    const QRect last = list->cellForRowAtIndexPath({0, 29})->geometry();
    // The tab bar starts at 667 - 49 = 618.
    EXPECT_EQ(last.bottom() + 1, 667 - 49);  // the last row ends on the tab bar
}

TEST_F(TableViewNeighboursTest, RefreshControlsBeginFromThePullsAtTheTablesEnds)
{
    rows.rows = {40};
    makeTable();
    int loads = 0;
    int loadMores = 0;
    RefreshHeader::attach(table, [&] { ++loads; });
    LoadMoreFooter::attach(table, [&] { ++loadMores; });

    struct Case {
        const char* name;
        double offset;
        int pull;  // down is positive
        int loads;
        int loadMores;
    };
    // The last offset at which 40 rows of 44 fill the 667-point screen: 1760 - 667 = 1093.
    const double end = 40 * 44 - 667;
    // Each control starts only from a long enough pull at its own end; 30 points is too short, and
    // pulls in the middle or in the wrong direction at the end start nothing.
    const Case cases[] = {
        {"top, pulled down", 0, 150, 1, 0},
        {"top, pulled short", 0, 30, 0, 0},
        {"middle, pulled down", 500, 150, 0, 0},
        {"end, pushed up", end, -150, 0, 1},
        {"end, pulled down", end, 150, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loads = loadMores = 0;
        table->setContentOffset({0, c.offset});
        driver().drag(QPoint(187, 300), QPoint(187, 300 + c.pull));
        // Advancing the clock lets the offset settle after the release before the counts are read.
        scheduler().advance(1.0);
        EXPECT_EQ(loads, c.loads);
        EXPECT_EQ(loadMores, c.loadMores);
        // Both controls are ended so that the next case can start a fresh refresh.
        RefreshHeader::of(table)->endRefreshing();
        LoadMoreFooter::of(table)->endRefreshing();
        EXPECT_TRUE(rows.selections.empty());
    }
}

TEST_F(TableViewNeighboursTest, InAHorizontalPagerSidewaysDragsPageAndUprightOnesScroll)
{
    auto* pager = new ScrollView(page);
    pager->setGeometry(0, 0, 375, 667);
    pager->setPagingEnabled(true);
    pager->setContentSize(QSize(3 * 375, 667));
    pager->show();
    rows.rows = {50};
    table = new TableView(TableView::Style::Plain, pager->contentView());
    table->setGeometry(0, 0, 375, 667);
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    table->show();

    // A 200-point upright drag scrolls only the table.
    driver().drag(QPoint(187, 300), QPoint(187, 100));
    EXPECT_EQ(table->contentOffset().y(), 200);
    EXPECT_EQ(pager->contentOffset(), QPoint(0, 0));

    // A 250-point drag to the left moves the pager, which settles on the second page at 375 once
    // time advances.
    driver().drag(QPoint(300, 300), QPoint(50, 300));
    scheduler().advance(1.0);
    EXPECT_EQ(pager->contentOffset(), QPoint(375, 0));
    EXPECT_EQ(table->contentOffset().y(), 200);
    EXPECT_TRUE(rows.selections.empty());
    // At offset 200, the drag start at y 300 is content y 500, inside row 11 (484 to 528), so the
    // row under the finger must not stay highlighted.
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 11})->isHighlighted());
}

}  // namespace
