/*
 * Keeps a stack of shared screens under one NavigationBar and shows only the top screen's view,
 * inside a container made in loadView. Each change (push, the pops, setViewControllers) first
 * updates m_stack and then calls transition. transition parents and lays out the new top, sends
 * appearance calls, points the bar at the top's item, hides the other views and lets the leaving
 * screens go. An application-wide event filter turns a drag from the left edge into
 * simulateEdgeSwipe.
 */
#include "platform/ui/NavigationController.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBarController.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMouseEvent>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcScreens)

// Follows presses that start at the left edge of a stack's view, anywhere in the application
// (the press lands on whatever widget lies there); a drag to the right past a third of the
// width pops. It only watches: the widgets still get every event.
class EdgeSwipeFilter final : public QObject {
public:
    explicit EdgeSwipeFilter(NavigationController* owner) : m_owner(owner) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The drag is judged only from its press and release points, so moves are never looked at.
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* view = m_owner->isViewLoaded() ? m_owner->view() : nullptr;
        if (!widget || !view || !view->isVisible())
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const QPointF global = mouse->globalPosition();
        if (type == QEvent::MouseButtonPress) {
            // Only one press is tracked at a time, and presses on widgets outside the container
            // are ignored.
            if (m_tracking || !(widget == view || view->isAncestorOf(widget)))
                return false;
            const QPointF local = view->mapFromGlobal(global);
            // Example: with kEdgeWidth 20, a press at x = 19 inside the view is tracked and one at
            // x = 20 is not.
            if (local.x() >= 0 && local.x() < NavigationController::kEdgeWidth && local.y() >= 0
                && local.y() < view->height()) {
                m_tracking = true;
                m_start = global;
            }
            return false;
        }
        if (!m_tracking)
            return false;
        // Any left release ends tracking, wherever it lands, so the next press can start a new
        // swipe.
        m_tracking = false;
        // Example: a 375-wide view needs the release more than 125 points right of the press. Only
        // the end point counts, even after a detour.
        if (global.x() - m_start.x() > view->width() / 3.0)
            m_owner->simulateEdgeSwipe();
        return false;
    }

private:
    NavigationController* m_owner;
    bool m_tracking = false;
    QPointF m_start;
};

NavigationController::NavigationController(std::shared_ptr<ViewController> root)
    : m_bar(new NavigationBar)
{
    // The bar calls back after a translucency change, so the top view is moved under or below it.
    m_bar->setLayoutChanged([this] { layoutTop(); });
    if (root) {
        adoptChild(*root);
        m_stack.push_back(std::move(root));
    }
}

NavigationController::~NavigationController()
{
    m_swipeFilter.reset();
    // The bar's callback captures this, so it is cleared before the controller goes away.
    if (m_bar)
        m_bar->setLayoutChanged({});
    for (const auto& child : m_stack) {
        releaseChild(*child);
        detachChildView(*child);
    }
    // The bar is deleted here only while it has no parent; after loadView it is a child of the
    // container, whose widget tree owns it.
    if (m_bar && !m_bar->parent())
        delete m_bar.data();
}

std::shared_ptr<ViewController> NavigationController::topViewController() const
{
    return m_stack.empty() ? nullptr : m_stack.back();
}

bool NavigationController::contains(const ViewController* controller) const
{
    return std::any_of(m_stack.begin(), m_stack.end(), [&](const auto& vc) { return vc.get() == controller; });
}

void NavigationController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName("navigationContainer");
    // From here on the bar is a child of the container, so layoutTop can place it and raise it
    // above the top view.
    m_bar->setParent(view);
    m_bar->setVisible(!m_barHidden);
    setView(view);
    m_swipeFilter = std::make_unique<EdgeSwipeFilter>(this);
    qApp->installEventFilter(m_swipeFilter.get());
    // Screens set before the view existed show now: the top one comes in with no from screen and
    // none leaving.
    if (auto top = topViewController())
        transition(nullptr, top, false, {});
}

void NavigationController::viewDidLayoutSubviews()
{
    layoutTop();
}

void NavigationController::layoutTop()
{
    if (!isViewLoaded())
        return;
    QWidget* container = view();
    m_bar->setGeometry(0, 0, container->width(), NavigationBar::kHeight);
    m_bar->setVisible(!m_barHidden);
    auto top = topViewController();
    if (top && top->isViewLoaded()) {
        // Example: with the bar shown and opaque, the top view starts at y = 64 and is 64 points
        // shorter. With the bar hidden or translucent, it starts at y = 0 at full height.
        const bool underBar = !m_barHidden && !m_bar->isTranslucent();
        const int y = underBar ? NavigationBar::kHeight : 0;
        top->view()->setGeometry(0, y, container->width(), container->height() - y);
    }
    m_bar->raise();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    m_barHidden = hidden;
    layoutTop();
}

