/*
 * Tests how MainViewController builds its tabs from the "MyTabBar.plist" resource when that list
 * is missing, of the wrong type, empty, or holds bad entries. useTabList writes a fresh resource
 * folder and swaps it into the environment before Session::showTabBar builds the bar. tabTitles
 * reads each tab's root title for comparison.
 */
#include "AppFlowTest.h"

#include "platform/core/PlistFile.h"
#include "platform/core/Resources.h"
#include "platform/ui/NavigationController.h"
#include "shell/MainViewController.h"
#include "shell/Session.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace {

// One tab entry with the keys the tab list uses. Every entry shares the same two image names.
QVariantMap tab(const QString& className, const QString& title)
{
    return {{"className", className}, {"title", title}, {"image1", "tab_home"}, {"image2", "tab_home_selected"}};
}

}  // namespace

// The tab list is a resource of the application; these are the ways it can be wrong.
class MainViewControllerTest : public AppFlowTest {
protected:
    // Installs a resource folder holding `tabList` as "MyTabBar.plist" (none when empty).
    void useTabList(const std::optional<QVariant>& tabList)
    {
        // The folder is wiped on every call, so a list written for an earlier case cannot linger.
        const QString folder = tempPath("resources");
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        if (tabList) {
            ASSERT_TRUE(PlistFile::write(folder + "/MyTabBar.plist", *tabList));
        }
        // Replaces the environment's resources, so the next tab bar reads this folder.
        environment().resources = std::make_shared<Resources>(folder);
    }

    QStringList tabTitles(const MainViewController& main) const
    {
        QStringList titles;
        for (const auto& tab : main.viewControllers()) {
            auto stack = std::dynamic_pointer_cast<NavigationController>(tab);
            // A tab that is not a navigation stack shows as "?", so the comparison fails visibly
            // instead of crashing.
            titles << (stack ? stack->viewControllers().front()->tabBarItem().title : QString("?"));
        }
        return titles;
    }
};

TEST_F(MainViewControllerTest, AMissingOrBrokenTabListGivesATabBarWithoutTabs)
{
    struct Case {
        const char* name;
        std::optional<QVariant> tabList;
    };
    // A missing file, a dictionary in place of the list, and an empty list.
    const Case cases[] = {
        {"no tab list", std::nullopt},
        {"a dictionary where the list should be", QVariant(tab("HomePageViewController", "首页"))},
        {"an empty list", QVariant(QVariantList{})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useTabList(c.tabList);
        LogCapture log;
        Session::showTabBar();
        auto main = std::dynamic_pointer_cast<MainViewController>(window().rootViewController());
        ASSERT_TRUE(main);
        EXPECT_TRUE(main->viewControllers().empty());
        driver().settle();
        EXPECT_TRUE(main->view()->isVisible()) << "the bar stands, empty";
        // An empty list is still a valid list, so no "missing" message is expected for it. The
        // other two cases must log one.
        if (c.tabList && c.tabList->typeId() == QMetaType::QVariantList)
            continue;
        EXPECT_TRUE(log.all().contains("tab list is missing")) << log.all().toStdString();
    }
}

TEST_F(MainViewControllerTest, ATabWhoseClassNobodyMadeIsLeftOutAndTheOthersStay)
{
    // A dictionary with an extra "badge" key. The expected titles show it is left out as well.
    QVariantMap extraKey = tab("TaskManageViewController", "任务管理");
    extraKey.insert("badge", "3");
    useTabList(QVariant(QVariantList{
        tab("NoSuchViewController", "不存在"),
        tab("HomePageViewController", "首页"),
        extraKey,
        QVariant("NewsViewController"),
        tab("BusinessCenterViewController", "企业中心"),
    }));
    LogCapture log;
    Session::showTabBar();
    auto main = std::dynamic_pointer_cast<MainViewController>(window().rootViewController());
    ASSERT_TRUE(main);
    // The unknown class, the entry with the extra key and the plain string are all dropped, and
    // the two remaining tabs keep their order.
    EXPECT_EQ(tabTitles(*main), (QStringList{"首页", "企业中心"}));
    EXPECT_EQ(main->selectedIndex(), 0) << "the first tab that stands is selected";
    EXPECT_TRUE(log.all().contains("NoSuchViewController")) << "the resource's error is logged";
}
