#pragma once

#include <QByteArray>
#include <QImage>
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
    // The picture as the store's image hosts give it for a processing query:
    // "imageView2/1/w/W/h/H..." crops to W x H, "imageView2/2/h/H..." fits to the height H;
    // any other query gives the stored bytes.
    std::optional<QByteArray> picture(const QString& key, const QString& query) const;
    static QByteArray thumbnail(const QByteArray& bytes, const QString& query);
    // The picture's bytes in a file format ("PNG", "JPEG"); `quality` as QImage::save takes it.
    static QByteArray encoded(const QImage& image, const char* format, int quality = -1);

private:
    static bool validKey(const QString& key);
    static std::optional<QByteArray> samplePicture(const QString& key);

    QString m_folder;
};
