#pragma once

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <memory>

// Where a screen ended: written by the destructor of ScreenEnding::Probed<Screen>.
struct ScreenEnding {
    std::atomic<bool> destroyed{false};
    std::atomic<bool> onMainThread{false};

    // The screen, telling `ending` on which thread it is destroyed.
    template <class Screen>
    class Probed : public Screen {
    public:
        explicit Probed(std::shared_ptr<ScreenEnding> ending)
            : m_ending(std::move(ending))
        {
        }
        ~Probed() override
        {
            m_ending->onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            m_ending->destroyed = true;
        }

    private:
        std::shared_ptr<ScreenEnding> m_ending;
    };
};
