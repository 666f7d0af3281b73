#include "platform/core/QtScheduler.h"

#include "platform/core/WorkLane.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cmath>

QtScheduler::QtScheduler()
    : m_context(new QObject)
{
    if (QCoreApplication::instance())
        m_context->moveToThread(QCoreApplication::instance()->thread());
}

QtScheduler::~QtScheduler()
{
    m_context->deleteLater();
}

std::shared_ptr<TimerHandle> QtScheduler::after(double seconds, Task task)
{
    auto handle = std::make_shared<TimerHandle>();
    startTimer(seconds, false, std::move(task), handle);
    return handle;
}

std::shared_ptr<TimerHandle> QtScheduler::every(double seconds, Task task)
{
    auto handle = std::make_shared<TimerHandle>();
    startTimer(seconds, true, std::move(task), handle);
    return handle;
}

void QtScheduler::main(Task task)
{
    QMetaObject::invokeMethod(m_context, std::move(task), Qt::QueuedConnection);
}

void QtScheduler::background(Task task)
{
    QThreadPool::globalInstance()->start(std::move(task));
}

std::shared_ptr<WorkLane> QtScheduler::lane(int width)
{
    // The pool lives as long as the lane and its running tasks. The last of them may let go of
    // it on one of its own threads, which could not wait for itself: it is deleted on the main
    // thread, where its destructor waits for the thread that let go to end.
    auto* threads = new QThreadPool;
    threads->setMaxThreadCount(std::max(1, width));
    threads->moveToThread(m_context->thread());
    std::shared_ptr<QThreadPool> pool(threads, [](QThreadPool* pool) { pool->deleteLater(); });
    return std::make_shared<WorkLane>(width, [pool](Task task) { pool->start(std::move(task)); });
}

void QtScheduler::startTimer(double seconds, bool repeating, Task task,
                             std::shared_ptr<TimerHandle> handle)
{
    const int ms = std::max(0, static_cast<int>(std::lround(seconds * 1000.0)));
    // Timers belong to the main thread; hop there first when called from elsewhere.
    auto start = [this, ms, repeating, task = std::move(task), handle]() mutable {
        auto* timer = new QTimer(m_context);
        timer->setSingleShot(!repeating);
        timer->setInterval(ms);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, task, handle, repeating] {
            if (!handle->isValid()) {
                timer->stop();
                timer->deleteLater();
                return;
            }
            if (!repeating) {
                handle->invalidate();
                timer->deleteLater();
            }
            task();
        });
        timer->start();
    };
    if (QThread::currentThread() == m_context->thread())
        start();
    else
        QMetaObject::invokeMethod(m_context, std::move(start), Qt::QueuedConnection);
}
