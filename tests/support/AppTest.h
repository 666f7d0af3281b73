#pragma once

#include "platform/core/Clock.h"
#include "platform/core/Environment.h"
#include "platform/core/Settings.h"
#include "support/VirtualScheduler.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The fixture of every test that touches the application's services: a fresh data directory,
// its own settings, the virtual scheduler and clock, all installed as the environment.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Settings the test's file starts with; a test may change values through settings().
    virtual QList<QPair<QString, QString>> initialSettings() const;

    Environment& environment() { return *m_environment; }
    Settings& settings() { return *m_environment->settings; }
    VirtualScheduler& scheduler() { return *m_scheduler; }
    ManualClock& clock() { return *m_clock; }
    QString dataDir() const { return m_dir.path() + "/data"; }
    QString tempPath(const QString& name) const { return m_dir.filePath(name); }

    // Runs the Qt event loop and the virtual scheduler's due tasks until `condition` holds or
    // `timeoutMs` of real time pass; returns whether it held.
    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
    // Lets queued work run: Qt events and the scheduler's due tasks, a few rounds.
    void drain();

private:
    QTemporaryDir m_dir;
    std::shared_ptr<Environment> m_environment;
    std::shared_ptr<VirtualScheduler> m_scheduler;
    std::shared_ptr<ManualClock> m_clock;
};
