#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Lets requests wait while something they depend on is not known yet: at start-up the
// application holds the gate of its HTTP client until the API host's address has been looked
// up. The gate lives on the main thread: it is held, asked and waited on there, and its tasks
// run there, in the order they came. A hold may be released from any thread; the gate then
// opens on the main thread, so that a task that comes meanwhile still waits behind the kept ones.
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

    // Closes the gate until the returned hold is released. Main thread.
    std::shared_ptr<Hold> hold();
    // Main thread.
    bool isOpen() const;
    // Runs `task` once the gate is open: at once when it is open, else when the last hold has
    // been released. Tasks kept when the gate itself goes are dropped. Main thread.
    void whenOpen(Task task);

private:
    RequestGate() = default;
    void releaseOne();

    int m_holds = 0;
    std::vector<Task> m_waiting;
};