void NavigationController::transition(const std::shared_ptr<ViewController>& from,
                                      const std::shared_ptr<ViewController>& to, bool animated,
                                      const std::vector<std::shared_ptr<ViewController>>& leaving)
{
    if (!isViewLoaded()) {
        // Views are made when the stack first shows; only the stack itself changes now.
        for (const auto& vc : leaving) {
            releaseChild(*vc);
            detachChildView(*vc);
        }
        stackChanged();
        return;
    }
    // Appearance calls are sent only while isAppearing() holds and the top screen actually
    // changes.
    const bool live = isAppearing();
    QWidget* container = view();
    if (to) {
        QWidget* toView = to->view();
        if (toView->parentWidget() != container)
            toView->setParent(container);
    }
    layoutTop();
    // from and to begin together before the views swap and end together after it; leaving views
    // are detached in between.
    if (live && from != to) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
    }
    if (to) {
        to->view()->show();
        to->view()->raise();
    }
    m_bar->showItem(to ? &to->navigationItem() : nullptr);
    m_bar->raise();
    for (const auto& vc : m_stack) {
        // The other stacked views are hidden, not unparented, and wait in the container until they
        // are on top again.
        if (vc != to && vc->isViewLoaded())
            vc->view()->hide();
    }
    for (const auto& vc : leaving)
        detachChildView(*vc);
    if (live && from != to) {
        if (from)
            from->endAppearanceTransition();
        if (to)
            to->endAppearanceTransition();
    }
    // Leaving screens are released last, after the end appearance calls.
    for (const auto& vc : leaving)
        releaseChild(*vc);
    stackChanged();
}

void NavigationController::stackChanged()
{
    if (auto tabs = tabBarController())
        tabs->updateTabBarVisibility();
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated)
{
    // Refused: null, a screen already in this stack, one with a parent or a presenter, and the
    // stack itself.
    if (!controller || contains(controller.get()) || controller->parentViewController()
        || controller->presentingViewController() || controller.get() == this) {
        qCWarning(lcScreens) << "A screen that is shown elsewhere cannot be pushed";
        return;
    }
    // If this is held by a shared_ptr, this keeps it alive for the call even when the transition
    // drops the other references.
    auto keep = weak_from_this().lock();
    auto from = topViewController();
    adoptChild(*controller);
    m_stack.push_back(controller);
    transition(from, controller, animated, {});
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated)
{
    // A stack with only its root, or with no screens, is never popped; null is returned.
    if (m_stack.size() < 2)
        return nullptr;
    auto keep = weak_from_this().lock();
    auto popped = m_stack.back();
    m_stack.pop_back();
    transition(popped, topViewController(), animated, {popped});
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated)
{
    auto it = std::find(m_stack.begin(), m_stack.end(), controller);
    if (it == m_stack.end() || it + 1 == m_stack.end())
        return {};
    auto keep = weak_from_this().lock();
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, m_stack.end());
    auto from = m_stack.back();
    m_stack.erase(it + 1, m_stack.end());
    transition(from, controller, animated, popped);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated)
{
    if (m_stack.empty())
        return {};
    // Example: for a stack A, B, C this pops and returns B and C, bottom first.
    return popToViewController(m_stack.front(), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                              bool animated)
{
    std::vector<std::shared_ptr<ViewController>> kept;
    for (auto& vc : controllers) {
        // Nulls and duplicates are dropped silently: [A, A, B] becomes [A, B].
        if (!vc || std::find(kept.begin(), kept.end(), vc) != kept.end())
            continue;
        // A screen already in this stack may stay even though it has a parent; one parented
        // elsewhere or presented is refused with a warning.
        if ((vc->parentViewController() && !contains(vc.get())) || vc->presentingViewController()) {
            qCWarning(lcScreens) << "A screen that is shown elsewhere cannot join the stack";
            continue;
        }
        kept.push_back(vc);
    }
    auto keep = weak_from_this().lock();
    auto from = topViewController();
    std::vector<std::shared_ptr<ViewController>> leaving;
    // The leaving screens are found against the old stack, before it is replaced.
    for (const auto& vc : m_stack) {
        if (std::find(kept.begin(), kept.end(), vc) == kept.end())
            leaving.push_back(vc);
    }
    for (const auto& vc : kept)
        adoptChild(*vc);
    m_stack = std::move(kept);
    transition(from, topViewController(), animated, leaving);
}

bool NavigationController::simulateEdgeSwipe()
{
    if (!m_popGesture.isEnabled() || m_stack.size() < 2)
        return false;
    popViewController(true);
    return true;
}
