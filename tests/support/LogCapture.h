/*
 * Routes every Qt message, with all categories enabled, into the capture that exists now through a
 * static pointer. Destruction reinstalls the earlier handler and clears the pointer.
 */
#pragma once

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

// Every log line written while it exists, from any thread, whatever its category or level;
// for tests that check what never reaches the log.
class LogCapture {
public:
    LogCapture()
    {
        instance() = this;
        // Turns on every category and level, so lines that filter rules would hide still reach the
        // handler.
        QLoggingCategory::setFilterRules(QStringLiteral("*=true"));
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        // Clears the filter rules rather than restoring any a test set before.
        QLoggingCategory::setFilterRules(QString());
        instance() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    QString all() const { return lines().join(QLatin1Char('\n')); }

private:
    static LogCapture*& instance()
    {
        static LogCapture* current = nullptr;
        return current;
    }
    static void handler(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        // With no capture current the message is dropped; the earlier handler is never called, so
        // captured lines stay off the console.
        if (LogCapture* capture = instance()) {
            QMutexLocker lock(&capture->m_mutex);
            // Each line is stored as "category: message", with an empty category name when there
            // is none.
            capture->m_lines.append(QString::fromLatin1(context.category ? context.category : "") + ": " + message);
        }
    }

    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};
