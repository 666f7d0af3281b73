#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The sample picture store: form uploads (token, key, file) kept as files in a folder, and
// served back by key.
class StubStore {
public:
    explicit StubStore(const QString& folder);

    // The JSON answer and the HTTP status of one upload.
    QByteArray upload(const QString& token, const QString& key, const QByteArray& bytes, int* status);
    std::optional<QByteArray> picture(const QString& key) const;

private:
    static bool validKey(const QString& key);

    QString m_folder;
};
