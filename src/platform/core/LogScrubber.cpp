#include "platform/core/LogScrubber.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace {

QMutex g_mutex;
// Every form of every registered secret (the value itself and its percent-encoded form), with
// how many registrations hold it: two secrets may share a form, and a value registered twice
// (two sign-in requests in flight with the same password) stays until both are removed.
QHash<QString, int> g_holders;
QList<QString> g_forms;  // the keys of g_holders, longest first, so a secret holding another is replaced whole

// Very short values (a one-digit id) would blank out ordinary text; they are not scrubbed.
constexpr qsizetype kShortest = 4;

// The forms in which a secret can show up in a log line: as it is, and percent-encoded inside a
// URL. Each form once.
QStringList formsOf(const QString& secret)
{
    QStringList forms{secret};
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(secret));
    if (encoded != secret)
        forms << encoded;
    return forms;
}

void sortForms()
{
    g_forms = g_holders.keys();
    std::sort(g_forms.begin(), g_forms.end(), [](const QString& a, const QString& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
}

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
    for (const QString& form : formsOf(secret))
        ++g_holders[form];
    sortForms();
}

void addSecrets(const QStringList& secrets)
{
    for (const auto& s : secrets)
        addSecret(s);
}

void removeSecret(const QString& secret)
{
    if (secret.size() < kShortest)
        return;
    QMutexLocker lock(&g_mutex);
    for (const QString& form : formsOf(secret)) {
        const auto it = g_holders.find(form);
        if (it != g_holders.end() && --it.value() <= 0)
            g_holders.erase(it);
    }
    sortForms();
}

void clear()
{
    QMutexLocker lock(&g_mutex);
    g_holders.clear();
    g_forms.clear();
}

QString scrub(const QString& line)
{
    QMutexLocker lock(&g_mutex);
    QString out = line;
    for (const auto& form : g_forms)
        out.replace(form, QLatin1String(kPlaceholder));
    return out;
}

void install()
{
    qInstallMessageHandler(messageHandler);
}

}  // namespace LogScrubber
