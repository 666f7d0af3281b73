/*
 * Provides the base of every screen: a shared_ptr-held object that makes its root view on first
 * use, watches that view through a ViewEventFilter for background presses and resizes, and runs
 * the appearance callbacks through a four-state machine that each begin and end passes on to the
 * visible child. Presentation is kept on the outermost container: its m_presented owns the
 * presented screen, and that screen's m_presenting points back. Presenting saves the window's
 * edited input on the presented screen; dismissing clears the chain from the innermost screen
 * outward and hands that input to resumeEditing after the completion.
 */
#include "platform/ui/ViewController.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollInsets.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QMouseEvent>

#include <utility>

Q_LOGGING_CATEGORY(lcScreens, "quillora.ui.screens")

// Watches a screen's root view: presses that reach the view itself (nothing on it took them)
// and size changes.
class ViewEventFilter final : public QObject {
public:
    // The owner pointer is raw; the owner's destructor removes and deletes the filter.
    explicit ViewEventFilter(ViewController* owner) : m_owner(owner) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_owner && watched == m_owner->m_view.data()) {
            if (event->type() == QEvent::MouseButtonPress)
                m_owner->viewPressed();
            else if (event->type() == QEvent::Resize) {
                m_owner->adjustScrollViewInsets();
                m_owner->viewDidLayoutSubviews();
            }
        }
        // Always false, so the view still gets every event.
        return false;
    }

    ViewController* m_owner;
};

ViewController::ViewController() = default;

ViewController::~ViewController()
{
    // A screen that goes while presenting something cuts the back link and takes the presented
    // view out of the window.
    if (m_presented) {
        m_presented->m_presenting = nullptr;
        m_presented->detachView();
    }
    if (QWidget* view = m_view.data()) {
        if (m_filter) {
            view->removeEventFilter(m_filter);
            delete m_filter;
        }
        // The view goes later: the event that led here may still be running in one of its
        // widgets. Until then it is hidden and quiet, since the handlers wired into it may
        // point at this screen.
        view->blockSignals(true);
        // findChildren searches recursively, so every descendant is silenced, not only the direct
        // children.
        for (QObject* child : view->findChildren<QObject*>())
            child->blockSignals(true);
        view->hide();
        view->setParent(nullptr);
        view->deleteLater();
    } else {
        // With no view, only the filter needs deleting.
        delete m_filter;
    }
}

QWidget* ViewController::view()
{
    // m_loading stops a call to view() from inside loadView from loading again; such a call
    // returns the view set so far, or null.
    if (!m_view && !m_loading) {
        m_loading = true;
        loadView();
        if (!m_view)
            setView(new QWidget);
        m_loading = false;
        // viewDidLoad runs after m_loading is cleared, so it may call view() freely.
        viewDidLoad();
    }
    return m_view.data();
}

void ViewController::loadView()
{
    setView(new QWidget);
}

void ViewController::setView(QWidget* view)
{
    // The old view stops reporting first; one filter object serves every view the screen gets.
    if (m_view && m_filter)
        m_view->removeEventFilter(m_filter);
    m_view = view;
    // A null view clears the screen's view but keeps the filter for a later one.
    if (!view)
        return;
    if (!m_filter)
        m_filter = new ViewEventFilter(this);
    view->installEventFilter(m_filter);
}

void ViewController::viewDidLoad() {}
void ViewController::viewWillAppear(bool) {}
void ViewController::viewDidAppear(bool) {}
void ViewController::viewWillDisappear(bool) {}
void ViewController::viewDidDisappear(bool) {}
void ViewController::viewDidLayoutSubviews() {}
void ViewController::didReceiveMemoryWarning() {}

void ViewController::touchesBegan()
{
    endEditing();
}

void ViewController::viewPressed()
{
    touchesBegan();
}

bool ViewController::endEditing()
{
    Window* window = hostWindow();
    return m_view && window && window->endEditing(m_view.data());
}

void ViewController::setTitle(const QString& title)
{
    m_title = title;
    m_navigationItem.setTitle(title);
}

void ViewController::setTabBarItem(const TabBarItem& item)
{
    m_tabBarItem = item;
    if (auto tabs = tabBarController())
        tabs->refreshTabBar();
}

std::shared_ptr<ViewController> ViewController::parentViewController() const
{
    // m_parent is raw; locking its weak self gives null when that container is not held by a
    // shared_ptr.
    return m_parent ? m_parent->weak_from_this().lock() : nullptr;
}

std::shared_ptr<NavigationController> ViewController::navigationController() const
{
    // Walks up the raw parent chain and returns the nearest container that is a navigation stack.
    for (ViewController* p = m_parent; p; p = p->m_parent) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p->weak_from_this().lock()))
            return nav;
    }
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const
{
    for (ViewController* p = m_parent; p; p = p->m_parent) {
        if (auto tabs = std::dynamic_pointer_cast<TabBarController>(p->weak_from_this().lock()))
            return tabs;
    }
    return nullptr;
}

