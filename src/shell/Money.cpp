/*
 * Converts between yuan and whole cents. parseCents trims and reads a number, then hands it to
 * centsOf, which rounds and enforces kLimit. The text functions write cents with one or two
 * decimals, and times multiplies with checks for both overflow and kLimit.
 */
#include "shell/Money.h"

#include <cmath>
#include <cstdlib>

namespace Money {

std::optional<qint64> centsOf(double yuan)
{
    if (!std::isfinite(yuan))
        return std::nullopt;
    // std::round sends halves away from zero: -0.125 yuan gives -12.5, which becomes -13 cents.
    const double cents = std::round(yuan * 100.0);
    if (std::fabs(cents) > double(kLimit))
        return std::nullopt;
    return static_cast<qint64>(cents);
}

std::optional<qint64> parseCents(const QString& text)
{
    bool ok = false;
    const double yuan = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return centsOf(yuan);
}

namespace {
QString withPlaces(qint64 cents, int places)
{
    const bool negative = cents < 0;
    const qint64 magnitude = std::llabs(cents);
    QString text = QString::number(magnitude / 100) + QLatin1Char('.');
    const qint64 fraction = magnitude % 100;
    // One place keeps only the first digit of the fraction, which shortText asks for only when the
    // second digit is zero. 1500 gives fraction 0, shown as "0"; 705 gives "05".
    text += places == 1 ? QString::number(fraction / 10) : QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + text : text;
}
}  // namespace

QString shortText(qint64 cents)
{
    // The last cent digit decides the form: 1500 ends in 0 and gets one place; 705 ends in 5 and
    // gets two.
    return withPlaces(cents, cents % 10 == 0 ? 1 : 2);
}

QString fixedText(qint64 cents)
{
    return withPlaces(cents, 2);
}

std::optional<qint64> times(qint64 a, qint64 b)
{
    qint64 product = 0;
    if (__builtin_mul_overflow(a, b, &product) || std::llabs(product) > kLimit)
        return std::nullopt;
    return product;
}

}  // namespace Money
