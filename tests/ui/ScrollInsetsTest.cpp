/*
 * Checks how a screen's scroll view insets follow the navigation bar and tab bar around it. Each
 * case builds a ListScreen inside a navigation controller, optionally inside a tab bar controller,
 * and may push a second screen. It lets the driver settle, then reads the first scroll view's
 * insets, resting offset and scroll bar range. The second scroll view always keeps zero insets. A
 * second test covers a screen with adjusting turned off and a view scrolled away from its top.
 */
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "support/UiTest.h"

#include <QScrollBar>

namespace {

// A screen with a plain panel, then two scroll views: only the first of those is adjusted.
class ListScreen : public ViewController {
public:
    explicit ListScreen(bool adjusts = true) { setAutomaticallyAdjustsScrollViewInsets(adjusts); }

    // The panel is added first, so the scroll view that gets adjusted is the first ScrollView
    // among the children, not the first child. The second one overlaps the first, at y 300.
    void viewDidLoad() override
    {
        auto* panel = new QWidget(view());
        panel->setGeometry(0, 0, 375, 40);
        first = new ScrollView(view());
        first->setGeometry(0, 0, 375, 667);
        first->setContentSize(QSize(375, 2000));
        second = new ScrollView(view());
        second->setGeometry(0, 300, 375, 200);
        second->setContentSize(QSize(375, 2000));
    }

    // These stay null until viewDidLoad runs, which happens when view() is first used.
    ScrollView* first = nullptr;
    ScrollView* second = nullptr;
};

class ScrollInsetsTest : public UiTest {};

TEST_F(ScrollInsetsTest, TheFirstScrollViewRestsBelowATranslucentBarAndAboveAVisibleTabBar)
{
    struct Case {
        const char* name;
        bool inTabs;
        bool opaqueBar;
        bool barHidden;
        bool pushedHidingTabBar;
        bool adjusts;
        int top;
        int bottom;
    };
    // Top is 64 only when the bar is translucent and visible. Bottom is 49 only when a tab bar is
    // shown under the screen. With adjusting off, both are 0.
    const Case cases[] = {
        {"tab root", true, false, false, false, true, 64, 49},
        {"stack without tabs", false, false, false, false, true, 64, 0},
        {"opaque bar", true, true, false, false, true, 0, 49},
        {"bar hidden", true, false, true, false, true, 0, 49},
        {"pushed, tab bar hidden", true, false, false, true, true, 64, 0},
        {"pushed, tab bar kept", true, false, false, false, true, 64, 49},
        {"turned off", true, false, false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = std::make_shared<ListScreen>(c.adjusts);
        auto nav = std::make_shared<NavigationController>(root);
        nav->navigationBar()->setTranslucent(!c.opaqueBar);
        nav->setNavigationBarHidden(c.barHidden);
        if (c.inTabs) {
            auto tabs = std::make_shared<TabBarController>();
            tabs->setViewControllers({nav});
            window().setRootViewController(tabs);
        } else {
            window().setRootViewController(nav);
        }
        auto screen = root;
        // Only the cases named "pushed" push a second ListScreen, and those checks run against it
        // rather than the root.
        if (std::string(c.name).starts_with("pushed")) {
            screen = std::make_shared<ListScreen>(c.adjusts);
            screen->setHidesBottomBarWhenPushed(c.pushedHidingTabBar);
            nav->pushViewController(screen, false);
        }
        driver().settle();

        EXPECT_EQ(screen->first->contentInsetTop(), c.top);
        EXPECT_EQ(screen->first->contentInsetBottom(), c.bottom);
        // At rest at its top, the offset is minus the top inset, for example (0, -64) under a
        // translucent bar.
        EXPECT_EQ(screen->first->contentOffset(), QPoint(0, -c.top));  // at rest at its top
        EXPECT_EQ(screen->first->verticalScrollBar()->minimum(), -c.top);
        // The scroll range grows by the bottom inset. Under a tab bar the maximum is 2000 + 49 -
        // 667 = 1382.
        EXPECT_EQ(screen->first->verticalScrollBar()->maximum(), 2000 + c.bottom - 667);
        EXPECT_EQ(screen->second->contentInsetTop(), 0);
        EXPECT_EQ(screen->second->contentInsetBottom(), 0);
    }
}

TEST_F(ScrollInsetsTest, AScrolledViewKeepsItsOffsetAndAnOffScreenTurnedOffKeepsItsOwnInsets)
{
    auto screen = std::make_shared<ListScreen>(false);
    auto nav = std::make_shared<NavigationController>(screen);
    // Calling view() loads the screen, so first and second exist before their insets and offset
    // are set by hand.
    screen->view();
    screen->first->setContentInset(10, 20);
    screen->second->setContentOffset(QPoint(0, 300));
    window().setRootViewController(nav);
    driver().settle();
    // Adjusting is off, so the insets set by hand survive being shown under a translucent bar.
    EXPECT_EQ(screen->first->contentInsetTop(), 10);
    EXPECT_EQ(screen->first->contentInsetBottom(), 20);

    // Inset changes move a view only while it rests at its top.
    screen->second->setContentInset(64, 0);
    // The second view sits at 300, away from its top, so the new top inset leaves its offset
    // alone.
    EXPECT_EQ(screen->second->contentOffset(), QPoint(0, 300));
}

}  // namespace
