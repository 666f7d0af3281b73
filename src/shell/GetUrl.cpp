/*
 * Builds the signed GET URL. getRequestWithUrL stamps the parameters with the server-corrected
 * time, signs the raw sorted pairs with md5, and then sends the same pairs percent-encoded.
 * sortedPairs and encodedPairs share sortedKeys and plainValue, so the signed and the sent
 * parameters keep one order and one value text.
 */
#include "shell/GetUrl.h"

#include "platform/core/Clock.h"
#include "platform/core/Environment.h"
#include "shell/ServerTimeOffset.h"

#include <QCryptographicHash>
#include <QUrl>

#include <algorithm>

namespace {

QStringList sortedKeys(const QVariantMap& param)
{
    QStringList keys = param.keys();
    // Plain comparison of the keys' bytes.
    std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
        // Byte order puts every capital before every lower-case letter: "Zeta" sorts before
        // "alpha" because 'Z' is 0x5A and 'a' is 0x61.
        return a.toUtf8() < b.toUtf8();
    });
    return keys;
}

}  // namespace

QString GetUrl::getRequestWithUrL(const QString& url, QVariantMap* param) const
{
    const double now = env::clock().now() + static_cast<double>(ServerTimeOffset::read());
    const QString timestamp = timestampText(now);

    QVariantMap empty;
    // With a null `param`, the timestamp goes into a local map the caller never sees; otherwise
    // the caller's map keeps the timestamp after the call.
    QVariantMap& params = param ? *param : empty;
    params.insert(QStringLiteral("timestamp"), timestamp);

    // The hash uses the unescaped URL and the raw pairs, timestamp included. For url "u",
    // timestamp "1700" and params {a: 1}, the hashed text is "1700u?a=1&timestamp=1700".
    const QString signature = md5(timestamp + url + QLatin1Char('?') + sortedPairs(params));
    return escapeUrl(url) + QLatin1Char('?') + encodedPairs(params) + QStringLiteral("&sig=") + signature;
}

QString GetUrl::md5(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // Everything from the first zero byte on is left out, so "ab\0c" hashes the same as "ab".
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString GetUrl::plainValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        // Uses up to fifteen significant digits in 'g' form: 0.1 gives "0.1", 2.5 gives "2.5" and
        // 1e20 gives "1e+20".
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Nullptr:
    case QMetaType::UnknownType:
        return QStringLiteral("<null>");
    default:
        return value.toString();
    }
}

QString GetUrl::sortedPairs(const QVariantMap& param)
{
    QStringList pairs;
    for (const auto& key : sortedKeys(param))
        pairs << key + QLatin1Char('=') + plainValue(param.value(key));
    return pairs.join(QLatin1Char('&'));
}

QString GetUrl::encodedPairs(const QVariantMap& param)
{
    QStringList pairs;
    for (const auto& key : sortedKeys(param))
        pairs << QString::fromLatin1(QUrl::toPercentEncoding(key)) + QLatin1Char('=')
                     + QString::fromLatin1(QUrl::toPercentEncoding(plainValue(param.value(key))));
    return pairs.join(QLatin1Char('&'));
}

QString GetUrl::escapeUrl(const QString& url)
{
    // The URL itself (base URL and path) keeps its delimiters; spaces, non-ASCII text,
    // quotation marks and the percent sign are escaped.
    return QString::fromLatin1(QUrl::toPercentEncoding(url, "!*'();/?:@&=+$,#"));
}

QString GetUrl::timestampText(double seconds)
{
    // Rounds to whole seconds with no decimal point: 1700.6 gives "1701".
    return QString::asprintf("%.0f", seconds);
}
