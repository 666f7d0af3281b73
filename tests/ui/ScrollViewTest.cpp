/*
 * Checks the paging ScrollView, the PageControl dots and the Animation helper, all driven by the
 * test scheduler's virtual clock. The fixture builds a three-page pager the size of the window.
 * Its end-of-deceleration callback counts each rest and moves the dots to the page under the
 * offset. Drags from driver() start a settle animation that only finishes once the scheduler has
 * advanced by ScrollView::kAnimationDuration. The callback fires for a drag that comes to rest,
 * not for offsets set by code.
 */
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGesture.h"
#include "support/UiTest.h"

#include <QScrollBar>

namespace {

constexpr int W = 375;
constexpr int H = 667;

// A pager of three pages the size of the window, each with its name on it, and page dots at
// the bottom that follow the page once a swipe comes to rest.
class ScrollViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        page = newPage();
        pager = new ScrollView(page);
        pager->setGeometry(0, 0, W, H);
        pager->setContentSize(QSize(3 * W, H));
        pager->setPagingEnabled(true);
        // Without bouncing, a drag past the first or last page cannot pull the content beyond its
        // edges.
        pager->setBounces(false);
        for (int i = 0; i < 3; ++i) {
            auto* label = new Label(QString("页%1").arg(i), pager->contentView());
            label->setGeometry(i * W, 0, W, H);
            labels << label;
        }
        dots = new PageControl(page);
        dots->setGeometry(0, H - 50, W, 50);
        dots->setNumberOfPages(3);
        pager->setDidEndDecelerating([this] {
            ++rests;
            // The page index is the offset divided by the page width, for example 750 / 375 = 2.
            dots->setCurrentPage(pager->contentOffset().x() / pager->width());
        });
        pager->show();
        dots->show();
        // The dots are raised above the pager, so they are what lies under a point at the bottom
        // of the window.
        dots->raise();
    }

    // A finger drag across the middle of the screen; positive moves the finger to the left.
    void swipe(int by) { driver().drag(QPoint(W / 2 + by / 2, 300), QPoint(W / 2 - by / 2, 300)); }
    // Where page i's left edge shows in the window.
    int shownAt(int i) const { return labels[i]->mapTo(page, QPoint(0, 0)).x(); }

    QWidget* page = nullptr;
    ScrollView* pager = nullptr;
    PageControl* dots = nullptr;
    QList<Label*> labels;
    int rests = 0;
};

TEST_F(ScrollViewTest, ASwipeSettlesOnAWholePageAndCallsBackOnceAtRest)
{
    struct Case {
        int fromPage;
        int swipe;  // points, the finger to the left
        int page;
    };
    // The cut-off is a third of a page, W / 3 = 125. Drags of 140 turn the page and drags of 100
    // or 60 fall back. Drags past either end stay on the end page.
    const Case cases[] = {
        {0, W / 2, 1},  // halfway: on to the next page
        {0, 140, 1},    // past a third
        {0, 100, 0},    // short of a third: back
        {1, -140, 0},   // backwards past a third
        {1, -60, 1},    // backwards, short: stays
        {2, 200, 2},    // past the last page: no further
        {0, -200, 0},   // before the first page: no further
        {1, W - 10, 2},    // nearly a whole page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from page " << c.fromPage << ", swipe " << c.swipe);
        // Offsets set by code do not fire the callback, so rests starts from 0 for every case.
        pager->setContentOffset(QPoint(c.fromPage * W, 0));
        dots->setCurrentPage(c.fromPage);
        rests = 0;

        swipe(c.swipe);
        // One full animation duration is enough for any settle to finish.
        scheduler().advance(ScrollView::kAnimationDuration);

        EXPECT_EQ(pager->contentOffset(), QPoint(c.page * W, 0));
        EXPECT_EQ(shownAt(c.page), 0);
        EXPECT_EQ(rests, 1);
        EXPECT_EQ(dots->currentPage(), c.page);
        EXPECT_FALSE(pager->isAnimating());
        // Another second passes with no further callback, so each swipe reports its rest exactly
        // once.
        scheduler().advance(1.0);
        EXPECT_EQ(rests, 1);
    }
}

