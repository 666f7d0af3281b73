/*
 * Lays out the phone screen as one fixed-size widget that holds a chain of screens: the root and
 * each screen presented over it, linked through m_presented. chainLinks walks that chain once and
 * marks which screens are showing and which sit in the alerts' layer. Showing the window,
 * replacing the root, raising layers and resizing all go through that walk. g_keyWindow is shared:
 * each constructor and makeKeyAndVisible set it, and a destructor clears it only while it still
 * names that window.
 */
#include "platform/ui/Window.h"

#include "platform/core/Environment.h"
#include "platform/core/Settings.h"
#include "platform/ui/Background.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewController.h"

#include <QLoggingCategory>
#include <QResizeEvent>

Q_DECLARE_LOGGING_CATEGORY(lcScreens)

namespace {
Window* g_keyWindow = nullptr;
}

namespace {
QSize configuredSize()
{
    // Starts at 375 × 667; settings are read only when an environment with settings is installed,
    // so screenSize works before one exists.
    QSize size(375, 667);
    if (Environment::isInstalled() && Environment::current().settings) {
        size.setWidth(env::settings().integer("screen/width", size.width()));
        size.setHeight(env::settings().integer("screen/height", size.height()));
    }
    return size;
}
}  // namespace

Window::Window(QWidget* parent)
    : QWidget(parent)
{
    const QSize size = configuredSize();
    setObjectName("window");
    setWindowTitle("Quillora");
    setAttribute(Qt::WA_StyledBackground);
    fillBackground(this, Qt::white);
    setFixedSize(size);
    move(0, 0);
    // The keyboard is the first overlay added, so it stays the lowest of them; it starts hidden.
    m_keyboard = new Keyboard(this);
    addOverlay(m_keyboard);
    m_keyboard->hide();
    g_keyWindow = this;
}

Window::~Window()
{
    // The screens keep their views: whoever still holds a screen after the window goes
    // still has a whole screen.
    for (const auto& link : chainLinks())
        link.screen->detachView();
    m_root.reset();
    if (g_keyWindow == this)
        g_keyWindow = nullptr;
}

Window* Window::keyWindow()
{
    return g_keyWindow;
}

QSize Window::screenSize()
{
    // The configured size is used when no window exists, before the first is made or after the key
    // window is destroyed.
    return g_keyWindow ? g_keyWindow->size() : configuredSize();
}

void Window::makeKeyAndVisible()
{
    g_keyWindow = this;
    // Transitions run only on the hidden-to-shown change; a second call just makes this the key
    // window again.
    const bool wasVisible = isVisible();
    show();
    if (wasVisible)
        return;
    // Every showing screen begins its transition before any ends, all over one snapshot of the
    // chain.
    const auto chain = chainLinks();
    for (const auto& link : chain) {
        if (link.showing)
            link.screen->beginAppearanceTransition(true, false);
    }
    for (const auto& link : chain) {
        if (link.showing)
            link.screen->endAppearanceTransition();
    }
}

std::vector<Window::ChainLink> Window::chainLinks() const
{
    std::vector<ChainLink> chain;
    // Example: root, A FullScreen, B OverFullScreen, C of another style gives front 1 and over
    // false, false, true, true; A, B and C are showing, and B and C sit in the alerts' layer.
    std::size_t front = 0;
    bool over = false;
    for (auto vc = m_root; vc; vc = vc->m_presented) {
        const auto style = vc->modalPresentationStyle();
        if (style == ViewController::PresentationStyle::FullScreen)
            front = chain.size();
        over = over || style == ViewController::PresentationStyle::OverFullScreen;
        // A view counts only while loaded and parented to this window, so resizing and raising
        // never touch a view a screen has taken back.
        QWidget* view = vc->isViewLoaded() && vc->view()->parentWidget() == this ? vc->view() : nullptr;
        chain.push_back({vc, false, over, view});
    }
    for (std::size_t i = front; i < chain.size(); ++i)
        chain[i].showing = true;
    return chain;
}

