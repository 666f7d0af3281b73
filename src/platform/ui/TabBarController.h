#pragma once

#include "platform/ui/TabBar.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <memory>
#include <vector>

// Child screens (usually navigation stacks) behind a tab bar of 49 points at the bottom. The
// selected child's view covers the whole container, the bar lies over its lower edge. The bar
// hides while the selected stack shows a pushed screen that asks for it
// (hidesBottomBarWhenPushed), and shows again once the stack is back at its root.
class TabBarController : public ViewController {
public:
    TabBarController();
    ~TabBarController() override;

    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_children; }

    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    std::shared_ptr<ViewController> selectedViewController() const;
    std::shared_ptr<ViewController> visibleChildViewController() const override { return selectedViewController(); }

    TabBar* tabBar() const { return m_tabBar.data(); }
    bool isTabBarHidden() const;

    // Shows or hides the bar for what the selected stack shows now.
    void updateTabBarVisibility();
    // Reads the children's tab bar items again. A navigation stack without an item of its own
    // shows its root screen's.
    void refreshTabBar();

protected:
    void loadView() override;
    void viewDidLayoutSubviews() override;

private:
    void showSelected(const std::shared_ptr<ViewController>& from);
    void layoutChildren();
    static TabBarItem itemFor(const ViewController& child);

    std::vector<std::shared_ptr<ViewController>> m_children;
    int m_selected = -1;
    QPointer<TabBar> m_tabBar;
    bool m_tabBarHidden = false;
};
