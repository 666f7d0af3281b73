/*
 * Tests the pull-to-refresh header and the load-more footer attached to a scroll view. It covers
 * how a pull or a direct beginRefreshing starts each control's action, how the busy state steps
 * frames on the test scheduler and ends, and where the controls sit and what text they show. The
 * fixture builds a 2000-point list filling the window and counts action calls in loads and
 * loadMores. A control ignores a begin while it is still refreshing, so tests end each control
 * before the next case.
 */
#include "platform/ui/Label.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/ScrollView.h"
#include "support/UiTest.h"

#include <QDateTime>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>

namespace {

// The window size in points; the list fills it, so it scrolls through 2000 - 667 = 1333 points.
constexpr int W = 375;
constexpr int H = 667;

// A list 2000 points long filling the window, with a refresh header and a load-more footer
// that count how often they ask for data.
class RefreshControlTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        page = newPage();
        list = new ScrollView(page);
        list->setGeometry(0, 0, W, H);
        list->setContentSize(QSize(W, 2000));
        auto* first = new Label("第一行", list->contentView());
        first->setGeometry(0, 0, W, 44);
        list->show();
        header = RefreshHeader::attach(list, [this] { ++loads; });
        footer = LoadMoreFooter::attach(list, [this] { ++loadMores; });
    }

    QWidget* page = nullptr;
    ScrollView* list = nullptr;
    RefreshHeader* header = nullptr;
    LoadMoreFooter* footer = nullptr;
    int loads = 0;
    int loadMores = 0;
};

TEST_F(RefreshControlTest, BeginsOnlyOncePlaysTheFramesWhileBusyAndEnds)
{
    struct Control {
        const char* name;
        RefreshControl* control;
        // A reference to the fixture's counter, so each read sees calls made after the table was
        // built.
        const int& calls;
        std::function<bool()> pulled;
    };
    const Control controls[] = {
        {"header", header, loads, [this] { return header->simulatePullDown(); }},
        {"footer", footer, loadMores, [this] { return footer->simulatePullToBottom(); }},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        // Tasks already pending before the control begins; after it ends the count must return to
        // this value, which shows its frame timer was removed.
        const std::size_t idleTasks = scheduler().pendingCount();
        RefreshControl* control = c.control;

        control->beginRefreshing();
        control->beginRefreshing();  // busy already: nothing
        EXPECT_FALSE(c.pulled());
        EXPECT_EQ(c.calls, 1);
        EXPECT_TRUE(control->isRefreshing());
        EXPECT_TRUE(control->isVisible());

        EXPECT_EQ(control->currentFrame(), 0);
        // Frames count whole intervals: after 3.5 intervals the frame is 3. Thirty more intervals
        // make a full turn of the 30 frames, so 33.5 intervals land on frame 3 again.
        scheduler().advance(RefreshControl::kFrameInterval * 3.5);
        EXPECT_EQ(control->currentFrame(), 3);
        scheduler().advance(RefreshControl::kFrameInterval * 30);  // a whole turn
        EXPECT_EQ(control->currentFrame(), 3);

        control->endRefreshing();
        EXPECT_FALSE(control->isRefreshing());
        EXPECT_FALSE(control->isVisible());
        EXPECT_EQ(scheduler().pendingCount(), idleTasks);  // the frames stopped
        control->endRefreshing();                          // not busy: nothing
        EXPECT_EQ(control->currentFrame(), 0);

        EXPECT_TRUE(c.pulled());  // pulled again: the action once more
        EXPECT_EQ(c.calls, 2);
        EXPECT_TRUE(control->isRefreshing());
        control->endRefreshing();
    }
}

TEST_F(RefreshControlTest, TheActionMayEndTheRefreshAtOnce)
{
    header = RefreshHeader::attach(list, [this] {
        ++loads;
        header->endRefreshing();
    });
    // Attaching again replaces the control that of(list) returns with the new one.
    EXPECT_EQ(RefreshHeader::of(list), header);
    EXPECT_TRUE(header->simulatePullDown());
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(header->isRefreshing());
    EXPECT_FALSE(header->isVisible());
}

TEST_F(RefreshControlTest, TheFramesAreTheThirtyRefreshImages)
{
    const QList<QPixmap> frames = RefreshControl::frames();
    ASSERT_EQ(frames.size(), 30);
    for (const QPixmap& frame : frames) {
        EXPECT_FALSE(frame.isNull());
        EXPECT_EQ(frame.deviceIndependentSize().toSize(), QSize(30, 30));
    }
    // The first two frames must differ, so the animation visibly turns.
    EXPECT_NE(frames[0].toImage(), frames[1].toImage());
}

