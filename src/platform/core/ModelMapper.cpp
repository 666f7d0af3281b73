/*
 * Converts JSON values into model fields. fill walks a model's list of keys and fields, skips
 * missing and null keys, and chooses text, integer or number by the field's pointer type. Each of
 * those conversions returns nullopt for a value it cannot read. The assign helpers write only a
 * value that was read, so a failed conversion leaves the field as it was. Whole numbers go through
 * SaturatedNumber.
 */
#include "platform/core/ModelMapper.h"

#include "platform/core/SaturatedNumber.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace ModelMapper {

namespace {

// Largest double below 2^63, so that a whole double converts to qint64 without overflow.
constexpr double kInt64Limit = 9223372036854774784.0;

// NaN and infinities count as unreadable, so they never reach a field.
std::optional<double> finite(double value)
{
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

template <typename T>
void assign(T* field, const std::optional<T>& value)
{
    if (value)
        *field = *value;
}

// For optional fields the whole optional is replaced only on success; an unreadable value never
// resets a field that is already set to nullopt.
template <typename T>
void assign(std::optional<T>* field, const std::optional<T>& value)
{
    if (value)
        *field = value;
}

}  // namespace

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QString();
    // Whole values within qint64 print as integers, so 12345678.0 gives "12345678"; 7.5 fails the
    // trunc test and takes the shortest fixed-point form, with no exponent.
    if (value == std::trunc(value) && std::fabs(value) <= kInt64Limit)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

std::optional<QString> text(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return numberText(value.toDouble());
    case QJsonValue::Bool:
        // Booleans become the texts "1" and "0"; arrays, objects, null and undefined give nullopt.
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return std::nullopt;
    }
}

std::optional<double> number(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return finite(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QJsonValue::String: {
        bool ok = false;
        // Surrounding spaces are trimmed, so " 42 " reads as 42; a text that does not parse, or
        // parses to a value that is not finite, gives nullopt.
        const double d = value.toString().trimmed().toDouble(&ok);
        return ok ? finite(d) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<qint64> integer(const QJsonValue& value)
{
    return SaturatedNumber::fromJson(value);
}

QList<QJsonObject> objects(const QJsonValue& data)
{
    QList<QJsonObject> result;
    if (!data.isArray())
        return result;
    const QJsonArray array = data.toArray();
    result.reserve(array.size());
    for (const QJsonValue& item : array) {
        if (item.isObject())
            result.append(item.toObject());
    }
    return result;
}

void fill(const QJsonObject& json, std::initializer_list<std::pair<const char*, Field>> fields)
{
    for (const auto& [key, field] : fields) {
        const QJsonValue value = json.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            continue;
        std::visit(
            [&value](auto* target) {
                using Target = std::remove_pointer_t<decltype(target)>;
                // The branch is chosen at compile time from the pointer type; plain and optional
                // targets share a branch because assign has an overload for each.
                if constexpr (std::is_same_v<Target, QString> || std::is_same_v<Target, std::optional<QString>>)
                    assign(target, text(value));
                else if constexpr (std::is_same_v<Target, qint64> || std::is_same_v<Target, std::optional<qint64>>)
                    assign(target, integer(value));
                else if constexpr (std::is_same_v<Target, double> || std::is_same_v<Target, std::optional<double>>)
                    assign(target, number(value));
                else if constexpr (std::is_same_v<Target, bool>) {
                    // A bool accepts any readable number, so 2, "0.5" and true set it true, while
                    // 0 and "0" set it false; an unreadable value leaves it unchanged.
                    if (const auto d = number(value))
                        *target = *d != 0.0;
                } else if constexpr (std::is_same_v<Target, QJsonObject>) {
                    if (value.isObject())
                        *target = value.toObject();
                } else if constexpr (std::is_same_v<Target, QJsonArray>) {
                    if (value.isArray())
                        *target = value.toArray();
                }
            },
            field);
    }
}

}  // namespace ModelMapper
