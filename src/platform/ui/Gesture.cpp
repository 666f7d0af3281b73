/*
 * A single application-wide filter shares each left-button press among the registered
 * PressFollower objects. When a press lands, it gathers the followers whose view contains the
 * pressed widget, innermost view first, and keeps those whose pressBegan accepts. It then forwards
 * the target's moves and release to them. Once one follower takes the press, the others are asked
 * through pressTaken whether to stay, the target and its ancestors get a PressCancelEvent, and the
 * target's later moves and its release are swallowed. Followers register when built and unregister
 * when destroyed.
 */
#include "platform/ui/Gesture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <vector>

// Follows the presses of the application for every PressFollower: one filter on the
// application sees each mouse event before any widget does. Made on first use; it goes with
// the application object.
class PressArbiter final : public QObject {
public:
    static PressArbiter* instance()
    {
        // The arbiter is made only once an application object exists. A follower built before then
        // gets a null instance and is never added.
        if (!s_instance && qApp) {
            s_instance = new PressArbiter(qApp);
            qApp->installEventFilter(s_instance);
        }
        return s_instance;
    }
    // existing() never creates the arbiter, so destructors and calls that run after the
    // application is gone do nothing.
    static PressArbiter* existing() { return s_instance; }

    // The application deletes the arbiter as its child; clearing the static pointer makes later
    // existing() calls return null.
    ~PressArbiter() override { s_instance = nullptr; }

    void add(PressFollower* follower) { m_followers.push_back(follower); }

    void remove(PressFollower* follower)
    {
        // A destroyed follower leaves every list and stops being the taker, so no callback reaches
        // it afterwards.
        std::erase(m_followers, follower);
        std::erase(m_following, follower);
        if (m_taker == follower)
            m_taker = nullptr;
    }

    bool isFollowing(const PressFollower* follower) const
    {
        return std::find(m_following.begin(), m_following.end(), follower) != m_following.end();
    }

    // The follower leaves only the current press; it stays registered for the next one.
    void letGo(PressFollower* follower) { std::erase(m_following, follower); }

    bool take(PressFollower* follower)
    {
        // Taking fails when no press is active, another follower has already taken it, the caller
        // no longer follows it, or the target widget has been deleted.
        if (!m_active || m_taken || !isFollowing(follower) || !m_press.target)
            return false;
        m_taken = true;
        m_taker = follower;
        // The loop walks a copy because letGo changes m_following while it runs. Each other
        // follower whose pressTaken returns false, which is the default, stops following.
        for (PressFollower* other : snapshot()) {
            if (other != follower && isFollowing(other) && !other->pressTaken(follower))
                letGo(other);
        }
        // The widgets that got the press hear that its release will not come.
        QList<QPointer<QWidget>> chain;
        // The target and its ancestors are gathered as guarded pointers first, so a widget deleted
        // by an earlier cancel event is skipped in the loop below.
        for (QWidget* w = m_press.target.data(); w; w = w->parentWidget())
            chain << w;
        QWidget* takerView = follower->followedView();
        for (const auto& w : chain) {
            if (!w)
                continue;
            // The button no longer shows as pressed, because the release that would reset it will
            // not come.
            if (auto* button = qobject_cast<QAbstractButton*>(w.data()); button && button->isDown())
                button->setDown(false);
            PressCancelEvent cancel(takerView);
            QCoreApplication::sendEvent(w.data(), &cancel);
        }
        return true;
    }

    // Presses always reach the widgets. Moves and the release are swallowed only after a follower
    // has taken the press.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            pressed(watched, static_cast<QMouseEvent*>(event));
            return false;
        case QEvent::MouseMove:
            return moved(watched, static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease:
            return released(watched, static_cast<QMouseEvent*>(event));
        default:
            return false;
        }
    }