// A finger pulls a list; which control begins depends on where the list was scrolled to.
// The same for our scroll view and for any other scroll area.
TEST_F(RefreshControlTest, APullBeginsOnlyFromTheEdgeAndPastTheControlsHeight)
{
    auto* other = new QScrollArea(page);
    other->setGeometry(0, 0, W, H);
    auto* tall = new QWidget;
    tall->resize(W, 2000);
    other->setWidget(tall);
    other->hide();
    int otherLoads = 0;
    int otherMores = 0;
    RefreshHeader::attach(other, [&] { ++otherLoads; });
    LoadMoreFooter::attach(other, [&] { ++otherMores; });

    enum Where { Top, Middle, Bottom };
    struct Case {
        Where where;
        int pull;  // points; down is positive
        int loads;
        int loadMores;
    };
    // A pull of 100 points goes past each control's height and a pull of 30 does not. Only a pull
    // away from the edge the list rests on counts: down at the top, up at the bottom.
    const Case cases[] = {
        {Top, 100, 1, 0},   {Top, 30, 0, 0},     {Top, -100, 0, 0},  {Middle, 100, 0, 0},
        {Middle, -100, 0, 0}, {Bottom, -100, 0, 1}, {Bottom, -30, 0, 0}, {Bottom, 100, 0, 0},
    };
    // Each area is tested in turn with the other hidden, so the drag at (187, 300) lands on the
    // visible one.
    for (QAbstractScrollArea* area : {static_cast<QAbstractScrollArea*>(list), static_cast<QAbstractScrollArea*>(other)}) {
        for (QAbstractScrollArea* a : {static_cast<QAbstractScrollArea*>(list), static_cast<QAbstractScrollArea*>(other)})
            a->setVisible(a == area);
        int& headerCalls = area == list ? loads : otherLoads;
        int& footerCalls = area == list ? loadMores : otherMores;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (area == list ? "scroll view" : "scroll area") << ", at "
                                            << c.where << ", pull " << c.pull);
            QScrollBar* bar = area->verticalScrollBar();
            // Middle is half the scroll bar's maximum, away from both edges, so neither control
            // may begin there.
            bar->setValue(c.where == Top ? bar->minimum() : c.where == Bottom ? bar->maximum() : bar->maximum() / 2);
            // These are references to the counters of the area under test, cleared for each case.
            headerCalls = footerCalls = 0;

            driver().drag(QPoint(W / 2, 300), QPoint(W / 2, 300 + c.pull));
            scheduler().advance(1.0);

            EXPECT_EQ(headerCalls, c.loads);
            EXPECT_EQ(footerCalls, c.loadMores);
            // Ending both controls after each case returns them to idle; a control still
            // refreshing would ignore the next case's begin.
            RefreshHeader::of(area)->endRefreshing();
            LoadMoreFooter::of(area)->endRefreshing();
        }
    }
}

TEST_F(RefreshControlTest, WhilePulledTheHeaderShowsAndGoesAgainIfLetGoShort)
{
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, QPoint(100, 200));
    // A 30-point pull shows the header while it is still Idle. Moving past kHeight + 5 makes it
    // Pulling. Letting go after moving back to 20 points hides it without running the action.
    QTest::mouseMove(list->viewport(), QPoint(100, 230));
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(header->state(), RefreshControl::State::Idle);
    QTest::mouseMove(list->viewport(), QPoint(100, 200 + RefreshHeader::kHeight + 5));
    EXPECT_EQ(header->state(), RefreshControl::State::Pulling);
    QTest::mouseMove(list->viewport(), QPoint(100, 220));  // back up before letting go
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, QPoint(100, 220));
    EXPECT_FALSE(header->isVisible());
    EXPECT_EQ(loads, 0);
}

TEST_F(RefreshControlTest, LabelsShowOrHideAsTheOwnerSays)
{
    // A fixed clock makes the last-updated text predictable; it shows this time's hour and minute.
    clock().set(QDateTime(QDate(2024, 5, 6), QTime(9, 41)).toSecsSinceEpoch());

    header->beginRefreshing();
    EXPECT_EQ(header->stateText(), "正在刷新…");
    EXPECT_NE(driver().findByText("正在刷新…"), nullptr);
    EXPECT_NE(driver().findByText("尚未更新"), nullptr);
    EXPECT_EQ(driver().cutTexts(), QStringList{});
    header->endRefreshing();
    EXPECT_EQ(header->lastUpdatedText(), "上次更新 09:41");

    // With both labels hidden, the header still shows while refreshing, but neither text is found
    // on screen.
    header->setStateHidden(true);
    header->setLastUpdatedTimeHidden(true);
    header->beginRefreshing();
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(driver().findByText("正在刷新…"), nullptr);
    EXPECT_EQ(driver().findByText("上次更新 09:41"), nullptr);

    footer->beginRefreshing();
    EXPECT_EQ(footer->titleText(), "正在加载…");
    footer->endRefreshing();
    footer->setRefreshingTitleHidden(true);
    footer->beginRefreshing();
    EXPECT_EQ(footer->titleText(), "");
    EXPECT_EQ(driver().findByText("正在加载…"), nullptr);
    footer->endRefreshing();

    // Before it loads the footer shows its idle title while pulled; a blank one shows nothing.
    const int before = loadMores;
    // 2000 - 667 = 1333 is the bottom of the list, so the 20-point upward drag below pulls the
    // footer.
    list->setContentOffset(QPoint(0, 2000 - H));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, QPoint(100, 400));
    QTest::mouseMove(list->viewport(), QPoint(100, 380));
    EXPECT_TRUE(footer->isVisible());
    EXPECT_EQ(footer->titleText(), "上拉加载更多");
    EXPECT_EQ(driver().cutTexts(), QStringList{});
    // A title of only spaces counts as blank, so titleText is empty.
    footer->setIdleTitle(" ");
    EXPECT_EQ(footer->titleText(), "");
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, QPoint(100, 380));
    EXPECT_EQ(loadMores, before);  // not pulled far enough
}

TEST_F(RefreshControlTest, TheControlsLieWithinTheListsInsets)
{
    list->setContentInset(64, 49);
    // The top inset lets the list rest 64 points above its content.
    EXPECT_EQ(list->contentOffset(), QPoint(0, -64));
    header->beginRefreshing();
    footer->beginRefreshing();
    EXPECT_EQ(header->geometry(), QRect(0, 64, W, RefreshHeader::kHeight));
    // The footer sits above the 49-point bottom inset: its top is 667 - 49 - kHeight = 618 -
    // kHeight.
    EXPECT_EQ(footer->geometry(), QRect(0, H - 49 - LoadMoreFooter::kHeight, W, LoadMoreFooter::kHeight));
}

}  // namespace
