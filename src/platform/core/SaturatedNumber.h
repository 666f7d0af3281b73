#pragma once

#include <QJsonValue>
#include <QStringView>
#include <QVariant>

#include <limits>
#include <optional>

// The one way a number from outside (the server's answers, the user-defaults file, a return
// URL, a person's typing) becomes a whole number. Nothing overflows: a value past the range
// reads as the nearest end of it, and the range is symmetric, ±kMost, so that a value read
// here can always be negated. A fraction is dropped (toward zero).
namespace SaturatedNumber {

inline constexpr qint64 kMost = std::numeric_limits<qint64>::max();

// A double as a whole number; none for NaN (infinities are held at ±kMost).
std::optional<qint64> fromDouble(double value);

// A whole text, blanks around it aside: a decimal integer of any length ("99999999999",
// "-007"), read exactly, or a decimal number ("12.9", "1e3", "-1e300", "1e400"). None for an
// empty text, a word ("inf" and "nan" included), or a text with anything after its number.
std::optional<qint64> fromText(QStringView text);

// A whole text, blanks around it aside, that is a decimal integer: an optional sign and ASCII
// digits of any length, read exactly up to the range's ends. None for anything else ("1.5",
// "1e3", "").
std::optional<qint64> integerText(QStringView text);

// A JSON number, a numeric text, or true and false (1 and 0); none for null, missing, arrays,
// objects and other texts.
std::optional<qint64> fromJson(const QJsonValue& value);

// A stored value: any number kind, a numeric text, or a boolean; none for anything else.
std::optional<qint64> fromVariant(const QVariant& value);

// The whole number at the start of a text: blanks, an optional sign, then ASCII digits up to
// the first other character ("12d" is 12, " -3x" is -3); 0 when there are no digits.
qint64 leading(QStringView text);

// A whole number held within the range of int.
int toInt(qint64 value);

}  // namespace SaturatedNumber
