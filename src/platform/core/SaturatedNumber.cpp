#include "platform/core/SaturatedNumber.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace SaturatedNumber {

namespace {

// 2^63, exactly representable: every double below it in size converts to qint64.
constexpr double kTwoTo63 = 9223372036854775808.0;

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Optional sign then ASCII digits from `at`, accumulated with saturation; `end` is where the
// digits stop. None when there is no digit.
std::optional<qint64> digitsFrom(QStringView text, qsizetype at, qsizetype& end)
{
    bool negative = false;
    if (at < text.size() && (text.at(at) == QLatin1Char('+') || text.at(at) == QLatin1Char('-'))) {
        negative = text.at(at) == QLatin1Char('-');
        ++at;
    }
    qint64 value = 0;
    bool any = false;
    for (; at < text.size() && isAsciiDigit(text.at(at)); ++at) {
        any = true;
        const int digit = text.at(at).unicode() - '0';
        value = value > (kMost - digit) / 10 ? kMost : value * 10 + digit;
    }
    end = at;
    if (!any)
        return std::nullopt;
    return negative ? -value : value;
}

}  // namespace

std::optional<qint64> fromDouble(double value)
{
    if (std::isnan(value))
        return std::nullopt;
    if (value >= kTwoTo63)
        return kMost;
    if (value <= -kTwoTo63)
        return -kMost;
    return static_cast<qint64>(std::trunc(value));
}

std::optional<qint64> integerText(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    qsizetype end = 0;
    const auto whole = digitsFrom(trimmed, 0, end);
    if (!whole || end != trimmed.size())
        return std::nullopt;
    return whole;
}

std::optional<qint64> fromText(QStringView text)
{
    // Digits alone are read exactly, whatever their number.
    if (const auto whole = integerText(text))
        return whole;
    const QStringView trimmed = text.trimmed();
    // A decimal number; "inf" and "nan" are words. Past the range of a double it overflows to
    // an infinity, which is held like any other size.
    if (std::none_of(trimmed.begin(), trimmed.end(), isAsciiDigit))
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok && !std::isinf(value))
        return std::nullopt;
    return fromDouble(value);
}

std::optional<qint64> fromJson(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return fromDouble(value.toDouble());
    case QJsonValue::String:
        return fromText(value.toString());
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return std::nullopt;
    }
}

std::optional<qint64> fromVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int: case QMetaType::Short: case QMetaType::Long: case QMetaType::LongLong:
    case QMetaType::Char: case QMetaType::SChar:
        return std::max(value.toLongLong(), -kMost);
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::ULong: case QMetaType::ULongLong:
    case QMetaType::UChar:
        return static_cast<qint64>(std::min<quint64>(value.toULongLong(), quint64(kMost)));
    case QMetaType::Double: case QMetaType::Float:
        return fromDouble(value.toDouble());
    case QMetaType::QString:
        return fromText(value.toString());
    default:
        return std::nullopt;
    }
}

qint64 leading(QStringView text)
{
    qsizetype at = 0;
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    qsizetype end = 0;
    return digitsFrom(text, at, end).value_or(0);
}

int toInt(qint64 value)
{
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

}  // namespace SaturatedNumber
