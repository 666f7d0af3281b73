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
    // The lanes' running tasks end first; their waiting ones are dropped with the lanes.
    std::vector<std::shared_ptr<QThreadPool>> pools;
    {
        std::lock_guard lock(m_poolsMutex);
        pools.swap(m_pools);
    }
    for (const std::shared_ptr<QThreadPool>& pool : pools) {
        pool->clear();
        pool->waitForDone();
    }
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
    auto pool = std::make_shared<QThreadPool>();
    pool->setMaxThreadCount(std::max(1, width));
    {
        std::lock_guard lock(m_poolsMutex);
        m_pools.push_back(pool);
    }
    return std::make_shared<WorkLane>(width, [weak = std::weak_ptr<QThreadPool>(pool)](Task task) {
        if (const std::shared_ptr<QThreadPool> live = weak.lock())
            live->start(std::move(task));
    });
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