TEST_F(ScrollViewTest, SettlingTakesItsTimeAndTheCallbackWaitsForTheEnd)
{
    swipe(W / 2);
    // On release the content follows the finger, 187 points in, which is past a third of a page
    // but short of the next page.
    const int released = pager->contentOffset().x();
    EXPECT_GT(released, W / 3);
    EXPECT_LT(released, W);
    EXPECT_EQ(rests, 0);

    scheduler().advance(ScrollView::kAnimationDuration / 2);
    EXPECT_GT(pager->contentOffset().x(), released);
    EXPECT_LT(pager->contentOffset().x(), W);
    EXPECT_EQ(rests, 0);

    scheduler().advance(ScrollView::kAnimationDuration / 2);
    EXPECT_EQ(pager->contentOffset().x(), W);
    EXPECT_EQ(rests, 1);
}

TEST_F(ScrollViewTest, SettingTheOffsetLandsOnThePageAnimatedOrNotWithoutTheCallback)
{
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        pager->setContentOffset(QPoint(0, 0));
        pager->setContentOffset(QPoint(2 * W, 0), animated);
        if (animated) {
            // An animated change leaves the offset untouched until the scheduler advances.
            EXPECT_EQ(pager->contentOffset(), QPoint(0, 0));
            scheduler().advance(ScrollView::kAnimationDuration / 2);
            EXPECT_GT(pager->contentOffset().x(), 0);
            EXPECT_LT(pager->contentOffset().x(), 2 * W);
            scheduler().advance(ScrollView::kAnimationDuration / 2);
        }
        EXPECT_EQ(pager->contentOffset(), QPoint(2 * W, 0));
        EXPECT_EQ(shownAt(2), 0);
        // The horizontal scroll bar is kept in step with the content offset.
        EXPECT_EQ(pager->horizontalScrollBar()->value(), 2 * W);
        EXPECT_EQ(rests, 0);
    }
    // A new offset stops a glide on its way.
    pager->setContentOffset(QPoint(0, 0), true);
    // Setting the offset without animation during a glide cancels the glide, so the old target
    // never takes over again.
    pager->setContentOffset(QPoint(W, 0));
    scheduler().advance(1.0);
    EXPECT_EQ(pager->contentOffset(), QPoint(W, 0));
}

TEST_F(ScrollViewTest, ADragGoesToTheInnerViewThatScrollsItsWay)
{
    auto* list = new ScrollView(pager->contentView());
    list->setGeometry(0, 0, W, H);
    list->setContentSize(QSize(W, 2000));
    auto* row = new Label("第一行", list->contentView());
    row->setGeometry(0, 0, W, 44);
    list->show();

    // The list lies over page 0 of the pager. A vertical drag of 300 scrolls only the list.
    driver().drag(QPoint(200, 500), QPoint(200, 200));  // up: the list scrolls
    scheduler().advance(1.0);
    EXPECT_EQ(list->contentOffset(), QPoint(0, 300));
    EXPECT_EQ(row->mapTo(page, QPoint(0, 0)).y(), -300);
    EXPECT_EQ(pager->contentOffset(), QPoint(0, 0));
    EXPECT_EQ(rests, 0);

    // A sideways drag over the same list goes to the pager, and the list keeps its 300 offset.
    swipe(W / 2);  // sideways over the list: the pager pages
    scheduler().advance(1.0);
    EXPECT_EQ(pager->contentOffset(), QPoint(W, 0));
    EXPECT_EQ(list->contentOffset(), QPoint(0, 300));
    EXPECT_EQ(rests, 1);
}

TEST_F(ScrollViewTest, AButtonOnAPageTakesTapsButNotTheSwipesThatStartOnIt)
{
    auto* button = new Button(Button::Kind::System, pager->contentView());
    button->setTitle("保存");
    button->setGeometry(100, 280, 175, 44);
    button->show();
    int taps = 0;
    button->setAction([&] { ++taps; });

    // A tap on the button reaches its action even though the button lies inside the pager's
    // content.
    EXPECT_TRUE(driver().tap(button));
    EXPECT_EQ(taps, 1);

    swipe(W / 2);  // starts on the button
    scheduler().advance(1.0);
    EXPECT_EQ(pager->contentOffset(), QPoint(W, 0));
    EXPECT_EQ(taps, 1);
    // The drag across the button leaves it not pressed, and its action does not run.
    EXPECT_FALSE(button->isDown());
}

