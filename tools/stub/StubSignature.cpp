/*
 * Rebuilds the MD5 of a request's timestamp, base URL, path and the query pairs other than "sig",
 * and compares it with "sig".
 */
#include "StubSignature.h"

#include <QCryptographicHash>
#include <QStringList>

#include <algorithm>

namespace StubSignature {

bool matches(const QString& base, const QString& path, const QList<QPair<QString, QString>>& query)
{
    QString sig, timestamp;
    QList<QPair<QString, QString>> pairs;
    for (const auto& pair : query) {
        if (pair.first == QLatin1String("sig"))
            sig = pair.second;
        else
            pairs.append(pair);
        // The timestamp pair is signed among the other pairs and also put at the front of the
        // input.
        if (pair.first == QLatin1String("timestamp"))
            timestamp = pair.second;
    }
    if (sig.isEmpty())
        return false;
    // A stable sort on UTF-8 bytes keeps repeated keys in the order they were sent: "b=2&a=1&a=0"
    // becomes "a=1&a=0&b=2".
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first.toUtf8() < b.first.toUtf8(); });
    QStringList joined;
    for (const auto& [key, value] : pairs)
        joined.append(key + '=' + value);
    const QString input = timestamp + base + path + '?' + joined.join('&');
    return QCryptographicHash::hash(input.toUtf8(), QCryptographicHash::Md5).toHex() == sig.toUtf8();
}

}  // namespace StubSignature
