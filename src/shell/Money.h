#pragma once

#include <QString>

#include <optional>

// Money is counted in whole cents. These read amounts typed by a person or sent by the server
// and write them back as the screens show them.
namespace Money {

// The largest amount counted: a thousand billion yuan, in cents. Far inside 64 bits, so sums and
// products of a few amounts can be checked before they overflow.
inline constexpr qint64 kLimit = 100'000'000'000'000LL;

// A decimal text ("12", "2.25", " 7.5 ", "1e3") in cents, rounded to the nearest cent; none for
// a text that is not a finite number or whose size passes kLimit.
std::optional<qint64> parseCents(const QString& text);
// A number of yuan in cents, rounded; none when not finite or past kLimit.
std::optional<qint64> centsOf(double yuan);

// "%.1f" when that is exact, else "%.2f": 1500 -> "15.0", 705 -> "7.05", 25 -> "0.25".
QString shortText(qint64 cents);
// "%.2f": 750 -> "7.50".
QString fixedText(qint64 cents);

// a × b, or none when it would pass kLimit (either sign).
std::optional<qint64> times(qint64 a, qint64 b);

}  // namespace Money
