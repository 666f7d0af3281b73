#include "StubStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

StubStore::StubStore(const QString& folder)
    : m_folder(folder)
{
    QDir().mkpath(folder);
}

bool StubStore::validKey(const QString& key)
{
    // Keys name files in the store's folder: nothing that could leave it.
    static const QRegularExpression allowed("^[A-Za-z0-9_.-]{1,128}$");
    return allowed.match(key).hasMatch() && !key.startsWith('.');
}

QByteArray StubStore::upload(const QString& token, const QString& key, const QByteArray& bytes, int* status)
{
    if (!token.startsWith("stub-uptoken-")) {
        *status = 401;
        return R"({"error":"bad token"})";
    }
    const QString name = key.isEmpty() ? QUuid::createUuid().toString(QUuid::Id128) : key;
    if (!validKey(name) || bytes.isEmpty()) {
        *status = 400;
        return R"({"error":"bad request"})";
    }
    QFile file(m_folder + '/' + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        *status = 500;
        return R"({"error":"not stored"})";
    }
    *status = 200;
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    return QJsonDocument(QJsonObject{{"hash", hash}, {"key", name}}).toJson(QJsonDocument::Compact);
}

std::optional<QByteArray> StubStore::picture(const QString& key) const
{
    if (!validKey(key))
        return std::nullopt;
    QFile file(m_folder + '/' + key);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}
