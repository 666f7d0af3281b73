#pragma once

#include <functional>
#include <memory>

// The network reachability monitor: one shared instance reports its status soon after it
// starts and on every change, on the main thread.
class Reachability {
public:
    enum class Status { Unknown = -1, NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };
    using StatusCallback = std::function<void(Status)>;

    virtual ~Reachability() = default;

    // Starts monitoring; reports the current status asynchronously, also when already running.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    virtual Status status() const = 0;
    virtual void setStatusCallback(StatusCallback callback) = 0;
};
