/*
 * Recognises a held press with a scheduler timer. The timer starts when a press begins and is
 * cancelled by a move past the slop, by release, or when another follower takes the press. When it
 * fires, the gesture tries to take the press and then runs its action. Every cancel invalidates
 * the shared handle as well as dropping it.
 */
#include "platform/ui/LongPressGesture.h"

#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"

#include <QLineF>
#include <QPointer>

namespace {
constexpr const char* kMarker = "_quillora_longPressGesture";
}

LongPressGesture::LongPressGesture(QWidget* view, Action action)
    : QObject(view)
    , PressFollower(view)
    , m_action(std::move(action))
{
    view->setProperty(kMarker, true);
}

LongPressGesture::~LongPressGesture()
{
    stopWaiting();
}

bool LongPressGesture::pressBegan(const Press& press)
{
    stopWaiting();
    m_recognised = false;
    m_position = press.position;
    // When claimedOnTheWay reports the marker on the way, the press is declined and no timer
    // starts.
    if (claimedOnTheWay(press, kMarker))
        return false;
    // The callback holds a QPointer, so a gesture destroyed during the wait is left untouched.
    QPointer<LongPressGesture> self(this);
    m_wait = env::scheduler().after(m_minimumDuration, [self] {
        if (self)
            self->recognise();
    });
    return true;
}

void LongPressGesture::pressMoved(const Press& press)
{
    if (!m_recognised)
        m_position = press.position;
    if (!m_recognised && QLineF(press.start, press.position).length() > kSlop) {
        stopWaiting();
        letGo();
    }
}

void LongPressGesture::pressReleased(const Press&)
{
    stopWaiting();
    m_recognised = false;
}

bool LongPressGesture::pressTaken(PressFollower*)
{
    stopWaiting();
    return false;
}

void LongPressGesture::recognise()
{
    m_wait.reset();
    // If the press has ended or cannot be taken, the gesture lets go instead of firing.
    if (!isFollowing() || !takePress()) {
        letGo();
        return;
    }
    m_recognised = true;
    // The action may close the screen that holds the view, and this gesture with it.
    const Action action = m_action;
    if (action)
        action();
}

QPoint LongPressGesture::location() const
{
    QWidget* view = this->view();
    return view ? view->mapFromGlobal(m_position).toPoint() : QPoint();
}

void LongPressGesture::stopWaiting()
{
    if (m_wait) {
        m_wait->invalidate();
        m_wait.reset();
    }
}
