#include "platform/device/LocalPhotoAlbum.h"

#include "platform/core/Environment.h"
#include "platform/core/Paths.h"
#include "platform/core/Scheduler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcAlbum, "quillora.device.album")

constexpr int kMaxNameTries = 100'000;

// What the album says when a picture cannot be kept.
constexpr const char* kNoDataText = "数据不可用";
constexpr const char* kAlbumUnavailableText = "无法访问相簿";
constexpr const char* kWriteFailedText = "写入失败";

}  // namespace

void LocalPhotoAlbum::save(const QImage& picture, Completion completion)
{
    // The folder is found here, on the caller's thread; the encoding and the write happen in
    // the background.
    const QString folder = env::paths().albumDir();
    std::shared_ptr<Scheduler> scheduler = Environment::current().scheduler;
    scheduler->background([folder, picture, scheduler, completion = std::move(completion)]() mutable {
        const QString error = writeNewFile(folder, picture);
        scheduler->main([error, completion = std::move(completion)] {
            if (completion)
                completion(error);
        });
    });
}

QString LocalPhotoAlbum::writeNewFile(const QString& folder, const QImage& picture)
{
    // The texts the phone's album gives; the technical reason goes to the log only.
    const auto failed = [](const QString& reason) {
        qCWarning(lcAlbum) << "the picture could not be written:" << reason;
        return QString::fromUtf8(kWriteFailedText);
    };
    if (picture.isNull())
        return QString::fromUtf8(kNoDataText);
    if (!QFileInfo(folder).isDir())
        return QString::fromUtf8(kAlbumUnavailableText);
    QDir dir(folder);
    // Numbered names; a file opened "new only" is never one that already exists, also when two
    // saves run at the same time. The file is the user's alone from the moment it exists.
    int number = static_cast<int>(dir.entryList({QStringLiteral("IMG_*.png")}, QDir::Files).size()) + 1;
    for (int tries = 0; tries < kMaxNameTries; ++tries, ++number) {
        QFile file(dir.filePath(QStringLiteral("IMG_%1.png").arg(number, 4, 10, QLatin1Char('0'))));
        if (file.exists())
            continue;
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            if (file.exists())
                continue;
            return failed(file.errorString());
        }
        if (!picture.save(&file, "PNG")) {
            const QString reason = file.errorString();
            file.close();
            file.remove();
            return failed(reason.isEmpty() ? QStringLiteral("encoding failed") : reason);
        }
        if (!file.flush()) {
            const QString reason = file.errorString();
            file.close();
            file.remove();
            return failed(reason);
        }
        return {};
    }
    return failed(QStringLiteral("no free file name"));
}
