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

}  // namespace

void LocalPhotoAlbum::save(const QImage& picture, Completion completion)
{
    // The folder is found here, on the caller's thread; the encoding and the write happen in
    // the background.
    const QString folder = env::paths().albumDir();
    std::shared_ptr<Scheduler> scheduler = Environment::current().scheduler;
    scheduler->background([folder, picture, scheduler, completion = std::move(completion)]() mutable {
        const QString error = writeNewFile(folder, picture);
        if (!error.isEmpty())
            qCWarning(lcAlbum) << "a picture was not saved:" << error;
        scheduler->main([error, completion = std::move(completion)] {
            if (completion)
                completion(error);
        });
    });
}

QString LocalPhotoAlbum::writeNewFile(const QString& folder, const QImage& picture)
{
    if (picture.isNull())
        return QStringLiteral("The picture is empty");
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("The album folder is missing");
    QDir dir(folder);
    // Numbered names; a file opened "new only" is never one that already exists, also when two
    // saves run at the same time.
    int number = static_cast<int>(dir.entryList({QStringLiteral("IMG_*.png")}, QDir::Files).size()) + 1;
    for (int tries = 0; tries < kMaxNameTries; ++tries, ++number) {
        QFile file(dir.filePath(QStringLiteral("IMG_%1.png").arg(number, 4, 10, QLatin1Char('0'))));
        if (file.exists())
            continue;
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists())
                continue;
            return QStringLiteral("The picture could not be written: %1").arg(file.errorString());
        }
        if (!picture.save(&file, "PNG")) {
            const QString reason = file.errorString();
            file.close();
            file.remove();
            return QStringLiteral("The picture could not be written: %1")
                .arg(reason.isEmpty() ? QStringLiteral("encoding failed") : reason);
        }
        if (!file.flush()) {
            const QString reason = file.errorString();
            file.close();
            file.remove();
            return QStringLiteral("The picture could not be written: %1").arg(reason);
        }
        return {};
    }
    return QStringLiteral("The album has no free file name");
}
