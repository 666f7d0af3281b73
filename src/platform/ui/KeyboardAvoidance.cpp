/*
 * Implements the helper that moves a screen's view up while the keyboard shows and back when it
 * hides. The constructor subscribes keyboardWillShow and keyboardWillHide to the keyboard
 * notifications. Each handler first goes through liveScreen, which drops notifications for a
 * screen that is gone or not loaded, or for another window's keyboard. keyboardWillShow also asks
 * counts whether the focused input is one the helper cares for. m_restingAt is the state they
 * share: it is set when lifting, read to measure later lifts from the resting place, and cleared
 * by moveBack or by a custom will-hide.
 */
#include "platform/ui/KeyboardAvoidance.h"

#include "platform/core/Environment.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewController.h"

#include <QApplication>

#include <algorithm>

KeyboardAvoidance::KeyboardAvoidance(std::weak_ptr<ViewController> screen, QList<QWidget*> adaptiveViews, Mode mode)
    : m_screen(std::move(screen))
    , m_mode(mode)
{
    for (QWidget* view : adaptiveViews)
        m_adaptiveViews << QPointer<QWidget>(view);
    // Without an installed environment or notification center nothing is observed, and the helper
    // never moves the view.
    if (!Environment::isInstalled() || !Environment::current().notifications)
        return;
    // The observers capture this. Their tokens are kept as members for the helper's lifetime.
    m_showToken = env::notifications().observe(Keyboard::kWillShow,
                                               [this](const Notification& n) { keyboardWillShow(n); });
    m_hideToken = env::notifications().observe(Keyboard::kWillHide,
                                               [this](const Notification& n) { keyboardWillHide(n); });
}

KeyboardAvoidance::~KeyboardAvoidance() = default;

std::shared_ptr<ViewController> KeyboardAvoidance::liveScreen(const Notification& notification) const
{
    auto screen = m_screen.lock();
    if (!screen || !screen->isViewLoaded())
        return nullptr;
    // Only the keyboard of the window the screen is in.
    const QWidget* window = screen->view()->window();
    // A notification without a sender is accepted for any screen.
    if (notification.sender && notification.sender != static_cast<const void*>(window))
        return nullptr;
    return screen;
}

bool KeyboardAvoidance::counts(const QWidget* input) const
{
    if (!input)
        return false;
    // An input counts when it is an adaptive view itself or lies inside one.
    const auto inside = [input](const QWidget* view) { return view && (view == input || view->isAncestorOf(input)); };
    // With no adaptive views given, the screen's whole view is the one container, so every input
    // in it counts.
    if (m_adaptiveViews.isEmpty()) {
        auto screen = m_screen.lock();
        return screen && inside(screen->view());
    }
    // An adaptive view destroyed since then is null in its QPointer and matches nothing.
    return std::any_of(m_adaptiveViews.begin(), m_adaptiveViews.end(),
                       [&](const QPointer<QWidget>& view) { return inside(view.data()); });
}

void KeyboardAvoidance::moveBack(QWidget* view)
{
    // Does nothing when the helper has not lifted the view.
    if (!m_restingAt)
        return;
    view->move(*m_restingAt);
    m_restingAt.reset();
}

void KeyboardAvoidance::keyboardWillShow(const Notification& notification)
{
    auto screen = liveScreen(notification);
    if (!screen)
        return;
    QWidget* view = screen->view();
    KeyboardInfo info;
    info.height = notification.userInfo.value(QStringLiteral("height")).toInt();
    info.duration = notification.userInfo.value(QStringLiteral("duration")).toDouble();
    info.frame = notification.userInfo.value(QStringLiteral("frame")).toRect();
    // The application's focus widget is taken as the edited input.
    info.input = QApplication::focusWidget();
    if (!counts(info.input)) {
        // A custom handler decides for itself; without one, an input that does not count puts the
        // view back.
        if (!m_willShow)
            moveBack(view);
        return;
    }
    if (m_willShow) {
        m_willShow(*screen, info);
        return;
    }
    // When already lifted, the stored rest is kept, so a focus move between inputs is measured
    // from where the view rests, not from where it was lifted to.
    const QPoint rest = m_restingAt.value_or(view->pos());
    int lift = info.height;
    if (m_mode == Mode::KeepInputVisible) {
        // Where the input's bottom is while the view rests.
        const int offset = view->pos().y() - rest.y();
        // Example: the view rests at y 0 and is lifted to −216, and the input's bottom maps to 400
        // now, so at rest it is 400 − (−216) = 616. With the keyboard's top at 596 in an 812-high
        // window, lift = 616 + 10 − 596 = 30.
        const int bottom = info.input->mapTo(view->window(), QPoint(0, info.input->height())).y() - offset;
        lift = std::max(0, bottom + kGap - info.frame.top());
    }
    if (lift <= 0) {
        moveBack(view);
        return;
    }
    m_restingAt = rest;
    view->move(rest.x(), rest.y() - lift);
}

void KeyboardAvoidance::keyboardWillHide(const Notification& notification)
{
    auto screen = liveScreen(notification);
    if (!screen)
        return;
    if (m_willHide) {
        // With a custom will-hide, the stored rest is dropped without moving the view, and the
        // handler decides where the view goes.
        m_restingAt.reset();
        KeyboardInfo info;
        info.height = notification.userInfo.value(QStringLiteral("height")).toInt();
        info.duration = notification.userInfo.value(QStringLiteral("duration")).toDouble();
        info.frame = notification.userInfo.value(QStringLiteral("frame")).toRect();
        m_willHide(*screen, info);
        return;
    }
    moveBack(screen->view());
}
