#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>
#include <variant>

// The one way server data becomes records. A model lists its fields once, each with the JSON
// key it comes from (renames such as "id" -> `ID` are just another key), and `fill` copies what
// the object holds:
//   - texts stay texts; numbers become texts with every digit and no exponent (12345678, never
//     1.23457e+07); true and false become "1" and "0";
//   - numbers and numeric texts become whole numbers or doubles; other texts leave them unset;
//     whole numbers are read with saturation (1e300 is the largest qint64, never a wrap);
//   - a missing or null key, or a value of a type the field cannot take (an object for a text,
//     a word for a number), leaves the field as it was: unset for `std::optional` fields.
// A model never fails on a type.
namespace ModelMapper {

// The field kinds a model may use.
using Field = std::variant<QString*, std::optional<QString>*, qint64*, std::optional<qint64>*, double*,
                           std::optional<double>*, bool*, QJsonObject*, QJsonArray*>;

void fill(const QJsonObject& json, std::initializer_list<std::pair<const char*, Field>> fields);

// Conversions of one value; nullopt where the value cannot be read as that kind.
std::optional<QString> text(const QJsonValue& value);
std::optional<qint64> integer(const QJsonValue& value);
std::optional<double> number(const QJsonValue& value);

// A number as text with every digit: "12345678", "7.5", "0.1", never an exponent.
QString numberText(double value);

// The objects of a "data" array, in order; anything that is not an array gives an empty list,
// and members that are not objects are skipped.
QList<QJsonObject> objects(const QJsonValue& data);

// Records of a model with a static `fromJson(const QJsonObject&)`, from a "data" array.
template <typename Model>
QList<Model> list(const QJsonValue& data)
{
    QList<Model> models;
    for (const QJsonObject& object : objects(data))
        models.append(Model::fromJson(object));
    return models;
}

}  // namespace ModelMapper
