#pragma once

#include "platform/net/Reachability.h"

#include <memory>

class QObject;

// A reachability monitor the test drives: setStatus() changes the status and, while running,
// reports it through the event loop like the real monitor.
class FakeReachability final : public Reachability {
public:
    explicit FakeReachability(Status initial = Status::ReachableViaWiFi);
    ~FakeReachability() override;

    void start() override;
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }
    Status status() const override { return m_status; }
    void setStatusCallback(StatusCallback callback) override { m_callback = std::move(callback); }

    void setStatus(Status status);

private:
    void report();

    std::unique_ptr<QObject> m_context;
    StatusCallback m_callback;
    Status m_status;
    bool m_running = false;
};
