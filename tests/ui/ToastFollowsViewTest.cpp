/*
 * Checks that a toast raised over a screen's view is shown only while that view is on screen,
 * inside a navigation stack held in a two-tab bar. A push over the screen or a switch to the other
 * tab hides its toasts, and returning shows them again at the same place. Their display time keeps
 * running while hidden, and a toast whose time ends unseen is not shown again. Toasts on the
 * window itself and a spinner over the stack's view are unaffected by pushes. TearDown detaches
 * the root before the fixture drops its own references.
 */
#include "platform/ui/NavigationController.h"
#include "platform/ui/Spinner.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Toast.h"
#include "platform/ui/ViewController.h"
#include "support/UiTest.h"

#include <QPointer>

#include <memory>

namespace {

// Two tabs, the first a stack whose screens raise toasts over their own views.
class ToastFollowsViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        first = std::make_shared<ViewController>();
        nav = std::make_shared<NavigationController>(first);
        tabs = std::make_shared<TabBarController>();
        // Tab 0 is the stack rooted at first; tab 1 is a plain screen used only to move the
        // selection away.
        tabs->setViewControllers({nav, std::make_shared<ViewController>()});
        window().setRootViewController(tabs);
        drain();
    }

    void TearDown() override
    {
        // Detaching the root first lets the window let go of the controller tree before the
        // fixture's shared pointers are reset.
        window().setRootViewController(nullptr);
        first.reset();
        nav.reset();
        tabs.reset();
        UiTest::TearDown();
    }

    std::shared_ptr<ViewController> first;
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<TabBarController> tabs;
};

TEST_F(ToastFollowsViewTest, AScreenCoveredByAPushHidesItsToastsWhichKeepCounting)
{
    int ended = 0;
    // QPointer shows whether the toast widget still exists after pushes and pops. The callback
    // counts how often its time ends.
    QPointer<Toast> toast = Toast::showText(first->view(), "金额最低为2", 1.0, [&] { ++ended; });
    ASSERT_TRUE(toast);
    const QRect box = toast->geometry();
    Toast::showText(&window(), "窗口上的", 3.0);
    Spinner::showOver(nav->view(), "加载中");
    // Two toasts show here, the screen's and the window's. The spinner is counted separately.
    EXPECT_EQ(driver().toastTexts().size(), 2);

    auto second = std::make_shared<ViewController>();
    nav->pushViewController(second, true);
    EXPECT_EQ(driver().toastTexts(), QStringList{"窗口上的"}) << "the covered screen's toast goes with its view";
    EXPECT_EQ(driver().spinnerTexts(), QStringList{"加载中"}) << "the stack's loading overlay stays";
    // A toast on the newly pushed screen shows at once, next to the window's.
    Toast::showText(second->view(), "已选择该学校", 2.0);
    EXPECT_EQ(driver().toastTexts().size(), 2);

    // Back within its second, the first screen's toast stands where it stood.
    scheduler().advance(0.5);
    nav->popViewController(true);
    QStringList shown = driver().toastTexts();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"窗口上的", "金额最低为2"})) << "the popped screen took its toast along";
    ASSERT_TRUE(toast);
    // The toast comes back at the geometry it had before being covered.
    EXPECT_EQ(toast->geometry(), box);

    // Covered again, it ends unseen on its own time.
    nav->pushViewController(std::make_shared<ViewController>(), false);
    // This second half-second completes the toast's one second while it is covered. It ends and
    // its callback runs without it ever being shown again.
    scheduler().advance(0.5);
    drain();
    EXPECT_EQ(ended, 1);
    nav->popViewController(false);
    EXPECT_EQ(driver().toastTexts(), QStringList{"窗口上的"});
}

TEST_F(ToastFollowsViewTest, AToastRaisedOnAScreenThatDoesNotShowWaitsForIt)
{
    auto second = std::make_shared<ViewController>();
    // The push is unanimated, so first is covered before the toast below is raised.
    nav->pushViewController(second, false);
    // A late answer of the screen below.
    Toast::showText(first->view(), "网络请求超时", 2.0);
    // A toast raised on a covered screen is held rather than shown.
    EXPECT_TRUE(driver().toastTexts().isEmpty());

    tabs->setSelectedIndex(1);
    Toast::showText(second->view(), "数据出错", 2.0);
    // second is the top of tab 0's stack, but tab 1 is selected, so its toast also waits.
    EXPECT_TRUE(driver().toastTexts().isEmpty()) << "the other tab shows";
    tabs->setSelectedIndex(0);
    EXPECT_EQ(driver().toastTexts(), QStringList{"数据出错"});

    nav->popViewController(false);
    // Popping second uncovers first, whose held toast now shows in place of second's.
    EXPECT_EQ(driver().toastTexts(), QStringList{"网络请求超时"});
    scheduler().advance(2.0);
    EXPECT_TRUE(driver().toastTexts().isEmpty());
}

}  // namespace
