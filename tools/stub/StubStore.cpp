/*
 * Keeps uploaded pictures as files named by key in one folder and serves them back, drawing sample
 * pictures for keys that have no file. A processing query goes through picture(key) first and then
 * thumbnail, which decodes, crops or scales, and re-encodes the bytes. Reading and writing both
 * pass keys through validKey before building a path.
 */
#include "StubStore.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>

StubStore::StubStore(const QString& folder)
    : m_folder(folder)
{
    // A folder that cannot be made shows up later as 500 answers from upload, when the file fails
    // to open.
    QDir().mkpath(folder);
}

bool StubStore::validKey(const QString& key)
{
    // Keys name files in the store's folder: nothing that could leave it.
    static const QRegularExpression allowed("^[A-Za-z0-9_.-]{1,128}$");
    // The pattern allows no slash, and the leading-dot test rules out "." and "..": "a.png"
    // passes, while "../x" and ".hidden" fail.
    return allowed.match(key).hasMatch() && !key.startsWith('.');
}

QByteArray StubStore::upload(const QString& token, const QString& key, const QByteArray& bytes, int* status)
{
    if (!token.startsWith("stub-uptoken-")) {
        *status = 401;
        return R"({"error":"bad token"})";
    }
    // An empty key gets a random 32-hex-digit name, which always passes validKey.
    const QString name = key.isEmpty() ? QUuid::createUuid().toString(QUuid::Id128) : key;
    if (!validKey(name) || bytes.isEmpty()) {
        *status = 400;
        return R"({"error":"bad request"})";
    }
    QFile file(m_folder + '/' + name);
    // WriteOnly truncates, so a second upload under the same key replaces the first.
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
    // A key with no file falls back to the drawn samples, which give nullopt for any other name.
    if (!file.open(QIODevice::ReadOnly))
        return samplePicture(key);
    return file.readAll();
}

std::optional<QByteArray> StubStore::samplePicture(const QString& key)
{
    // "sample_avatar_N.png" and "sample_photo_N.png", drawn on request: the sample missions,
    // students and chats refer to them.
    static const QRegularExpression sample(QStringLiteral("^sample_(avatar|photo)_(\\d{1,3})\\.png$"));
    const QRegularExpressionMatch match = sample.match(key);
    if (!match.hasMatch())
        return std::nullopt;
    const bool avatar = match.captured(1) == QLatin1String("avatar");
    const int n = match.captured(2).toInt();
    const QSize size = avatar ? QSize(160, 160) : QSize(640, 480);
    QImage image(size, QImage::Format_RGB32);
    // The hue spreads the samples around the colour wheel: n = 3 gives 141 degrees, and n = 8
    // gives 16.
    const QColor base = QColor::fromHsv((n * 47) % 360, 90, 230);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, base.lighter(125));
    gradient.setColorAt(1, base.darker(130));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 170));
    if (avatar) {
        // A head and shoulders.
        painter.drawEllipse(QRectF(size.width() * 0.32, size.height() * 0.18, size.width() * 0.36, size.height() * 0.36));
        painter.drawEllipse(QRectF(size.width() * 0.15, size.height() * 0.6, size.width() * 0.7, size.height() * 0.6));
    } else {
        // A sun over hills.
        painter.drawEllipse(QRectF(size.width() * 0.68, size.height() * 0.12, size.width() * 0.14, size.width() * 0.14));
        painter.setBrush(base.darker(170));
        painter.drawEllipse(QRectF(-size.width() * 0.2, size.height() * 0.62, size.width() * 0.8, size.height() * 0.7));
        painter.setBrush(base.darker(200));
        painter.drawEllipse(QRectF(size.width() * 0.35, size.height() * 0.7, size.width() * 0.9, size.height() * 0.7));
    }
    // The painter must end before the image is encoded.
    painter.end();
    return encoded(image, "PNG");
}

QByteArray StubStore::encoded(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save leaves the array empty.
    image.save(&buffer, format, quality);
    return bytes;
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
    // The trailing (/|$) lets options such as "/interlace/1" follow, and max(1, …) below keeps a 0
    // from giving an empty size.
    static const QRegularExpression crop(QStringLiteral("^imageView2/1/w/(\\d{1,4})/h/(\\d{1,4})(/|$)"));
    static const QRegularExpression fit(QStringLiteral("^imageView2/2/h/(\\d{1,4})(/|$)"));
    const QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return bytes;
    QImage result;
    if (const auto m = crop.match(query); m.hasMatch()) {
        const QSize size(std::max(1, m.captured(1).toInt()), std::max(1, m.captured(2).toInt()));
        // Expanding and then centring crops the overflow: a 640 x 480 picture asked for as
        // w/80/h/80 scales to 106 x 80 and is cut from x = 13.
        const QImage filled = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        result = filled.copy((filled.width() - size.width()) / 2, (filled.height() - size.height()) / 2,
                             size.width(), size.height());
    } else if (const auto m = fit.match(query); m.hasMatch()) {
        // The width follows the aspect ratio: 640 x 480 at h/240 gives 320 x 240.
        result = image.scaledToHeight(std::max(1, m.captured(1).toInt()), Qt::SmoothTransformation);
    } else {
        return bytes;
    }
    // Every thumbnail is JPEG at quality 85, whatever the stored format.
    return encoded(result, "JPEG", 85);
}
