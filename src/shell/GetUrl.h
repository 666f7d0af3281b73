#pragma once

#include <QString>
#include <QVariantMap>

// Turns a URL and its parameters into the signed request URL:
//   URL?k1=v1&k2=v2...&sig=D
// with "timestamp" (the phone's clock corrected by the server time offset) among the
// parameters, keys in ascending order, and D the lowercase hexadecimal MD5 of
// timestamp + URL + "?" + the pairs, computed over the raw values. In the URL that goes out,
// keys and values are percent-encoded (every byte outside A-Z a-z 0-9 - _ . ~), so a typed
// value can never add, override or cut off a parameter.
class GetUrl {
public:
    // Adds "timestamp" to `param` (replacing an earlier one); a null `param` signs an empty set.
    QString getRequestWithUrL(const QString& url, QVariantMap* param) const;

    // MD5 of the text's UTF-8 bytes (up to the first zero byte), 32 lowercase hex digits.
    static QString md5(const QString& text);

    // The pieces, for callers and tests that need them on their own.
    static QString plainValue(const QVariant& value);
    static QString sortedPairs(const QVariantMap& param);
    static QString encodedPairs(const QVariantMap& param);
    static QString escapeUrl(const QString& url);
    static QString timestampText(double seconds);
};
