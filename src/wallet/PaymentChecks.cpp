/*
 * Checks amount and server-value texts character by character. cents first requires
 * isPlainAmount's shape, then converts, and isZeroAmount rests on cents, so any text cents refuses
 * is never counted as zero.
 */
#include "wallet/PaymentChecks.h"

namespace PaymentChecks {

namespace {
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
}  // namespace

bool isPlainAmount(const QString& amount)
{
    const qsizetype point = amount.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? QStringView(amount) : QStringView(amount).left(point);
    const QStringView fraction = point < 0 ? QStringView() : QStringView(amount).mid(point + 1);
    if (whole.isEmpty())
        return false;
    // A trailing point ("12.") or a third decimal ("1.005") is refused.
    if (point >= 0 && (fraction.isEmpty() || fraction.size() > 2))
        return false;
    for (const QChar c : whole)
        if (!isAsciiDigit(c))
            return false;
    for (const QChar c : fraction)
        if (!isAsciiDigit(c))
            return false;
    return true;
}

std::optional<qint64> cents(const QString& amount)
{
    // Fifteen digits of yuan keep every amount in cents well inside 64 bits.
    constexpr qsizetype kLongestWhole = 15;
    if (!isPlainAmount(amount))
        return std::nullopt;
    const qsizetype point = amount.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? QStringView(amount) : QStringView(amount).left(point);
    QString fraction = point < 0 ? QString() : amount.mid(point + 1);
    if (whole.size() > kLongestWhole)
        return std::nullopt;
    // Pads the fraction to two digits: "12.5" gives "50", so 12 × 100 + 50 = 1250; with no point
    // the empty fraction becomes "00".
    fraction = fraction.leftJustified(2, QLatin1Char('0'));
    return whole.toLongLong() * 100 + fraction.toLongLong();
}

bool isZeroAmount(const QString& amount)
{
    // An empty optional compares unequal to 0, so "abc" or an over-long amount is not zero.
    return cents(amount) == 0;
}

bool isSafeOrderValue(const QString& value)
{
    if (value.isEmpty())
        return false;
    for (const QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('&') || c == QLatin1Char('='))
            return false;
        // Besides quotes, "&" and "=", any control character such as a newline or tab makes the
        // value unfit.
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

}  // namespace PaymentChecks
