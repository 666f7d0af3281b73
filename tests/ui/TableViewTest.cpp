/*
 * Tests TableView driven by FakeRows. Only the cells in view are built, and cells that leave are
 * pooled per reuse identifier and handed back. Rows are laid out after table, section header and
 * footer heights, with hit-testing and scroll-to-row within the insets. Drags past the ends spring
 * back, the wheel scrolls, reloads change the data, content subviews scroll with the rows, and
 * separators and backgrounds are painted. Each test sets rows.rows before makeTable because the
 * table's first showing loads the rows.
 */
#include "TableViewFixture.h"

#include "platform/ui/Background.h"
#include "shell/widgets/ColorHelper.h"

#include <QApplication>
#include <QSignalSpy>
#include <QWheelEvent>

#include <cmath>

namespace {

using TableViewTest = TableViewFixture;

constexpr int kScreenHeight = 667;

TEST_F(TableViewTest, TenThousandRowsMakeOnlyTheCellsInView)
{
    rows.rows = {10000};
    makeTable();
    // 667 / 44 is about 15.2, so 16 rows are at least partly in view.
    const int inView = static_cast<int>(std::ceil(kScreenHeight / 44.0));  // 16, the last in part

    EXPECT_EQ(table->visibleCells().size(), inView);
    EXPECT_EQ(rows.cellsMade, inView);
    // Every row's height is asked once while loading, to build the content size of 10000 * 44 =
    // 440000.
    EXPECT_EQ(rows.heightQueries, 10000);
    EXPECT_EQ(table->contentSize().height(), 440000.0);

    // Fifty screens down: the same few cells serve every row, and no height is asked again.
    for (int screen = 1; screen <= 50; ++screen)
        table->setContentOffset({0.0, screen * double(kScreenHeight)});
    EXPECT_EQ(rows.heightQueries, 10000);
    // One extra cell is allowed for the moment a leaving row and an entering row are both in view.
    EXPECT_LE(rows.cellsMade, inView + 1);
    EXPECT_LE(liveCells(), inView + 1);

    // 33350 / 44 is about 757.95; row 757 starts at 33308, 42 above the top, and the last visible
    // row is (33350 + 667) / 44, truncated to 773.
    const double offset = 50.0 * kScreenHeight;  // 33350: row 757 starts 42 points above the top
    const auto visible = table->indexPathsForVisibleRows();
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(visible.front(), (IndexPath{0, 757}));
    EXPECT_EQ(visible.back(), (IndexPath{0, static_cast<int>((offset + kScreenHeight) / 44)}));
    TableViewCell* cell = table->cellForRowAtIndexPath({0, 757});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->textLabel()->text(), "row 0.757");
    // Cell geometry is in viewport coordinates, so a row above the top has a negative y.
    EXPECT_EQ(cell->geometry(), QRect(0, -42, 375, 44));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);  // out of view: no cell
}

TEST_F(TableViewTest, ReuseGivesBackTheCellsThatLeftTheView)
{
    rows.rows = {100};
    makeTable();
    const QList<TableViewCell*> first = table->visibleCells();  // rows 0 to 15
    ASSERT_EQ(first.size(), 16);

    // At offset 880 no row of the first screen is in view any more.
    table->setContentOffset({0.0, 20 * 44.0});  // rows 20 to 35: none of the first
    const QList<TableViewCell*> second = table->visibleCells();
    // The second screen shows the very same 16 cell objects, taken from the pool.
    EXPECT_EQ(QSet<TableViewCell*>(first.begin(), first.end()),
              QSet<TableViewCell*>(second.begin(), second.end()));
    EXPECT_EQ(rows.cellsMade, 16);
    // Each pooled cell was dequeued once and went through prepareForReuse once.
    EXPECT_EQ(rows.cellsDequeued, 16);
    for (TableViewCell* cell : second) {
        EXPECT_EQ(static_cast<CountingCell*>(cell)->reuses, 1);
        EXPECT_EQ(cell->textLabel()->text(), FakeRows::textFor(*table->indexPathForCell(cell)));
    }

    // A reload hands the cells in view back to the data source.
    table->reloadData();
    EXPECT_EQ(rows.cellsMade, 16);
    // A reload pools the 16 cells in view before asking for cells again, so all 16 come back
    // through dequeue and none is made.
    EXPECT_EQ(rows.cellsDequeued, 32);
    // The pool is kept per identifier, so another kind finds nothing.
    EXPECT_EQ(table->dequeueReusableCell("another kind"), nullptr);
}

