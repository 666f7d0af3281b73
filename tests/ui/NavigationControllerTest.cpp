/*
 * These tests cover the navigation stack. They check the order of appearance callbacks on push and
 * pop, which screen is visible, the bar titles, release of popped screens, and replacing the
 * stack. They also cover view geometry under a translucent, opaque or hidden bar, bar items, the
 * edge-swipe pop gesture, and refused pushes. Each RecordingScreen appends its events to the one
 * shared log, and showStack clears that log after the root appears, so every expectation starts
 * from the test's own steps.
 */
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "support/UiTest.h"
#include "ui/RecordingScreen.h"

namespace {

class NavigationControllerTest : public UiTest {
protected:
    std::shared_ptr<RecordingScreen> screen(const QString& name)
    {
        // Each screen writes to the same shared list. That keeps the order of calls across screens
        // in one place.
        return std::make_shared<RecordingScreen>(name, log);
    }

    // A stack with a root screen "A", shown as the window's root.
    std::shared_ptr<NavigationController> showStack()
    {
        auto nav = std::make_shared<NavigationController>(screen("A"));
        window().setRootViewController(nav);
        log->clear();
        return nav;
    }

    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
};

TEST_F(NavigationControllerTest, PushAndPopCallAppearanceInOrder)
{
    auto nav = showStack();
    auto b = screen("B");
    nav->pushViewController(b, true);
    // The new screen's view loads first. Then both "will" calls come before both "did" calls, with
    // the outgoing screen (-) ahead of the incoming one (+).
    EXPECT_EQ(*log, (QStringList{"B.load", "A-will", "B+will", "A-did", "B+did"}));
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(b->navigationController(), nav);

    log->clear();
    EXPECT_EQ(nav->popViewController(true), b);
    EXPECT_EQ(*log, (QStringList{"B-will", "A+will", "B-did", "A+did"}));
    EXPECT_EQ(b->navigationController(), nullptr);
}

TEST_F(NavigationControllerTest, OnlyTheTopScreenShowsAndTheBarShowsItsTitle)
{
    auto nav = showStack();
    auto a = nav->topViewController();
    auto b = screen("B");
    nav->pushViewController(b, false);

    EXPECT_FALSE(a->view()->isVisible());
    EXPECT_TRUE(b->view()->isVisible());
    EXPECT_EQ(driver().navigationTitles(), (QStringList{"A", "B"}));
    EXPECT_EQ(driver().navigationBarTitle(), "B");
    EXPECT_NE(driver().findByText("B"), nullptr);
    EXPECT_EQ(driver().findByText("A"), nullptr);
}

TEST_F(NavigationControllerTest, PoppedScreensAreReleasedUnlessHeldElsewhere)
{
    auto nav = showStack();
    // Weak pointers observe release without holding B and C alive once the block ends.
    std::weak_ptr<ViewController> weakB;
    std::weak_ptr<ViewController> weakC;
    auto held = screen("D");
    {
        auto b = screen("B");
        auto c = screen("C");
        weakB = b;
        weakC = c;
        nav->pushViewController(b, true);
        nav->pushViewController(c, true);
        // held (D) keeps a strong reference outside the stack, so popping it does not release it.
        // It is only hidden and detached.
        nav->pushViewController(held, true);
    }
    nav->popViewController(true);
    EXPECT_FALSE(held->view()->isVisible());
    EXPECT_EQ(held->navigationController(), nullptr);

    log->clear();
    // Returns the removed screens bottom first, here B then C. Those returned pointers are then
    // the only owners.
    auto popped = nav->popToRootViewController(true);
    ASSERT_EQ(popped.size(), 2u);
    // Only the screen that was on top disappears; the one between goes quietly.
    EXPECT_EQ(*log, (QStringList{"C-will", "A+will", "C-did", "A+did"}));
    EXPECT_FALSE(weakB.expired());  // `popped` still holds them
    // The result holds them only as long as the caller keeps it.
    popped.clear();
    EXPECT_TRUE(weakB.expired());
    EXPECT_TRUE(weakC.expired());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(driver().navigationTitles(), QStringList{"A"});
}

TEST_F(NavigationControllerTest, PopOnTheRootDoesNothing)
{
    auto nav = showStack();
    EXPECT_EQ(nav->popViewController(true), nullptr);
    // Nothing to pop: the root stays, no callbacks run, and the results are empty or null.
    EXPECT_TRUE(nav->popToRootViewController(true).empty());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(log->isEmpty());
}

TEST_F(NavigationControllerTest, PopToAScreenKeepsItAndWhatLiesUnderIt)
{
    auto nav = showStack();
    auto b = screen("B");
    nav->pushViewController(b, false);
    nav->pushViewController(screen("C"), false);
    nav->pushViewController(screen("D"), false);

    const auto popped = nav->popToViewController(b, true);
    ASSERT_EQ(popped.size(), 2u);
    EXPECT_EQ(popped[0]->title(), "C");
    EXPECT_EQ(popped[1]->title(), "D");
    EXPECT_EQ(driver().navigationTitles(), (QStringList{"A", "B"}));
    EXPECT_TRUE(b->view()->isVisible());
}

TEST_F(NavigationControllerTest, SetViewControllersReplacesTheStack)
{
    auto nav = showStack();
    std::weak_ptr<ViewController> oldRoot = nav->topViewController();
    auto x = screen("X");
    auto y = screen("Y");
    // The old root A had no other owner, so replacing the stack releases it. Only the new top, Y,
    // is loaded and shown.
    nav->setViewControllers({x, y});
    EXPECT_TRUE(oldRoot.expired());
    EXPECT_EQ(driver().navigationTitles(), (QStringList{"X", "Y"}));
    EXPECT_TRUE(log->contains("A-did"));
    EXPECT_TRUE(log->contains("Y+did"));
    EXPECT_FALSE(log->contains("X+will"));  // not shown, not even loaded
    EXPECT_FALSE(x->isViewLoaded());
}

TEST_F(NavigationControllerTest, ScreensCoverTheWindowUnderATranslucentBarAndStartBelowAnOpaqueOne)
{
    auto nav = showStack();
    auto a = nav->topViewController();
    // Under the default translucent bar, the screen fills the whole 375×667 window, and the
    // 64-point bar lies over its top.
    EXPECT_EQ(a->view()->geometry(), QRect(0, 0, 375, 667));
    EXPECT_EQ(nav->navigationBar()->geometry(), QRect(0, 0, 375, 64));

    nav->navigationBar()->setTranslucent(false);
    auto b = screen("B");
    nav->pushViewController(b, false);
    // With an opaque bar, the next screen starts at 64 and is 667 − 64 = 603 high.
    EXPECT_EQ(b->view()->geometry(), QRect(0, 64, 375, 603));

    nav->setNavigationBarHidden(true);
    EXPECT_FALSE(nav->navigationBar()->isVisible());
    EXPECT_EQ(b->view()->geometry(), QRect(0, 0, 375, 667));
}

TEST_F(NavigationControllerTest, BarItemsSitAtTheSidesAndRunTheirActions)
{
    auto nav = showStack();
    auto a = nav->topViewController();
    int left = 0;
    int right = 0;
    a->navigationItem().setLeftItem(BarButtonItem::withImage("back.png", BarButtonItem::Style::Plain, [&] { ++left; }));
    a->navigationItem().setRightItem(BarButtonItem::withTitle("保存", BarButtonItem::Style::Plain, [&] { ++right; }));

    QWidget* leftButton = driver().findByName("navigationLeftItem");
    QWidget* rightButton = driver().findByText("保存");
    ASSERT_NE(leftButton, nullptr);
    ASSERT_NE(rightButton, nullptr);
    // 187 is half of the 375-point width, so each item stays on its own side of the middle.
    EXPECT_LT(leftButton->geometry().right(), 187);
    EXPECT_GT(rightButton->geometry().left(), 187);
    // The items start 20 points down, inside the 64-point bar.
    EXPECT_EQ(leftButton->geometry().top(), 20);
    EXPECT_EQ(driver().cutTexts(), QStringList{});

    EXPECT_TRUE(driver().tap(leftButton));
    EXPECT_TRUE(driver().tap(rightButton));
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);