void ViewController::adoptChild(ViewController& child)
{
    child.m_parent = this;
}

void ViewController::releaseChild(ViewController& child)
{
    child.m_parent = nullptr;
}

void ViewController::detachView()
{
    if (QWidget* view = m_view.data()) {
        view->hide();
        view->setParent(nullptr);
    }
}

void ViewController::adjustScrollViewInsets()
{
    QWidget* view = m_view.data();
    if (!m_adjustsScrollViewInsets || !view)
        return;
    // The view itself is tried first. After that only the first direct child that is a scroll area
    // is tried; if it takes no insets, none are set.
    ScrollInsets* insets = dynamic_cast<ScrollInsets*>(view);
    if (!insets) {
        for (QObject* child : view->children()) {
            if (qobject_cast<QAbstractScrollArea*>(child)) {
                insets = dynamic_cast<ScrollInsets*>(child);
                break;
            }
        }
    }
    if (!insets)
        return;

    auto nav = navigationController();
    const bool underBar = nav && !nav->isNavigationBarHidden() && nav->navigationBar()->isTranslucent();
    bool aboveTabBar = false;
    if (tabBarController()) {
        // The tab bar hides for a screen pushed (itself or below it) with hidesBottomBarWhenPushed.
        aboveTabBar = true;
        if (nav) {
            const auto& stack = nav->viewControllers();
            // Index 0, the root, never hides the bar; pushed screens from index 1 through this one
            // are checked. In a stack [A, B, C] where only B hides it, B and C lose the bottom
            // inset, and so does A, which is never matched and so checks the whole stack.
            for (std::size_t i = 1; i < stack.size(); ++i) {
                if (stack[i]->hidesBottomBarWhenPushed())
                    aboveTabBar = false;
                if (stack[i].get() == this)
                    break;
            }
        }
    }
    const int top = underBar ? NavigationBar::kHeight : 0;
    const int bottom = aboveTabBar ? TabBar::kHeight : 0;
    // Insets are set only when they change, so a resize under the same bars leaves the scroll view
    // alone.
    if (insets->contentInsetTop() != top || insets->contentInsetBottom() != bottom)
        insets->setContentInset(top, bottom);
}

// --- appearance -------------------------------------------------------------------------

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        // A second begin in the same direction calls neither the callbacks nor the child.
        if (m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared)
            return;
        // The view is loaded first, so viewWillAppear always has it.
        view();
        m_appearance = Appearance::Appearing;
        m_appearanceAnimated = animated;
        viewWillAppear(animated);
        // Runs after viewWillAppear, so a screen that turns automatic insets off there is left
        // alone.
        adjustScrollViewInsets();
    } else {
        if (m_appearance == Appearance::Disappearing || m_appearance == Appearance::Disappeared)
            return;
        // A screen covered (by a push, a presentation, another tab) or leaving is done with
        // its editing: keys go only to an input that shows.
        endEditing();
        m_appearance = Appearance::Disappearing;
        m_appearanceAnimated = animated;
        viewWillDisappear(animated);
    }
    // The container's callback runs before its visible child's.
    if (auto child = visibleChildViewController())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    const bool animated = m_appearanceAnimated;
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(animated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(animated);
    } else {
        // An end with no begin before it returns without reaching the child.
        return;
    }
    if (auto child = visibleChildViewController())
        child->endAppearanceTransition();
}

// --- presentation -----------------------------------------------------------------------

namespace {
// The outermost container of a screen: the one that presents for it.
ViewController* outermost(ViewController* vc)
{
    // Climbs while each parent can be locked; a parent not held by a shared_ptr ends the climb.
    for (auto parent = vc->parentViewController(); parent; parent = parent->parentViewController())
        vc = parent.get();
    return vc;
}
}  // namespace