TEST_F(TableViewTest, CellsWithoutAReuseIdentifierAreDroppedNotPooled)
{
    rows.rows = {100};
    // With no identifier FakeRows never dequeues, and makes a new cell for every row.
    rows.identifier.clear();
    makeTable();
    table->setContentOffset({0.0, 20 * 44.0});
    // Pending work is run so that dropped cells are gone before they are counted.
    drain();

    // 16 for the first screen plus 16 new ones for the second; the first 16 are not kept.
    EXPECT_EQ(rows.cellsMade, 32);
    EXPECT_EQ(liveCells(), 16);
}

// Three sections under a 30-point table header: rows 40, 50, 60, 70 high by their index,
// section headers 10, 20 and 0, footers 5, 0 and 7.5.
class MixedHeightsTest : public TableViewFixture {
protected:
    void SetUp() override
    {
        TableViewFixture::SetUp();
        rows.rows = {3, 2, 4};
        rows.rowHeight = [](const IndexPath& path) { return 40.0 + 10.0 * path.row; };
        rows.headerHeight = [](int section) { return std::vector<double>{10, 20, 0}.at(section); };
        rows.footerHeight = [](int section) { return std::vector<double>{5, 0, 7.5}.at(section); };
        // The map records the last header view handed out for each section; QPointer makes deleted
        // views read as null.
        rows.headerView = [this](int section) {
            auto* view = new QWidget;
            headers[section] = view;
            return view;
        };
        makeTable();
        auto* header = new QWidget;
        header->resize(10, 30);
        // The 30-point table header is set after loading, so it pushes every section 30 points
        // down.
        table->setTableHeaderView(header);
    }
    // The header view last given for the section.
    QWidget* headerOf(int section) const
    {
        const auto found = headers.find(section);
        return found == headers.end() ? nullptr : found->second.data();
    }
    std::map<int, QPointer<QWidget>> headers;
};

TEST_F(MixedHeightsTest, RowsLieAfterTheHeadersAndFootersBeforeThem)
{
    struct Case {
        IndexPath path;
        double top;
        double height;
    };
    // Table header 30 plus section 0 header 10 puts row 0.0 at 40; rows 40, 50 and 60 high end at
    // 190, footer 5 gives 195, header 20 gives 215 for section 1, whose rows end at 305, where
    // section 2 starts with no header.
    const Case cases[] = {
        {{0, 0}, 40, 40},  {{0, 2}, 130, 60}, {{1, 0}, 215, 40},
        {{1, 1}, 255, 50}, {{2, 0}, 305, 40}, {{2, 3}, 455, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.path);
        EXPECT_EQ(table->rectForRowAtIndexPath(c.path), QRectF(0, c.top, 375, c.height));
        TableViewCell* cell = table->cellForRowAtIndexPath(c.path);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->geometry(), QRect(0, int(c.top), 375, int(c.height)));
    }
    // Section 2's rows, 40 + 50 + 60 + 70 = 220, end at 525, and the 7.5 footer gives 532.5.
    EXPECT_EQ(table->contentSize().height(), 532.5);
    ASSERT_NE(headerOf(1), nullptr);
    // Section 1's header sits between section 0's footer end at 195 and row 1.0 at 215.
    EXPECT_EQ(headerOf(1)->geometry(), QRect(0, 195, 375, 20));
    EXPECT_EQ(headerOf(2), nullptr);  // a header of no height is never asked for

    // Scrolled by 200: section 0 has left the view, the others follow the content.
    table->setContentOffset({0, 200});
    // Content 255 minus offset 200 is 55; the header moves the same way, from 195 to -5.
    EXPECT_EQ(table->cellForRowAtIndexPath({1, 1})->geometry(), QRect(0, 55, 375, 50));
    EXPECT_EQ(headerOf(1)->geometry(), QRect(0, -5, 375, 20));
    EXPECT_FALSE(headerOf(0)->isVisible());
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), nullptr);
}

