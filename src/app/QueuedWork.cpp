#include "app/QueuedWork.h"

#include <QCoreApplication>
#include <QEvent>

namespace QueuedWork {

void dropAtExit()
{
    // Dropping a call may release a screen whose view then waits for its deletion, and deleting
    // that view may release more: a few rounds let the chain run out.
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        QCoreApplication::removePostedEvents(nullptr, QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace QueuedWork
