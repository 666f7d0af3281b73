/*
 * Gives each test a temporary data directory, an INI file written from initialSettings(), and a
 * fresh environment of services sharing one manual clock and virtual scheduler. The environment
 * stays installed globally until TearDown.
 */
#include "support/AppTest.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/Paths.h"
#include "platform/core/Resources.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QSettings>

void AppTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    QDir().mkpath(dataDir());

    const QString iniPath = tempPath("test.ini");
    {
        // Scoped so that this QSettings writes the file and is destroyed before Settings opens the
        // same path.
        QSettings ini(iniPath, QSettings::IniFormat);
        for (const auto& [key, value] : initialSettings())
            ini.setValue(key, value);
        // Written after the initial values, so no override of initialSettings() can replace the
        // data directory.
        ini.setValue("storage/data_dir", dataDir());
    }

    m_clock = std::make_shared<ManualClock>();
    m_scheduler = std::make_shared<VirtualScheduler>(m_clock);
    m_environment = std::make_shared<Environment>();
    m_environment->settings = std::make_shared<Settings>(iniPath);
    m_environment->clock = m_clock;
    m_environment->scheduler = m_scheduler;
    m_environment->notifications = std::make_shared<NotificationCenter>();
    m_environment->paths = std::make_shared<Paths>(dataDir());
    m_environment->resources = std::make_shared<Resources>(QStringLiteral(QUILLORA_RESOURCES_DIR));
    // Defaults take their file from paths, so paths must be set first.
    m_environment->defaults = std::make_shared<UserDefaults>(m_environment->paths->defaultsFile());
    Environment::install(m_environment);
}

void AppTest::TearDown()
{
    // Let deferred deletions and queued callbacks of this test finish before its services go.
    drain();
    Environment::install(nullptr);
}

QList<QPair<QString, QString>> AppTest::initialSettings() const
{
    return {
        {"api/host", "localhost"},
        {"api/default_base_url", "https://localhost/index.php/"},
        {"pictures/host", "pictures.localhost"},
        {"pictures/alternate_host", "pictures2.localhost"},
        {"screen/width", "375"},
        {"screen/height", "667"},
    };
}

bool AppTest::waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (true) {
        // Due virtual tasks run before each check without moving the clock, so a condition that
        // needs only them holds on the first pass.
        m_scheduler->runPending();
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents() does not handle deferred deletions by itself, so objects released with
        // deleteLater() are deleted here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void AppTest::drain()
{
    // Runs five rounds, since each round may queue work for the next; anything queued after the
    // last round stays queued.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_scheduler->runPending();
    }
}