TEST_F(MixedHeightsTest, RowAtPointIsNoneOverHeadersFootersAndEmptySpace)
{
    struct Case {
        double y;
        std::optional<IndexPath> row;
    };
    // Rows end before their bottom edge: 79.9 is still row 0.0 and 80 is row 0.1. 192 lies in
    // section 0's 190 to 195 footer, 530 in the last footer and 600 past the content.
    const Case cases[] = {
        {-10, std::nullopt},     {0, std::nullopt},     // table header
        {35, std::nullopt},                             // header of section 0
        {40, IndexPath{0, 0}},   {79.9, IndexPath{0, 0}}, {80, IndexPath{0, 1}},
        {192, std::nullopt},                            // footer of section 0
        {215, IndexPath{1, 0}},  {304, IndexPath{1, 1}}, {305, IndexPath{2, 0}},
        {524, IndexPath{2, 3}},  {530, std::nullopt},   {600, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(table->indexPathForRowAtPoint({100, c.y}), c.row);
    }
}

TEST_F(TableViewTest, ScrollToRowPutsItWhereAskedWithinTheContent)
{
    rows.rows = {100};
    makeTable();
    // With insets of 64 and 49, rows are fully visible from 64 to 667 - 49 = 618.
    table->setContentInset(64, 49);  // visible band: 64 to 618
    const double resting = -64;
    // 100 * 44 + 49 - 667 = 3782, the largest offset.
    const double end = 100 * 44 + 49 - kScreenHeight;  // 3782

    struct Case {
        IndexPath path;
        TableView::ScrollPosition position;
        double from;
        double expected;
    };
    using P = TableView::ScrollPosition;
    // Row 50 spans 2200 to 2244: Top puts 2200 at 64, Middle puts 2222 at the band's centre 341,
    // Bottom puts 2244 at 618. Results outside -64 to 3782 are clamped. None leaves a row in view
    // where it is and otherwise brings it to the nearer edge.
    const Case cases[] = {
        {{0, 50}, P::Top, resting, 2200 - 64},
        {{0, 50}, P::Middle, resting, 2222 - (64 + 618) / 2.0},
        {{0, 50}, P::Bottom, resting, 2244 - 618},
        {{0, 0}, P::Bottom, 500, resting},  // would leave the content: stops at its top
        {{0, 99}, P::Top, resting, end},     // stops at its end
        {{0, 5}, P::None, resting, resting}, // already in view
        {{0, 50}, P::None, resting, 2244 - 618},
        {{0, 50}, P::None, 4000, 2200 - 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.path << " position " << int(c.position));
        table->setContentOffset({0, c.from});
        table->scrollToRowAtIndexPath(c.path, c.position, true);
        EXPECT_DOUBLE_EQ(table->contentOffset().y(), c.expected);
        EXPECT_NE(table->cellForRowAtIndexPath(c.path), nullptr);
    }
}

TEST_F(TableViewTest, InsetsMakeTheRestingRangeAndADragPastTheTopSpringsBack)
{
    rows.rows = {20};
    makeTable();
    table->setContentInset(64, 49);
    // Setting the insets moves the offset to rest at the new top.
    EXPECT_EQ(table->contentOffset().y(), -64);  // at rest at the top of the new inset
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->y(), 64);
    // 20 * 44 + 49 - 667 = 262.
    EXPECT_EQ(table->maximumContentOffsetY(), 20 * 44 + 49 - kScreenHeight);

    QSignalSpy began(table, &TableView::willBeginDragging);
    std::vector<double> releasedAt;
    QObject::connect(table, &TableView::didEndDragging, [&] { releasedAt.push_back(table->contentOffset().y()); });

    driver().drag({187, 300}, {187, 500});  // pulled down 200 points past the top
    ASSERT_EQ(releasedAt.size(), 1u);
    // Beyond the range the offset follows half the finger's travel: 200 points of drag give 100
    // past -64 at release, and then it springs back.
    EXPECT_EQ(releasedAt[0], -64 - 100);  // half the finger's way past the end
    EXPECT_EQ(table->contentOffset().y(), -64);
    EXPECT_EQ(began.count(), 1);

    driver().drag({187, 500}, {187, 300});  // pushed up 200: inside the range, it stays
    // Within the range the offset follows the finger fully: -64 + 200 = 136.
    EXPECT_EQ(table->contentOffset().y(), 136);
    driver().drag({187, 600}, {187, 200});  // 400 more: past the end, back to the end
    // 136 + 400 = 536 overshoots 262 by 274 points of finger travel, and half of that is shown at
    // release.
    EXPECT_EQ(releasedAt.back(), 262 + (536 - 262) / 2.0);
    EXPECT_EQ(table->contentOffset().y(), 262);
    EXPECT_TRUE(rows.selections.empty());

    // With scrolling off a drag neither moves the rows nor selects one.
    table->setScrollEnabled(false);
    driver().drag({187, 300}, {187, 100});
    EXPECT_EQ(table->contentOffset().y(), 262);
    EXPECT_TRUE(rows.selections.empty());
}