std::vector<std::shared_ptr<ViewController>> Window::presentationChain() const
{
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto& link : chainLinks())
        chain.push_back(std::move(link.screen));
    return chain;
}

std::shared_ptr<ViewController> Window::frontViewController(const ViewController* without) const
{
    std::shared_ptr<ViewController> front;
    // The root is taken whatever its style, each later FullScreen screen replaces it, and the walk
    // stops at `without`, so neither it nor what lies over it counts.
    for (const auto& vc : presentationChain()) {
        if (vc.get() == without)
            break;
        if (!front || vc->modalPresentationStyle() == ViewController::PresentationStyle::FullScreen)
            front = vc;
    }
    return front;
}

std::shared_ptr<ViewController> Window::topViewController() const
{
    const auto chain = presentationChain();
    if (chain.empty())
        return nullptr;
    auto vc = chain.back();
    // Descends from the last presented screen until a screen reports no visible child.
    while (auto child = vc->visibleChildViewController())
        vc = child;
    return vc;
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    if (controller == m_root)
        return;
    // A screen that already has a parent or a presenter is refused, and the current root stays.
    if (controller && (controller->m_parent || controller->m_presenting)) {
        qCWarning(lcScreens) << "The new root screen is already shown elsewhere";
        return;
    }
    const bool live = isVisible();
    auto old = m_root;

    // What the old root presented goes with it, without showing the old root again.
    const auto leaving = chainLinks();

    m_root = controller;
    QWidget* view = controller ? controller->view() : nullptr;
    if (live) {
        for (const auto& link : leaving) {
            if (link.showing)
                link.screen->beginAppearanceTransition(false, false);
        }
    }
    if (controller) {
        // The new root's view fills the window and is lowered under presented views and overlays.
        view->setParent(this);
        view->setGeometry(rect());
        if (live)
            controller->beginAppearanceTransition(true, false);
        view->show();
        view->lower();
    }
    if (live) {
        for (const auto& link : leaving) {
            if (link.showing)
                link.screen->endAppearanceTransition();
        }
        if (controller)
            controller->endAppearanceTransition();
    }
    // Unlink the old chain: each presented screen is released with the one that held it.
    for (auto vc = old; vc; vc = vc->m_presented) {
        // Each old view is detached and each back link to a presenter cleared before the forward
        // links are dropped.
        vc->detachView();
        if (vc->m_presented)
            vc->m_presented->m_presenting = nullptr;
    }
    if (old) {
        // Releases the presented chain one link per loop turn instead of through nested
        // destructors.
        auto presented = std::move(old->m_presented);
        while (presented)
            presented = std::move(presented->m_presented);
    }
    raiseOverlays();
}

void Window::addOverlay(QWidget* overlay)
{
    if (!overlay)
        return;
    std::erase_if(m_overlays, [](const QPointer<QWidget>& w) { return w.isNull(); });
    overlay->setParent(this);
    m_overlays.emplace_back(overlay);
    overlay->show();
    overlay->raise();
    // A new overlay goes above the others, then alerts are raised over it again.
    raiseAlerts();
}

void Window::raiseOverlays()
{
    std::erase_if(m_overlays, [](const QPointer<QWidget>& w) { return w.isNull(); });
    for (const auto& overlay : m_overlays)
        overlay->raise();
    raiseAlerts();
}

void Window::raiseAlerts()
{
    for (const auto& link : chainLinks()) {
        if (link.overFullScreen && link.view)
            link.view->raise();
    }
}

QWidget* Window::endEditing(const QWidget* within)
{
    QWidget* focused = focusWidget();
    // Focus outside `within` is left alone and null is returned.
    if (!focused || (within && focused != within && !within->isAncestorOf(focused)))
        return nullptr;
    auto* input = dynamic_cast<KeyboardClient*>(focused);
    if (!input) {
        focused->clearFocus();
        return nullptr;
    }
    // Read before resigning, since the return value reports the state as it was.
    const bool editing = input->isEditing();
    input->resignFirstResponder();
    return editing ? focused : nullptr;
}

void Window::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (const auto& link : chainLinks()) {
        if (link.view)
            link.view->setGeometry(rect());
    }
}
