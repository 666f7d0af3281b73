#pragma once

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <memory>
#include <vector>

class EdgeSwipeFilter;

// A stack of screens under a navigation bar. The stack holds its screens; one that leaves the
// stack is released unless something else holds it. Only the top screen's view shows; under
// a translucent bar (the default) it covers the whole container, under an opaque bar it starts
// 64 points down. A screen that is pushed has no back item of its own making: screens set
// their left item themselves.
class NavigationController : public ViewController {
public:
    // The swipe from the left edge that pops the top screen.
    class PopGesture {
    public:
        bool isEnabled() const { return m_enabled; }
        void setEnabled(bool enabled) { m_enabled = enabled; }

    private:
        bool m_enabled = true;
    };

    // A swipe starts within this many points of the left edge...
    static constexpr int kEdgeWidth = 20;

    explicit NavigationController(std::shared_ptr<ViewController> root = nullptr);
    ~NavigationController() override;

    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // Pops the top screen (nothing on a root); returns it.
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller,
                                                                     bool animated);
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_stack; }
    std::shared_ptr<ViewController> topViewController() const;
    std::shared_ptr<ViewController> visibleChildViewController() const override { return topViewController(); }

    NavigationBar* navigationBar() const { return m_bar.data(); }
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    PopGesture& interactivePopGesture() { return m_popGesture; }
    // The edge swipe, as a finger would do it: pops when the gesture is enabled and the stack
    // holds two or more screens; returns whether it popped.
    bool simulateEdgeSwipe();

protected:
    void loadView() override;
    void viewDidLayoutSubviews() override;

private:
    friend class EdgeSwipeFilter;
    // Shows `to` in place of `from`; `leaving` screens are taken out of the stack afterwards.
    void transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                    bool animated, const std::vector<std::shared_ptr<ViewController>>& leaving);
    void layoutTop();
    void stackChanged();
    bool contains(const ViewController* controller) const;

    std::vector<std::shared_ptr<ViewController>> m_stack;
    QPointer<NavigationBar> m_bar;
    bool m_barHidden = false;
    PopGesture m_popGesture;
    std::unique_ptr<EdgeSwipeFilter> m_swipeFilter;
};
