#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Lets requests wait while something they depend on is not known yet: at start-up the
// application holds the gate of its HTTP client until the API host's address has been looked
// up. Safe from any thread; the waiting tasks run on the main thread, in the order they came.
class RequestGate : public std::enable_shared_from_this<RequestGate> {
public:
    using Task = std::function<void()>;

    // One hold; the gate opens once every hold has been released (or destroyed).
    class Hold {
    public:
        ~Hold() { release(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        // Idempotent; from any thread.
        void release();

    private:
        friend class RequestGate;
        explicit Hold(std::weak_ptr<RequestGate> gate) : m_gate(std::move(gate)) {}
        std::weak_ptr<RequestGate> m_gate;
        std::once_flag m_released;
    };

    static std::shared_ptr<RequestGate> create();

    // Closes the gate until the returned hold is released.
    std::shared_ptr<Hold> hold();
    bool isOpen() const;
    // Runs `task` on the main thread once the gate is open: at once when it is open and the
    // caller is on the main thread, else queued (see MainThread::run) or kept until the last
    // hold is released. Tasks kept when the gate itself goes are dropped.
    void whenOpen(Task task);

private:
    RequestGate() = default;
    void releaseOne();

    mutable std::mutex m_mutex;
    int m_holds = 0;
    std::vector<Task> m_waiting;
};
