#pragma once

#include <QString>

// Crash reporting, started once at launch. The stand-in only notes that it was started; the
// application id is a secret and is kept nowhere and never logged.
class CrashReporter {
public:
    void start(const QString& appId);
    bool isStarted() const { return m_started; }

private:
    bool m_started = false;
};
