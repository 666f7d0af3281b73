/*
 * Tests TabBarController over two tabs, each a NavigationController rooted at a RecordingScreen
 * that appends its loading and appearance events to a shared log. SetUp builds the tree, installs
 * it as the window's root and then clears the log, so each test sees only the events it causes.
 * The tests cover the bar's place over the 375 by 667 window, the event order when switching tabs,
 * and hiding the bar while a screen that asks for it is on the selected tab's stack.
 */
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "support/UiTest.h"
#include "ui/RecordingScreen.h"

namespace {

class TabBarControllerTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        home = std::make_shared<RecordingScreen>("Home", log);
        home->setTabBarItem({"首页", "back.png", "Checkmark.png"});
        mine = std::make_shared<RecordingScreen>("Mine", log);
        mine->setTabBarItem({"我的", "back.png", {}});
        homeNav = std::make_shared<NavigationController>(home);
        mineNav = std::make_shared<NavigationController>(mine);
        tabs = std::make_shared<TabBarController>();
        tabs->setViewControllers({homeNav, mineNav});
        window().setRootViewController(tabs);
        // Events from installing the first tab are dropped here so tests can compare the log
        // exactly.
        log->clear();
    }

    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    std::shared_ptr<RecordingScreen> home;
    std::shared_ptr<RecordingScreen> mine;
    std::shared_ptr<NavigationController> homeNav;
    std::shared_ptr<NavigationController> mineNav;
    std::shared_ptr<TabBarController> tabs;
};

TEST_F(TabBarControllerTest, TheBarSitsAtTheBottomOverTheSelectedScreen)
{
    // The bar is 49 high along the bottom, while the selected tab's view takes the whole window
    // height beneath it.
    EXPECT_EQ(tabs->tabBar()->geometry(), QRect(0, 667 - 49, 375, 49));
    EXPECT_TRUE(tabs->tabBar()->isVisible());
    EXPECT_EQ(homeNav->view()->geometry(), QRect(0, 0, 375, 667));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(home->tabBarController(), tabs);
    EXPECT_NE(driver().findByText("首页"), nullptr);
    EXPECT_NE(driver().findByText("我的"), nullptr);
    EXPECT_EQ(driver().cutTexts(), QStringList{});
}

TEST_F(TabBarControllerTest, TappingATabSwitchesScreens)
{
    ASSERT_TRUE(driver().tapText("我的"));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    // The second tab's screen loads only when first selected; both will-events come before both
    // did-events, the leaving screen first in each pair.
    EXPECT_EQ(*log, (QStringList{"Mine.load", "Home-will", "Mine+will", "Home-did", "Mine+did"}));
    EXPECT_FALSE(homeNav->view()->isVisible());
    EXPECT_EQ(driver().navigationBarTitle(), "Mine");

    log->clear();
    // Tapping the tab that is already selected must not log any appearance events.
    driver().tapText("我的");  // the selected tab again: nothing changes
    EXPECT_TRUE(log->isEmpty());
}

TEST_F(TabBarControllerTest, HidesForAPushedScreenThatAsksAndShowsAgainAtTheRoot)
{
    auto plain = std::make_shared<ViewController>();
    homeNav->pushViewController(plain, false);
    EXPECT_TRUE(tabs->tabBar()->isVisible());

    auto detail = std::make_shared<ViewController>();
    detail->setHidesBottomBarWhenPushed(true);
    homeNav->pushViewController(detail, true);
    EXPECT_FALSE(tabs->tabBar()->isVisible());
    EXPECT_TRUE(tabs->isTabBarHidden());

    // A screen pushed above it keeps the bar hidden.
    homeNav->pushViewController(std::make_shared<ViewController>(), true);
    EXPECT_FALSE(tabs->tabBar()->isVisible());

    homeNav->popViewController(true);
    // After one pop the asking screen is back on top, so the bar is still hidden.
    EXPECT_FALSE(tabs->tabBar()->isVisible());
    homeNav->popToRootViewController(true);
    EXPECT_TRUE(tabs->tabBar()->isVisible());
}

TEST_F(TabBarControllerTest, ARootThatAsksStillShowsTheBarAndOtherTabsKeepTheirOwn)
{
    home->setHidesBottomBarWhenPushed(true);
    // Visibility is recomputed explicitly after the flag changes; the root of a stack shows the
    // bar even when it asks to hide it.
    tabs->updateTabBarVisibility();
    EXPECT_TRUE(tabs->tabBar()->isVisible());

    auto detail = std::make_shared<ViewController>();
    detail->setHidesBottomBarWhenPushed(true);
    homeNav->pushViewController(detail, false);
    EXPECT_FALSE(tabs->tabBar()->isVisible());
    // Visibility follows the selected tab's stack, so the second tab shows the bar and going back
    // to the first, whose stack still holds the detail, hides it again.
    tabs->setSelectedIndex(1);
    EXPECT_TRUE(tabs->tabBar()->isVisible());
    tabs->setSelectedIndex(0);
    EXPECT_FALSE(tabs->tabBar()->isVisible());
}

}  // namespace
