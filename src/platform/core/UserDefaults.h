#pragma once

#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// The persistent store of small values: text, numbers, booleans, arrays and dictionaries,
// kept as an XML property list at <data_dir>/defaults.plist, mode 0600, written atomically on
// every change. A stored null is told apart from a missing key. Safe from any thread.
class UserDefaults {
public:
    explicit UserDefaults(const QString& filePath);

    QString filePath() const { return m_path; }

    bool contains(const QString& key) const;
    // Nothing when the key is missing; a null QVariant (isNull) when it holds null.
    std::optional<QVariant> object(const QString& key) const;
    bool isNull(const QString& key) const;

    // Typed reads; a missing key, a null or a value of another kind reads as empty, 0 or false
    // (a number reads as its text, a numeric text as its number; whole numbers are read with
    // saturation).
    QString string(const QString& key) const;
    double number(const QString& key) const;
    qint64 integer(const QString& key) const;
    bool boolean(const QString& key) const;
    QVariantList array(const QString& key) const;
    QVariantMap dictionary(const QString& key) const;

    void set(const QString& key, const QVariant& value);
    void setNull(const QString& key);
    void remove(const QString& key);

    // Reads the file again (tests that change it from outside).
    void reload();

private:
    void save();

    QString m_path;
    mutable QMutex m_mutex;
    QVariantMap m_values;
};