TEST_F(ScrollViewTest, DotsShowThePagesWithTheCurrentOneLit)
{
    const auto colourAt = [&](int dot) {
        // Each call grabs the page again, so the colour reflects the dots after the latest page
        // change.
        const QImage image = page->grab().toImage();
        return image.pixelColor(dots->mapTo(page, dots->dotRect(dot).center()));
    };
    // A black pager makes unlit dots differ from the white of the lit one.
    pager->setBackgroundColor(Qt::black);
    EXPECT_EQ(colourAt(0), QColor(Qt::white));
    EXPECT_NE(colourAt(1), QColor(Qt::white));

    swipe(W / 2);
    scheduler().advance(1.0);
    EXPECT_EQ(dots->currentPage(), 1);
    EXPECT_NE(colourAt(0), QColor(Qt::white));
    EXPECT_EQ(colourAt(1), QColor(Qt::white));
    EXPECT_NE(colourAt(2), QColor(Qt::white));

    // The dots lie in a row, centred.
    EXPECT_EQ(dots->dotRect(1).center().x(), W / 2);
    // QRect::right() is left + width - 1, so this difference is the gap in pixels between
    // neighbouring dots.
    EXPECT_EQ(dots->dotRect(1).left() - dots->dotRect(0).right() - 1, PageControl::kDotSpacing);

    // An out-of-range page is clamped to the last page, and reducing the page count clamps the
    // current page too.
    dots->setCurrentPage(7);
    EXPECT_EQ(dots->currentPage(), 2);
    dots->setNumberOfPages(1);
    EXPECT_EQ(dots->currentPage(), 0);
}

TEST_F(ScrollViewTest, APressOnTheDotsReachesThePagerUnderThem)
{
    int taps = 0;
    new TapGesture(pager, [&] { ++taps; });
    // The dots let the press through, so the tap gesture on the pager under them fires.
    QWidget* hit = driver().tapAt(dots->geometry().center());
    EXPECT_NE(hit, dots);
    EXPECT_EQ(taps, 1);
}

}  // namespace

TEST_F(ScrollViewTest, AnAnimationEasesOutAndEndsOnItsTargetWithinItsDuration)
{
    QWidget view;
    view.setGeometry(0, 0, 10, 2);
    // The view moves from (0, 0, 10, 2) to its target over 0.2 seconds. Size and position change
    // together.
    auto moving = Animation::moveView(&view, QRect(100, 41, 44, 3), 0.2);
    QList<int> xs;
    // Twelve frames are advanced and each x is recorded to check the easing.
    for (int i = 0; i < 12; ++i) {
        scheduler().advance(Animation::kFrameInterval);
        xs.append(view.x());
    }
    EXPECT_EQ(view.geometry(), QRect(100, 41, 44, 3)) << "over by the duration";
    // A finished animation is no longer valid.
    EXPECT_FALSE(moving->isValid());
    for (int i = 1; i < xs.size(); ++i)
        EXPECT_GE(xs[i], xs[i - 1]);
    EXPECT_GT(xs[0], 10) << "quick at first";
    // The first frame's step is larger than the step from frame 9 to frame 10, which shows easing
    // out.
    EXPECT_GT(xs[0] - 0, xs[10] - xs[9]);

    // Stopped halfway, it stays where it was; a view gone away is no trouble.
    view.setGeometry(0, 0, 10, 2);
    moving = Animation::moveView(&view, QRect(100, 0, 10, 2), 0.3);
    scheduler().advance(0.1);
    // After invalidate() the view stays wherever the first 0.1 seconds left it.
    moving->invalidate();
    const QRect stopped = view.geometry();
    scheduler().advance(0.5);
    EXPECT_EQ(view.geometry(), stopped);
    auto* gone = new QWidget;
    // The animated widget is deleted mid-run, and advancing the clock afterwards must not touch
    // it.
    Animation::moveView(gone, QRect(5, 5, 5, 5), 0.3);
    delete gone;
    scheduler().advance(0.5);
}
