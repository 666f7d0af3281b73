#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// Property-list files. Values map to QVariant: text QString, whole numbers qint64, reals double,
// booleans bool, data QByteArray, dates QDateTime, arrays QVariantList, dictionaries QVariantMap.
namespace PlistFile {

// Reads an XML or binary property list; nothing when the file is missing or unreadable.
std::optional<QVariant> read(const QString& path);
// Reads a property list whose top level is a dictionary.
std::optional<QVariantMap> readDictionary(const QString& path);
// Writes an XML property list atomically (a temporary file beside it, then a rename).
// `permissions` as in chmod; by default the file is the user's alone (0600).
bool write(const QString& path, const QVariant& value, int permissions = 0600);

// The same conversion over bytes in memory.
std::optional<QVariant> fromBytes(const QByteArray& bytes);
QByteArray toXml(const QVariant& value);

}  // namespace PlistFile
