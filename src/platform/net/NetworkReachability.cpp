/*
 * Turns Qt's network information into Reachability statuses and keeps the latest one. `start`
 * loads the default backend once and connects its two change signals to `update` through a private
 * context object, then reads the status and reports it. `update` reports only a status that
 * differs from the stored one. `report` queues the callback on the context, so it never runs
 * inside `start` or `update`. `stop` destroys the context, which drops the connections and any
 * reports still queued.
 */
#include "platform/net/NetworkReachability.h"

#include <QObject>

namespace {

QNetworkInformation* loadBackend()
{
    // Loads a backend only when none is loaded yet; `instance()` stays null when none loads, and
    // then no signal is connected.
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadDefaultBackend();
    return QNetworkInformation::instance();
}

}  // namespace

NetworkReachability::NetworkReachability() = default;

NetworkReachability::~NetworkReachability() = default;

Reachability::Status NetworkReachability::statusFor(QNetworkInformation::Reachability reachability,
                                                    QNetworkInformation::TransportMedium medium)
{
    using R = QNetworkInformation::Reachability;
    switch (reachability) {
    case R::Unknown:
        return Status::Unknown;
    case R::Disconnected:
        return Status::NotReachable;
    case R::Local:
    case R::Site:
        // A link is up, as a phone sees it, even if the internet lies beyond it.
    case R::Online:
        // Any medium other than cellular, Unknown included, counts as Wi-Fi.
        return medium == QNetworkInformation::TransportMedium::Cellular ? Status::ReachableViaWWAN
                                                                          : Status::ReachableViaWiFi;
    }
    return Status::Unknown;
}

Reachability::Status NetworkReachability::currentStatus() const
{
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info)
        return Status::ReachableViaWiFi;
    return statusFor(info->reachability(), info->transportMedium());
}

void NetworkReachability::start()
{
    if (!m_running) {
        m_running = true;
        m_context = std::make_unique<QObject>();
        if (QNetworkInformation* info = loadBackend()) {
            QObject::connect(info, &QNetworkInformation::reachabilityChanged, m_context.get(),
                             [this] { update(); });
            QObject::connect(info, &QNetworkInformation::transportMediumChanged, m_context.get(),
                             [this] { update(); });
        }
    }
    // Read and reported even on a repeated `start`, so each call to `start` brings one report,
    // whether or not the status changed.
    m_status = currentStatus();
    report();
}

void NetworkReachability::stop()
{
    m_running = false;
    m_context.reset();
}

void NetworkReachability::update()
{
    const Status now = currentStatus();
    if (now == m_status)
        return;
    m_status = now;
    report();
}

void NetworkReachability::report()
{
    QMetaObject::invokeMethod(
        m_context.get(),
        [this] {
            if (!m_callback)
                return;
            // The callback may release this monitor; nothing of it is touched afterwards.
            StatusCallback callback = m_callback;
            callback(m_status);
        },
        Qt::QueuedConnection);
}
