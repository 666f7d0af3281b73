/*
 * Keeps a property-list dictionary in memory behind a mutex, loaded from the file at construction
 * and by reload(), and writes the whole map back after each set() and each remove() that removed
 * something. Every typed reader goes through object(), which turns an invalid QVariant or a stored
 * null into one null form, so callers can tell a null from a missing key. A file that cannot be
 * read as a dictionary gives an empty map.
 */
#include "platform/core/UserDefaults.h"

#include "platform/core/PlistFile.h"
#include "platform/core/SaturatedNumber.h"

#include <QLoggingCategory>
#include <QMutexLocker>

Q_LOGGING_CATEGORY(lcDefaults, "quillora.defaults")

namespace {

bool isNullValue(const QVariant& v)
{
    return v.typeId() == QMetaType::Nullptr || !v.isValid();
}

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
    // Bool counts as a number here, so number() reads true as 1 and string() gives its text.
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

}  // namespace

UserDefaults::UserDefaults(const QString& filePath)
    : m_path(filePath)
{
    reload();
}

void UserDefaults::reload()
{
    QMutexLocker lock(&m_mutex);
    m_values = PlistFile::readDictionary(m_path).value_or(QVariantMap{});
}

bool UserDefaults::contains(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

std::optional<QVariant> UserDefaults::object(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    if (isNullValue(*it))
        return QVariant::fromValue(nullptr);
    return *it;
}

bool UserDefaults::isNull(const QString& key) const
{
    const auto v = object(key);
    return v && isNullValue(*v);
}

QString UserDefaults::string(const QString& key) const
{
    const auto v = object(key);
    if (!v || isNullValue(*v))
        return {};
    if (v->typeId() == QMetaType::QString)
        return v->toString();
    // Doubles use 17 significant digits, so 0.1 reads as "0.10000000000000001" and the text
    // converts back to the same double.
    if (v->typeId() == QMetaType::Double)
        return QString::number(v->toDouble(), 'g', 17);
    if (isNumber(*v))
        return v->toString();
    return {};
}

double UserDefaults::number(const QString& key) const
{
    const auto v = object(key);
    if (!v || isNullValue(*v))
        return 0.0;
    if (isNumber(*v))
        return v->toDouble();
    if (v->typeId() == QMetaType::QString)
        return v->toString().trimmed().toDouble();
    return 0.0;
}

qint64 UserDefaults::integer(const QString& key) const
{
    const auto v = object(key);
    if (!v || isNullValue(*v))
        return 0;
    return SaturatedNumber::fromVariant(*v).value_or(0);
}

bool UserDefaults::boolean(const QString& key) const
{
    const auto v = object(key);
    if (!v || isNullValue(*v))
        return false;
    if (isNumber(*v))
        return v->toDouble() != 0.0;
    if (v->typeId() == QMetaType::QString) {
        const QString text = v->toString().trimmed().toLower();
        return text == "yes" || text == "true" || text.toDouble() != 0.0;
    }
    return false;
}

QVariantList UserDefaults::array(const QString& key) const
{
    const auto v = object(key);
    // A QStringList is accepted as an array and comes back as a QVariantList of strings.
    if (!v || (v->typeId() != QMetaType::QVariantList && v->typeId() != QMetaType::QStringList))
        return {};
    return v->toList();
}

QVariantMap UserDefaults::dictionary(const QString& key) const
{
    const auto v = object(key);
    if (!v || v->typeId() != QMetaType::QVariantMap)
        return {};
    return v->toMap();
}

void UserDefaults::set(const QString& key, const QVariant& value)
{
    QMutexLocker lock(&m_mutex);
    // An invalid value is stored as nullptr, so a later object() sees a null rather than a missing
    // key.
    m_values.insert(key, isNullValue(value) ? QVariant::fromValue(nullptr) : value);
    save();
}

void UserDefaults::setNull(const QString& key)
{
    set(key, QVariant::fromValue(nullptr));
}

void UserDefaults::remove(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    // Removing a key that is not there writes nothing.
    if (m_values.remove(key) > 0)
        save();
}

void UserDefaults::save()
{
    // Called with the lock held, so that writes reach the file in the order they were made.
    if (!PlistFile::write(m_path, m_values, 0600))
        qCWarning(lcDefaults) << "could not write the user defaults file";
}