private:
    explicit PressArbiter(QObject* parent) : QObject(parent) {}

    // Callbacks may call letGo or take, which change m_following, so loops iterate over this copy.
    std::vector<PressFollower*> snapshot() const { return m_following; }

    void pressed(QObject* watched, QMouseEvent* mouse)
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || mouse->button() != Qt::LeftButton)
            return;
        // The same press, passed on to a parent of the widget that ignored it.
        if (m_active && mouse->timestamp() == m_timestamp)
            return;
        // A new press while one is still active means the old release never reached its target.
        // The old followers are told through abandon.
        if (m_active)
            abandon();
        m_active = true;
        m_taken = false;
        m_taker = nullptr;
        m_timestamp = mouse->timestamp();
        m_press = Press{widget, mouse->globalPosition(), mouse->globalPosition()};

        // The followers of the views the press landed in, the innermost view first.
        std::vector<std::pair<int, PressFollower*>> candidates;
        // Depth counts parent steps from the pressed widget up to the view. For example, with a
        // label inside a cell inside a scroll view, the cell's follower gets 1 and the scroll
        // view's follower gets 2. A follower whose view is not an ancestor ends with w null and is
        // skipped.
        for (PressFollower* follower : m_followers) {
            QWidget* view = follower->followedView();
            if (!view || !view->isVisible() || !view->isEnabled())
                continue;
            int depth = 0;
            QWidget* w = widget;
            while (w && w != view) {
                w = w->parentWidget();
                ++depth;
            }
            if (w)
                candidates.emplace_back(depth, follower);
        }
        // The sort is stable, so followers of the same view keep their registration order.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        m_following.clear();
        for (const auto& candidate : candidates)
            m_following.push_back(candidate.second);
        for (PressFollower* follower : snapshot()) {
            // A follower whose pressBegan returns false drops out at once.
            if (isFollowing(follower) && !follower->pressBegan(m_press))
                letGo(follower);
        }
    }

    bool moved(QObject* watched, QMouseEvent* mouse)
    {
        // Only left-button moves delivered to the press's own target count. Events passed on to
        // its parents are ignored here.
        if (!m_active || watched != m_press.target.data() || !(mouse->buttons() & Qt::LeftButton))
            return false;
        m_press.position = mouse->globalPosition();
        for (PressFollower* follower : snapshot()) {
            if (isFollowing(follower))
                follower->pressMoved(m_press);
        }
        return m_taken;
    }

    bool released(QObject* watched, QMouseEvent* mouse)
    {
        if (!m_active || watched != m_press.target.data() || mouse->button() != Qt::LeftButton)
            return false;
        m_press.position = mouse->globalPosition();
        // The state is copied and m_active is cleared before any callback runs, so a take() inside
        // pressReleased fails and the return value reflects the press as it was.
        const bool taken = m_taken;
        const Press press = m_press;
        const auto followers = snapshot();
        m_active = false;
        for (PressFollower* follower : followers) {
            if (isFollowing(follower))
                follower->pressReleased(press);
        }
        m_following.clear();
        m_taker = nullptr;
        m_taken = false;
        return taken;
    }

    // A press whose release never came (its widget went away): the followers let go of it.
    void abandon()
    {
        // The return value of pressTaken(nullptr) is ignored, and every follower is dropped. The
        // next press resets m_taken and m_taker.
        for (PressFollower* follower : snapshot()) {
            if (isFollowing(follower))
                follower->pressTaken(nullptr);
        }
        m_following.clear();
        m_active = false;
    }

    static inline PressArbiter* s_instance = nullptr;

    std::vector<PressFollower*> m_followers;
    std::vector<PressFollower*> m_following;
    PressFollower* m_taker = nullptr;
    bool m_taken = false;
    bool m_active = false;
    // The current press's timestamp is used to recognise the same event being propagated to parent
    // widgets.
    quint64 m_timestamp = 0;
    Press m_press;
};

// --- PressCancelEvent -------------------------------------------------------------------

PressCancelEvent::PressCancelEvent(QWidget* taker)
    : QEvent(eventType())
    , m_taker(taker)
{
}

QEvent::Type PressCancelEvent::eventType()
{
    // The type is registered once, on the first call, and every later call returns the same value.
    // Receivers compare event->type() against it.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// --- PressFollower ----------------------------------------------------------------------

PressFollower::PressFollower(QWidget* view)
    : m_view(view)
{
    if (auto* arbiter = PressArbiter::instance())
        arbiter->add(this);
}

PressFollower::~PressFollower()
{
    if (auto* arbiter = PressArbiter::existing())
        arbiter->remove(this);
}

// By default a follower lets go whether another follower takes the press or the press is
// abandoned.
bool PressFollower::pressTaken(PressFollower*)
{
    return false;
}

bool PressFollower::takePress()
{
    auto* arbiter = PressArbiter::existing();
    return arbiter && arbiter->take(this);
}

void PressFollower::letGo()
{
    if (auto* arbiter = PressArbiter::existing())
        arbiter->letGo(this);
}

bool PressFollower::isFollowing() const
{
    auto* arbiter = PressArbiter::existing();
    return arbiter && arbiter->isFollowing(this);
}

// The walk goes from the target up to, but not including, the view. If the target has been
// deleted, the result is false. If the view is not an ancestor, the walk runs to the top-level
// widget. For example, an enabled button inside a row inside a scroll view makes the scroll view's
// follower see true.
bool PressFollower::claimedOnTheWay(const Press& press, const char* marker) const
{
    QWidget* view = m_view.data();
    for (QWidget* w = press.target.data(); w && w != view; w = w->parentWidget()) {
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isEnabled())
            return true;
        if (w->property(marker).toBool())
            return true;
    }
    return false;
}
