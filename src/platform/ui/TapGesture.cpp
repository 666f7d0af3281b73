/*
 * Recognises a tap: marks its view with a property, declines a press claimed on the way under that
 * marker, lets go once the press strays beyond kSlop from its start, and on release records the
 * point and runs the action.
 */
#include "platform/ui/TapGesture.h"

#include <QLineF>

namespace {
constexpr const char* kMarker = "_quillora_tapGesture";
}

TapGesture::TapGesture(QWidget* view, Action action)
    : QObject(view)
    , PressFollower(view)
    , m_action(std::move(action))
{
    view->setProperty(kMarker, true);
}

bool TapGesture::pressBegan(const Press& press)
{
    return !claimedOnTheWay(press, kMarker);
}

void TapGesture::pressMoved(const Press& press)
{
    // Measured from where the press started, not from the last move, so slow drift adds up.
    if (QLineF(press.start, press.position).length() > kSlop)
        letGo();
}

void TapGesture::pressReleased(const Press& press)
{
    QWidget* view = this->view();
    if (!view)
        return;
    m_location = view->mapFromGlobal(press.position).toPoint();
    // The action may close the screen that holds the view, and this gesture with it.
    const Action action = m_action;
    if (action)
        action();
}