TEST_F(TableViewTest, WheelScrollsWithinTheRestingRange)
{
    rows.rows = {20};
    makeTable();
    const auto wheel = [&](int angle) {
        const QPointF at(100, 100);
        QWheelEvent event(at, table->viewport()->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(table->viewport(), &event);
    };
    wheel(120);
    // With no inset the top rest is 0, so scrolling up at the top stays there.
    EXPECT_EQ(table->contentOffset().y(), 0);
    wheel(-120);
    EXPECT_GT(table->contentOffset().y(), 0);
    // Twenty notches are more than the range, so the offset ends clamped at the maximum.
    for (int i = 0; i < 20; ++i)
        wheel(-120);
    EXPECT_EQ(table->contentOffset().y(), table->maximumContentOffsetY());
}

TEST_F(TableViewTest, ReloadAsksAgainAndKeepsTheOffsetInsideTheNewContent)
{
    rows.rows = {100};
    makeTable();
    table->setContentOffset({0, 2000});
    ASSERT_TRUE(driver().tap(table->cellForRowAtIndexPath({0, 50})));
    ASSERT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 50}));

    rows.rows = {10};
    table->reloadData();
    EXPECT_EQ(table->numberOfRowsInSection(0), 10);
    // The reload asks all 10 new heights on top of the first 100.
    EXPECT_EQ(rows.heightQueries, 110);
    // 10 rows of 44 are shorter than the screen, so the offset returns to the top.
    EXPECT_EQ(table->contentOffset().y(), 0);  // the short content rests at its top
    EXPECT_EQ(table->visibleCells().size(), 10);
    // The reload clears the selection.
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
}

TEST_F(TableViewTest, RowsAppearWhenTheTableFirstShowsWithoutAnExplicitReload)
{
    rows.rows = {3};
    table = new TableView(TableView::Style::Plain, page);
    table->setGeometry(page->rect());
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    // Setting the data source and delegate alone builds no cells.
    EXPECT_EQ(rows.cellsMade, 0);
    table->show();
    EXPECT_EQ(rows.cellsMade, 3);
    EXPECT_NE(driver().findByText("row 0.2"), nullptr);

    // On screen, a new default height shows at once.
    table->setDelegate(nullptr);
    table->setRowHeight(60);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->geometry(), QRect(0, 120, 375, 60));
}

TEST_F(TableViewTest, ContentSubviewsScrollWithTheRowsAndStayOverThem)
{
    rows.rows = {50};
    makeTable();
    auto* mark = new QWidget;
    // The frame is given in content coordinates; 16 + 88 = 104, and the 11.5 height rounds to 12.
    table->addContentSubview(mark, QRectF(329, 16 + 44 * 2, 16, 11.5));
    EXPECT_EQ(mark->geometry(), QRect(329, 104, 16, 12));

    table->setContentOffset({0, 50});
    EXPECT_EQ(mark->geometry().topLeft(), QPoint(329, 54));
    // At its centre the mark is the topmost child, so it lies over the cells.
    EXPECT_EQ(table->viewport()->childAt(mark->geometry().center()), mark);

    table->setContentSubviewFrame(mark, QRectF(329, 16 + 44 * 5, 16, 11.5));
    // The new content y 236 less the offset 50.
    EXPECT_EQ(mark->y(), 16 + 44 * 5 - 50);
}

