/*
 * Runs tasks on the application object's thread, either at once when already there or by queuing
 * them on its event loop. Each queued task shares a flag with the call that queued it; the flag is
 * set only when `run` is about to return. Until then the queued lambda puts itself back in the
 * queue instead of running the task.
 */
#include "platform/net/MainThread.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <QThread>

#include <atomic>
#include <memory>

namespace MainThread {

namespace {

using Returned = std::shared_ptr<std::atomic<bool>>;

void post(Returned returned, std::function<void()> task)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [returned = std::move(returned), task = std::move(task)]() mutable {
            // The caller's thread may not have left `run` yet: wait for it one turn more.
            if (!returned->load(std::memory_order_acquire)) {
                post(std::move(returned), std::move(task));
                return;
            }
            task();
        },
        Qt::QueuedConnection);
}

}  // namespace

bool isCurrent()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void calledOffMainThread(const char* function, const char* file, int line)
{
    qFatal("%s: called off the main thread (%s:%d)", function, file, line);
}

void run(std::function<void()> task)
{
    if (isCurrent()) {
        task();
        return;
    }
    auto returned = std::make_shared<std::atomic<bool>>(false);
    post(returned, std::move(task));
    // Stored after `post`, with release order, to pair with the acquire load in the queued lambda.
    // If the lambda runs before this line, it sees false and waits one more turn.
    returned->store(true, std::memory_order_release);
}

}  // namespace MainThread
