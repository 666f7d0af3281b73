/*
 * Builds the WeChat Pay request signature: signString sorts the request's keys with keyLess, joins
 * the non-empty pairs and appends the API key, and sign hashes that text with md5. keyLess orders
 * keys by numericCompare. numericCompare walks both keys together, comparing digit runs by value
 * and other characters by code unit, and keyLess falls back to plain QString order on a tie. Each
 * function is pure and keeps no state.
 */
#include "wallet/WeChatPaySign.h"

#include <QCryptographicHash>

#include <algorithm>

namespace WeChatPaySign {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Keeps at least one digit, because the loop stops one short of the end: "000" becomes "0" and
// "007" becomes "7".
QStringView withoutLeadingZeros(QStringView digits)
{
    qsizetype start = 0;
    while (start + 1 < digits.size() && digits[start] == QLatin1Char('0'))
        ++start;
    return digits.mid(start);
}

// <0, 0 or >0, comparing runs of digits by their value and everything else by character.
int numericCompare(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const qsizetype startA = i, startB = j;
            while (i < a.size() && isDigit(a[i]))
                ++i;
            while (j < b.size() && isDigit(b[j]))
                ++j;
            const QStringView runA = withoutLeadingZeros(QStringView(a).mid(startA, i - startA));
            const QStringView runB = withoutLeadingZeros(QStringView(b).mid(startB, j - startB));
            // With leading zeros gone, a longer run is the larger number, so "10" beats "9" by
            // length alone; runs of equal length compare digit by digit.
            if (runA.size() != runB.size())
                return runA.size() < runB.size() ? -1 : 1;
            if (const int c = runA.compare(runB); c != 0)
                return c;
            continue;
        }
        if (a[i] != b[j])
            return a[i].unicode() < b[j].unicode() ? -1 : 1;
        ++i;
        ++j;
    }
    const qsizetype restA = a.size() - i, restB = b.size() - j;
    return restA == restB ? 0 : (restA < restB ? -1 : 1);
}

}  // namespace

bool keyLess(const QString& a, const QString& b)
{
    if (const int c = numericCompare(a, b); c != 0)
        return c < 0;
    // Keys such as "k1" and "k01" compare equal above, and plain order then puts "k01" first, so
    // the sort still gets a strict order.
    return a < b;
}

QString signString(const Fields& request, const QString& apiKey)
{
    QStringList keys = request.keys();
    std::sort(keys.begin(), keys.end(), keyLess);
    QString text;
    for (const QString& key : keys) {
        const QString& value = request[key];
        // A pair with an empty value is left out entirely: {"a":"1","b":"","sign":"x"} with API
        // key K gives "a=1&key=K".
        if (value.isEmpty() || key == QLatin1String("sign") || key == QLatin1String("key"))
            continue;
        text += key + QLatin1Char('=') + value + QLatin1Char('&');
    }
    return text + QStringLiteral("key=") + apiKey;
}

QString sign(const Fields& request, const QString& apiKey)
{
    return md5(signString(request, apiKey));
}

QString md5(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

}  // namespace WeChatPaySign