TEST_F(TableViewTest, PlainTableLinesItsRowsAndEmptyRowsUntilAFooterViewEndsIt)
{
    rows.rows = {3};
    makeTable();
    const QColor white(Qt::white);
    const QColor line = TableView::kDefaultSeparatorColor;
    const auto pixel = [&](int x, int y) { return table->viewport()->grab().toImage().pixelColor(x, y); };
    const int inset = int(TableView::kDefaultSeparatorInset);
    // The last pixel of the first empty row below the three real ones: 4 * 44 - 1 = 175.
    const int emptyRowLine = 3 * 44 + 44 - 1;

    // The last pixel of every row, from the inset to the right edge.
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const int y = row * 44 + 43;
        // The line starts at the inset and is one pixel high, so the pixel before the inset and
        // the one above the line are white.
        EXPECT_EQ(pixel(inset - 1, y), white);
        EXPECT_EQ(pixel(inset, y), line);
        EXPECT_EQ(pixel(374, y), line);
        EXPECT_EQ(pixel(200, y - 1), white);
    }
    EXPECT_EQ(pixel(200, emptyRowLine), line);

    // A footer view with no size adds no height but ends the table, which removes the lines under
    // the last row and under the empty rows.
    table->setTableFooterView(new QWidget);  // made without a size: empty
    EXPECT_EQ(table->contentSize().height(), 3 * 44);
    EXPECT_EQ(pixel(200, 43), line);
    EXPECT_EQ(pixel(200, 87), line);
    EXPECT_EQ(pixel(200, 131), white) << "no line under the last row";
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->hasSeparator());
    EXPECT_EQ(pixel(200, emptyRowLine), white);

    // With no separator style, no line is drawn under any row and no cell reports one.
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    EXPECT_EQ(pixel(200, 43), white);
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0})->hasSeparator());
}

TEST_F(TableViewTest, ALineFilledOnARowPaintsItsOwnColour)
{
    // A view filled with a colour inside the rows' viewport, made each way the screens make
    // lines and bars.
    rows.rows = {2};
    makeTable();
    table->setBackgroundColor(QColor(0xf5, 0xf5, 0xf5));
    QWidget* content = table->cellForRowAtIndexPath({0, 0})->contentView();
    const QColor colour(0xe2, 0xe2, 0xe2);
    auto* filled = new QWidget(content);
    filled->setGeometry(0, 10, 375, 1);
    fillBackground(filled, colour);
    filled->show();
    // A half-point line at 20.5 still covers pixel row 20.
    colouredView(content, QRectF(0, 20.5, 375, 0.5), colour);
    colouredView(table->viewport(), QRectF(0, 30, 375, 1), colour);

    const QImage image = table->viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(200, 10), colour);
    EXPECT_EQ(image.pixelColor(200, 20), colour);
    EXPECT_EQ(image.pixelColor(200, 30), colour);
    // The cell keeps its white background above the lines, even though the table's background is
    // set to a grey.
    EXPECT_EQ(image.pixelColor(200, 5), QColor(Qt::white)) << "the row itself stays white";
}

TEST_F(TableViewTest, GroupedTableShowsItsBackgroundAroundSections)
{
    rows.rows = {1, 2};
    makeTable(TableView::Style::Grouped);
    const QImage image = table->viewport()->grab().toImage();
    const int firstRowTop = static_cast<int>(table->rectForRowAtIndexPath({0, 0}).top());
    // The row's top is positive only if a default section header comes before it, and half of it
    // lies in that grey gap.
    ASSERT_GT(firstRowTop, 0);  // a grouped table has section headers by default

    EXPECT_EQ(image.pixelColor(200, firstRowTop / 2), TableView::kGroupedBackground);
    EXPECT_EQ(image.pixelColor(200, firstRowTop + 10), QColor(Qt::white));

    // Each section between lines across the whole width; its rows apart by inset ones.
    const QColor line = TableView::kDefaultSeparatorColor;
    for (int section = 0; section < 2; ++section) {
        SCOPED_TRACE(section);
        const int top = int(table->rectForRowAtIndexPath({section, 0}).top());
        const int bottom = int(table->rectForRowAtIndexPath({section, rows.rows[section] - 1}).bottom());
        // A full-width line sits just above each section's first row, and another on the last
        // pixel of its last row, reaching both edges.
        EXPECT_EQ(image.pixelColor(0, top - 1), line);
        EXPECT_EQ(image.pixelColor(0, top), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(0, bottom - 1), line);
        EXPECT_EQ(image.pixelColor(374, bottom - 1), line);
    }
    // The last pixel of section 1's first row carries the line between its two rows.
    const int between = int(table->rectForRowAtIndexPath({1, 0}).bottom()) - 1;
    // That line between rows starts at x 15, so pixel 14 stays white.
    EXPECT_EQ(image.pixelColor(14, between), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(15, between), line);
}

}  // namespace
