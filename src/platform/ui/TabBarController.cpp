/*
 * Runs a tab screen: a container view holding the selected child's view at full size and the tab
 * bar along its bottom. setViewControllers filters and adopts children, releases the ones no
 * longer listed, rebuilds the bar items and shows the selection. A tap on the bar calls
 * setSelectedIndex, which also goes through showSelected. showSelected reparents and shows the
 * selected view, hides the others and wraps a switch in appearance transitions while isAppearing()
 * is true. The bar is hidden while a navigation child has pushed a screen that hides the bottom
 * bar.
 */
#include "platform/ui/TabBarController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"

#include <QLoggingCategory>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcScreens)

TabBarController::TabBarController()
    : m_tabBar(new TabBar)
{
    // Taps go straight to setSelectedIndex, which ignores a tap on the current tab.
    m_tabBar->setOnSelect([this](int index) { setSelectedIndex(index); });
}

TabBarController::~TabBarController()
{
    // Each child is released and its view detached when this controller is destroyed.
    for (const auto& child : m_children) {
        releaseChild(*child);
        detachChildView(*child);
    }
    // The bar is deleted here only if it never got a parent; once loadView parents it, the
    // container widget owns it.
    if (m_tabBar && !m_tabBar->parent())
        delete m_tabBar.data();
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers)
{
    std::vector<std::shared_ptr<ViewController>> kept;
    for (auto& vc : controllers) {
        // Nulls and repeated entries are dropped, keeping the first occurrence.
        if (!vc || std::find(kept.begin(), kept.end(), vc) != kept.end())
            continue;
        const bool ours = std::find(m_children.begin(), m_children.end(), vc) != m_children.end();
        // A controller with another parent, or one with a presenting controller, is refused with a
        // warning; current children may be listed again.
        if ((!ours && vc->parentViewController()) || vc->presentingViewController()) {
            qCWarning(lcScreens) << "A screen that is shown elsewhere cannot be a tab";
            continue;
        }
        kept.push_back(vc);
    }
    // Holds a strong reference for the rest of the call, so this controller outlives callbacks
    // that drop the last outside reference; null if it is not owned by a shared_ptr.
    auto keep = weak_from_this().lock();
    const auto from = selectedViewController();
    const auto leaving = m_children;
    for (const auto& vc : kept)
        adoptChild(*vc);
    m_children = std::move(kept);
    // The selection is kept by position and clamped: index 4 with three children becomes 2, -1
    // becomes 0 once there are children, and an empty list gives -1.
    if (m_children.empty())
        m_selected = -1;
    else
        m_selected = std::clamp(m_selected, 0, static_cast<int>(m_children.size()) - 1);

    for (const auto& vc : leaving) {
        if (std::find(m_children.begin(), m_children.end(), vc) == m_children.end()) {
            // A leaving selected child gets its disappear transition here, and only while this
            // screen is appearing; a child that stays gets its transition in showSelected.
            if (vc == from && isAppearing()) {
                vc->beginAppearanceTransition(false, false);
                vc->endAppearanceTransition();
            }
            // The view is detached before the child is released.
            detachChildView(*vc);
            releaseChild(*vc);
        }
    }
    refreshTabBar();
    // from is compared with the new selection to decide on transitions.
    showSelected(from);
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const
{
    return (m_selected >= 0 && m_selected < static_cast<int>(m_children.size())) ? m_children[m_selected] : nullptr;
}

void TabBarController::setSelectedIndex(int index)
{
    // Out-of-range indices and the current index are ignored.
    if (index < 0 || index >= static_cast<int>(m_children.size()) || index == m_selected)
        return;
    auto keep = weak_from_this().lock();
    const auto from = selectedViewController();
    m_selected = index;
    showSelected(from);
}

void TabBarController::showSelected(const std::shared_ptr<ViewController>& from)
{
    m_tabBar->setSelectedIndex(m_selected);
    const auto to = selectedViewController();
    // Before the view loads, only the selection and the bar's hidden flag are updated; loadView
    // shows the selection later.
    if (!isViewLoaded()) {
        updateTabBarVisibility();
        return;
    }
    const bool live = isAppearing();
    const bool fromStays = from && std::find(m_children.begin(), m_children.end(), from) != m_children.end();
    if (to) {
        QWidget* toView = to->view();
        // The selected child's view is moved into the container the first time it is shown.
        if (toView->parentWidget() != view())
            toView->setParent(view());
    }
    layoutChildren();
    // Transitions run only while appearing and only when the selection changes; a from that left
    // got its own transition in setViewControllers, hence fromStays.
    if (live && from != to) {
        if (fromStays)
            from->beginAppearanceTransition(false, false);
        if (to)
            to->beginAppearanceTransition(true, false);
    }
    // Only children whose views are loaded are hidden.
    for (const auto& vc : m_children) {
        if (vc != to && vc->isViewLoaded())
            vc->view()->hide();
    }
    if (to)
        to->view()->show();
    updateTabBarVisibility();
    // The transitions end after the views are swapped, from before to.
    if (live && from != to) {
        if (fromStays)
            from->endAppearanceTransition();
        if (to)
            to->endAppearanceTransition();
    }
}

bool TabBarController::isTabBarHidden() const
{
    return m_tabBarHidden;
}

void TabBarController::updateTabBarVisibility()
{
    bool hide = false;
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(selectedViewController())) {
        const auto& stack = nav->viewControllers();
        // The root of the stack is skipped, so the bar hides only when a screen pushed above the
        // root asks for it; an empty stack hides nothing.
        hide = std::any_of(stack.begin() + std::min<std::size_t>(1, stack.size()), stack.end(),
                           [](const auto& vc) { return vc->hidesBottomBarWhenPushed(); });
    }
    m_tabBarHidden = hide;
    if (isViewLoaded()) {
        m_tabBar->setVisible(!hide);
        // Raised so the bar stays above the child view.
        m_tabBar->raise();
    }
}

TabBarItem TabBarController::itemFor(const ViewController& child)
{
    TabBarItem item = child.tabBarItem();
    // A child with no title and no images borrows the item of the root of its stack when it is a
    // navigation controller with screens.
    const bool empty = item.title.isEmpty() && item.imageName.isEmpty() && item.selectedImageName.isEmpty();
    if (empty) {
        if (const auto* nav = dynamic_cast<const NavigationController*>(&child); nav && !nav->viewControllers().empty())
            return nav->viewControllers().front()->tabBarItem();
    }
    return item;
}

void TabBarController::refreshTabBar()
{
    std::vector<TabBarItem> items;
    for (const auto& vc : m_children)
        items.push_back(itemFor(*vc));
    m_tabBar->setItems(items);
    m_tabBar->setSelectedIndex(m_selected);
}

void TabBarController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName("tabBarContainer");
    // The container takes the bar as a child and owns it from here on.
    m_tabBar->setParent(view);
    setView(view);
    // nullptr as from: there is nothing to transition away from on first show.
    showSelected(nullptr);
}

void TabBarController::viewDidLayoutSubviews()
{
    layoutChildren();
}

void TabBarController::layoutChildren()
{
    if (!isViewLoaded())
        return;
    QWidget* container = view();
    // The bar is pinned to the bottom 49 points at full width; the selected view fills the whole
    // container under it, not only the area above the bar.
    m_tabBar->setGeometry(0, container->height() - TabBar::kHeight, container->width(), TabBar::kHeight);
    if (auto selected = selectedViewController(); selected && selected->isViewLoaded())
        selected->view()->setGeometry(container->rect());
    m_tabBar->raise();
}