Window* ViewController::hostWindow() const
{
    if (m_view) {
        if (auto* window = dynamic_cast<Window*>(m_view->window()))
            return window;
    }
    return Window::keyWindow();
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const
{
    return outermost(const_cast<ViewController*>(this))->m_presented;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const
{
    const ViewController* host = outermost(const_cast<ViewController*>(this));
    return host->m_presenting ? host->m_presenting->weak_from_this().lock() : nullptr;
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion)
{
    if (!controller)
        return;
    ViewController* host = outermost(this);
    // One presented screen per host: a second present is refused, not queued.
    if (host->m_presented) {
        qCWarning(lcScreens) << "A screen is already presented here; the new one is not shown";
        return;
    }
    if (controller->m_presenting || controller->m_parent || controller.get() == host) {
        qCWarning(lcScreens) << "The screen to present is already shown elsewhere";
        return;
    }
    Window* window = host->hostWindow();
    if (!window) {
        qCWarning(lcScreens) << "No window to present in";
        return;
    }

    // On a window that is not shown, the view is placed but no appearance callbacks run.
    const bool live = window->isVisible();
    const bool fullScreen = controller->m_presentationStyle == PresentationStyle::FullScreen;
    // Only a full-screen presentation covers the front screen; an over-full-screen one leaves it
    // appearing beneath.
    std::shared_ptr<ViewController> covered = fullScreen ? window->frontViewController() : nullptr;

    controller->m_editingToResume = window->endEditing();
    // The links are set before view() loads, so viewDidLoad already sees presentingViewController.
    host->m_presented = controller;
    controller->m_presenting = host;

    QWidget* view = controller->view();
    view->setParent(window);
    view->setGeometry(window->rect());
    if (live) {
        if (covered)
            covered->beginAppearanceTransition(false, animated);
        controller->beginAppearanceTransition(true, animated);
    }
    view->show();
    view->raise();
    // Toasts and other overlays stay above the new screen.
    window->raiseOverlays();
    // The covered screen is hidden only after the new one shows, and only if its view is loaded,
    // so hiding it never loads it.
    if (covered && covered->isViewLoaded())
        covered->view()->hide();
    if (live) {
        if (covered)
            covered->endAppearanceTransition();
        controller->endAppearanceTransition();
    }
    if (completion)
        completion();
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    ViewController* host = outermost(this);
    std::shared_ptr<ViewController> target = host->m_presented;
    // A presented screen that presents nothing dismisses itself.
    if (!target && host->m_presenting)
        target = host->weak_from_this().lock();
    if (!target)
        return;

    // What the target presents in turn goes first, at once.
    if (target->m_presented)
        target->dismissViewController(false);

    // Anything the target presented has just been dismissed, at once and without animation. The
    // presenter is also held weakly, so a completion that destroys it is detected.
    ViewController* presenter = target->m_presenting;
    const std::weak_ptr<ViewController> presenterRef =
        presenter ? presenter->weak_from_this() : std::weak_ptr<ViewController>();
    // The saved input is taken off the target, so a target presented again starts with none.
    const QPointer<QWidget> editing = std::exchange(target->m_editingToResume, nullptr);
    Window* window = target->hostWindow();
    const bool live = window && window->isVisible();
    // A full-screen target uncovers the front screen beneath it, which is shown before the
    // target's view is detached.
    const bool fullScreen = target->m_presentationStyle == PresentationStyle::FullScreen;
    std::shared_ptr<ViewController> uncovered =
        (fullScreen && window) ? window->frontViewController(target.get()) : nullptr;

    if (live) {
        target->beginAppearanceTransition(false, animated);
        if (uncovered)
            uncovered->beginAppearanceTransition(true, animated);
    }
    if (uncovered)
        uncovered->view()->show();
    target->detachView();
    if (live) {
        target->endAppearanceTransition();
        if (uncovered)
            uncovered->endAppearanceTransition();
    }
    // The links are cleared before the completion, so it may present again from the same host; the
    // local target keeps the dismissed screen alive until this call returns.
    if (presenter)
        presenter->m_presented.reset();
    target->m_presenting = nullptr;
    if (completion)
        completion();
    // Editing resumes only after the completion, and only if the presenter still exists.
    if (const auto still = presenterRef.lock())
        resumeEditing(editing, *still);
}

namespace {
// What stands over `host` now in its window: the last screen of the presentation chain, when
// it is not `host` itself.
std::shared_ptr<ViewController> presentedOver(const ViewController* host, const Window& window)
{
    const auto chain = window.presentationChain();
    if (chain.empty() || chain.back().get() == host)
        return nullptr;
    return chain.back();
}
}  // namespace

void ViewController::resumeEditing(const QPointer<QWidget>& input, ViewController& presenter)
{
    Window* window = presenter.hostWindow();
    // Acts only on an input that still exists and sits in the presenter's window, and only when
    // that window has a keyboard.
    if (!input || !window || input->window() != window || !window->keyboard())
        return;
    if (const auto over = presentedOver(outermost(&presenter), *window)) {
        // A screen presented meanwhile keeps its own saved input if it has one; otherwise it
        // carries this one until its own dismissal.
        if (!over->m_editingToResume)
            over->m_editingToResume = input;
        return;
    }
    // No refocus when the keyboard is already up for another input, or when the input is hidden or
    // disabled.
    if (window->keyboard()->isShown() || !input->isVisible() || !input->isEnabled())
        return;
    input->setFocus(Qt::OtherFocusReason);
}
