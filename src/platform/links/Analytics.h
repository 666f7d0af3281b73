#pragma once

#include <QString>

// Usage analytics, started once at launch. The stand-in only notes that it was started and
// from which distribution channel; the application key is a secret, kept nowhere, never logged.
class Analytics {
public:
    void start(const QString& appKey, const QString& channelId);
    bool isStarted() const { return m_started; }
    QString channelId() const { return m_channelId; }

private:
    bool m_started = false;
    QString m_channelId;
};
