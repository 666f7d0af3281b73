#pragma once

#include "platform/net/Reachability.h"

#include <QNetworkInformation>

#include <memory>

class QObject;

// Reachability from Qt's network information backend. Where no backend loads (common on a
// headless Linux machine) the network counts as reachable over Wi-Fi.
class NetworkReachability final : public Reachability {
public:
    NetworkReachability();
    ~NetworkReachability() override;

    void start() override;
    void stop() override;
    bool isRunning() const override { return m_running; }
    Status status() const override { return m_status; }
    void setStatusCallback(StatusCallback callback) override { m_callback = std::move(callback); }

    static Status statusFor(QNetworkInformation::Reachability reachability,
                            QNetworkInformation::TransportMedium medium);

private:
    Status currentStatus() const;
    void update();
    void report();

    // Receives the backend's signals and the queued reports; going away cancels both.
    std::unique_ptr<QObject> m_context;
    StatusCallback m_callback;
    Status m_status = Status::Unknown;
    bool m_running = false;
};
