#include "StubStore.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>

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

std::optional<QByteArray> StubStore::picture(const QString& key, const QString& query) const
{
    const auto bytes = picture(key);
    if (!bytes || query.isEmpty())
        return bytes;
    return thumbnail(*bytes, query);
}

QByteArray StubStore::thumbnail(const QByteArray& bytes, const QString& query)
{
    static const QRegularExpression crop(QStringLiteral("^imageView2/1/w/(\\d{1,4})/h/(\\d{1,4})(/|$)"));
    static const QRegularExpression fit(QStringLiteral("^imageView2/2/h/(\\d{1,4})(/|$)"));
    const QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return bytes;
    QImage result;
    if (const auto m = crop.match(query); m.hasMatch()) {
        const QSize size(std::max(1, m.captured(1).toInt()), std::max(1, m.captured(2).toInt()));
        const QImage filled = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        result = filled.copy((filled.width() - size.width()) / 2, (filled.height() - size.height()) / 2,
                             size.width(), size.height());
    } else if (const auto m = fit.match(query); m.hasMatch()) {
        result = image.scaledToHeight(std::max(1, m.captured(1).toInt()), Qt::SmoothTransformation);
    } else {
        return bytes;
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    result.save(&buffer, "JPEG", 85);
    return out;
}