    // A pushed screen shows none of them: it sets its own.
    nav->pushViewController(screen("B"), false);
    EXPECT_EQ(driver().findByName("navigationLeftItem"), nullptr);
    EXPECT_EQ(driver().findByText("保存"), nullptr);
}

TEST_F(NavigationControllerTest, EdgeSwipePopsAPushedScreenAndDoesNothingOnTheRoot)
{
    auto nav = showStack();
    driver().swipeFromLeftEdge();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // simulateEdgeSwipe reports whether it popped. On the root it pops nothing.
    EXPECT_FALSE(nav->simulateEdgeSwipe());

    nav->pushViewController(screen("B"), true);
    driver().swipeFromLeftEdge();
    EXPECT_EQ(driver().navigationTitles(), QStringList{"A"});

    // A drag that starts away from the edge, or ends short, does not pop.
    nav->pushViewController(screen("B"), true);
    // The first drag starts 60 points in, away from the edge. The second starts at the edge but
    // stops at 100. Neither one pops.
    driver().drag(QPoint(60, 300), QPoint(300, 300));
    driver().drag(QPoint(5, 300), QPoint(100, 300));
    EXPECT_EQ(nav->viewControllers().size(), 2u);

    nav->interactivePopGesture().setEnabled(false);
    driver().swipeFromLeftEdge();
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    nav->interactivePopGesture().setEnabled(true);
    EXPECT_TRUE(nav->simulateEdgeSwipe());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(NavigationControllerTest, AScreenPushedTwiceOrFromElsewhereIsRefused)
{
    auto nav = showStack();
    auto b = screen("B");
    nav->pushViewController(b, false);
    // The second push of b and the push of a screen that belongs to another stack are both
    // ignored, so the titles stay A, B.
    nav->pushViewController(b, false);
    auto other = std::make_shared<NavigationController>(screen("Z"));
    nav->pushViewController(other->topViewController(), false);
    EXPECT_EQ(driver().navigationTitles(), (QStringList{"A", "B"}));
}

}  // namespace

TEST_F(NavigationControllerTest, ChangingTheBarsTranslucencyMovesTheScreenAtOnce)
{
    auto nav = showStack();
    auto a = nav->topViewController();
    // Changing translucency lays out the current screen at once, without waiting for a push.
    nav->navigationBar()->setTranslucent(false);
    EXPECT_EQ(a->view()->geometry(), QRect(0, 64, 375, 603));
    nav->navigationBar()->setTranslucent(true);
    EXPECT_EQ(a->view()->geometry(), QRect(0, 0, 375, 667));

    // A bar that outlives its stack moves nothing any more.
    QPointer<NavigationBar> bar = nav->navigationBar();
    // After this, the bar may or may not still exist. The QPointer only calls it if it does, and
    // then the call must not reach the released stack.
    window().setRootViewController(nullptr);
    nav.reset();
    if (bar)
        bar->setTranslucent(false);
}
