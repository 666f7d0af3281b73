/*
 * Converts between QVariant trees and property lists through libplist. toNode builds a node tree
 * from a variant, fromNode turns one back, and the public functions wrap the two with reading from
 * bytes or files and writing XML. A null variant is stored as a dictionary that holds only the
 * null marker, and it is read back as a nullptr variant. Binary input is re-parsed through XML
 * first, so its texts end at their first NUL. Writes go through QSaveFile, so the file is replaced
 * only by commit.
 */
#include "platform/core/PlistFile.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>


#include <plist/plist.h>

#include <memory>

namespace {

// Property lists have no null; a stored null is written as a one-key dictionary.
const char* const kNullMarker = "$null";

// 2001-01-01T00:00:00Z, the epoch of property-list dates, in seconds since 1970.
constexpr qint64 kPlistEpoch = 978307200;

// Frees a whole node tree through plist_free when the PlistPtr that owns it goes.
struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Recurses into lists and maps; types without a case, QString among them, are written as their
// toString text.
plist_t toNode(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr: {
        plist_t dict = plist_new_dict();
        plist_dict_set_item(dict, kNullMarker, plist_new_bool(1));
        return dict;
    }
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // Negative numbers travel as their two's complement and are written signed.
        return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    case QMetaType::ULongLong:
        return plist_new_uint(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), static_cast<uint64_t>(bytes.size()));
    }
    case QMetaType::QDateTime: {
        const qint64 ms = value.toDateTime().toMSecsSinceEpoch() - kPlistEpoch * 1000;
        // Seconds are floored, not truncated, so the fraction stays between 0 and 999 ms: ms =
        // -1500 gives sec = -2 and usec = 500000.
        const qint64 sec = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
        return plist_new_date(static_cast<int32_t>(sec), static_cast<int32_t>((ms - sec * 1000) * 1000));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        for (const auto& item : value.toList())
            plist_array_append_item(array, toNode(item));
        return array;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            plist_dict_set_item(dict, it.key().toUtf8().constData(), toNode(it.value()));
        return dict;
    }
    default:
        return plist_new_string(value.toString().toUtf8().constData());
    }
}

// Every whole number comes back as qint64, whatever type it was written from, and a UID reads as a
// plain number.
QVariant fromNode(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t v = 0;
        plist_get_bool_val(node, &v);
        return QVariant(v != 0);
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return QVariant(static_cast<qint64>(v));
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return QVariant(v);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return QVariant(QString::fromUtf8(text, static_cast<qsizetype>(length)));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return QVariant(QByteArray(bytes, static_cast<qsizetype>(length)));
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // Adds the property-list epoch back and keeps millisecond precision; microseconds below a
        // millisecond are dropped.
        const qint64 ms = (kPlistEpoch + sec) * 1000 + usec / 1000;
        return QVariant(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist_array_get_size(node);
        for (uint32_t i = 0; i < n; ++i)
            list << fromNode(plist_array_get_item(node, i));
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        while (true) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &key, &item);
            if (!key)
                break;
            map.insert(QString::fromUtf8(key), fromNode(item));
            // Each key is released here after it has been copied into a QString.
            free(key);
        }
        free(iter);
        // Only a dictionary whose single key is the marker turns back into null; a marker
        // alongside other keys stays an ordinary entry.
        if (map.size() == 1 && map.contains(QLatin1String(kNullMarker)))
            return QVariant::fromValue(nullptr);
        return map;
    }
    case PLIST_UID: {
        uint64_t v = 0;
        plist_get_uid_val(node, &v);
        return QVariant(static_cast<qint64>(v));
    }
    default:
        return {};
    }
}

// The tree of a property list in memory. libplist keeps the NUL characters of a binary list's
// texts, in keys too, and stops the whole process when such a key is read; written out as XML
// and read back, every text ends at its first NUL. A binary list is read that way.
PlistPtr parsed(const QByteArray& bytes)
{
    const auto size = static_cast<uint32_t>(bytes.size());
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), size, &root);
    PlistPtr tree(root);
    // A failed parse, or XML input, is returned as it is; only binary input takes the XML round
    // trip.
    if (!tree || !plist_is_binary(bytes.constData(), size))
        return tree;
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(tree.get(), &xml, &length);
    plist_t again = nullptr;
    if (xml)
        plist_from_xml(xml, length, &again);
    plist_to_xml_free(xml);
    // The first tree is freed when tree goes out of scope; if the XML step failed, the result is
    // empty and the caller gets no value.
    return PlistPtr(again);
}

}  // namespace

namespace PlistFile {

std::optional<QVariant> fromBytes(const QByteArray& bytes)
{
    // Empty bytes give nothing before libplist is called.
    if (bytes.isEmpty())
        return std::nullopt;
    const PlistPtr root = parsed(bytes);
    if (!root)
        return std::nullopt;
    return fromNode(root.get());
}

QByteArray toXml(const QVariant& value)
{
    PlistPtr root(toNode(value));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    QByteArray out(xml, static_cast<qsizetype>(length));
    plist_to_xml_free(xml);
    return out;
}

std::optional<QVariant> read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromBytes(file.readAll());
}

std::optional<QVariantMap> readDictionary(const QString& path)
{
    const auto value = read(path);
    // A file whose top level is an array or a scalar gives nothing, as an unreadable one does.
    if (!value || value->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value->toMap();
}

bool write(const QString& path, const QVariant& value, int permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        QFileDevice::Permissions p;
        // Maps each chmod read and write bit to the matching Qt flags, so 0600 gives read and
        // write to the owner only; execute bits are not mapped.
        if (permissions & 0400) p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
        if (permissions & 0200) p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
        if (permissions & 0040) p |= QFileDevice::ReadGroup;
        if (permissions & 0020) p |= QFileDevice::WriteGroup;
        if (permissions & 0004) p |= QFileDevice::ReadOther;
        if (permissions & 0002) p |= QFileDevice::WriteOther;
        // Set on the temporary file before anything is written, so the content never sits
        // in a file others may read.
        file.setPermissions(p);
    }
    const QByteArray xml = toXml(value);
    // A short write returns before commit, so QSaveFile discards its temporary file and the
    // existing file stays as it was.
    if (file.write(xml) != xml.size())
        return false;
    return file.commit();
}

}  // namespace PlistFile
