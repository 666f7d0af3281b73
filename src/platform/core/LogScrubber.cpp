#include "platform/core/LogScrubber.h"

#include <QMutex>
#include <QMutexLocker>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace {

QMutex g_mutex;
QList<QString> g_secrets;  // longest first, so that a secret holding another is replaced whole

// Very short values (a one-digit id) would blank out ordinary text; they are not scrubbed.
constexpr qsizetype kShortest = 4;

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QString line = qFormatLogMessage(type, context, LogScrubber::scrub(message));
    const QByteArray bytes = line.toLocal8Bit();
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
    if (type == QtFatalMsg)
        std::abort();
}

}  // namespace

namespace LogScrubber {

void addSecret(const QString& secret)
{
    if (secret.size() < kShortest)
        return;
    QMutexLocker lock(&g_mutex);
    // A secret may also show up percent-encoded inside a URL.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(secret));
    for (const QString& form : {secret, encoded})
        if (!g_secrets.contains(form))
            g_secrets.append(form);
    std::sort(g_secrets.begin(), g_secrets.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
}

void addSecrets(const QStringList& secrets)
{
    for (const auto& s : secrets)
        addSecret(s);
}

void removeSecret(const QString& secret)
{
    QMutexLocker lock(&g_mutex);
    g_secrets.removeAll(secret);
}

void clear()
{
    QMutexLocker lock(&g_mutex);
    g_secrets.clear();
}

QString scrub(const QString& line)
{
    QMutexLocker lock(&g_mutex);
    QString out = line;
    for (const auto& secret : g_secrets)
        out.replace(secret, QLatin1String(kPlaceholder));
    return out;
}

void install()
{
    qInstallMessageHandler(messageHandler);
}

}  // namespace LogScrubber
