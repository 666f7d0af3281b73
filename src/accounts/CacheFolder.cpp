/*
 * Counts and clears a folder with lstat, so every item, links included, is seen as itself and the
 * walk only goes down into real directories, never into a link's target. sizeInBytes and clear
 * first check that the top folder is a real directory, then go through its entries. sizeBelow adds
 * each entry's st_size and recurses into directories. remove deletes depth first, children before
 * their folder. An item that cannot be stat'ed is skipped; one that cannot be removed is logged,
 * and the walk goes on.
 */
#include "accounts/CacheFolder.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <sys/stat.h>
#include <unistd.h>

namespace CacheFolder {

namespace {

Q_LOGGING_CATEGORY(lcCache, "quillora.accounts.cache")

// The item's own status, a link's and not its target's.
bool linkStatus(const QString& path, struct stat* status)
{
    // QFile::encodeName gives the local file-system encoding lstat expects; lstat returns 0 on
    // success, and any failure reads as "no such item".
    return ::lstat(QFile::encodeName(path).constData(), status) == 0;
}

bool isRealFolder(const QString& path)
{
    struct stat status {};
    return linkStatus(path, &status) && S_ISDIR(status.st_mode);
}

// The names directly inside a real folder, hidden ones included.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

qint64 sizeBelow(const QString& folder)
{
    qint64 total = 0;
    for (const QString& name : entries(folder)) {
        const QString path = folder + QLatin1Char('/') + name;
        struct stat status {};
        // An entry that vanished or cannot be read between listing and stat is left out of the
        // total rather than ending the walk.
        if (!linkStatus(path, &status))
            continue;
        // A directory's own st_size is added as well as everything below it.
        total += static_cast<qint64>(status.st_size);
        // For a link to a folder, S_ISDIR on the lstat result is false, so its size is counted as
        // a link's and the walk never leaves the folder through it.
        if (S_ISDIR(status.st_mode))
            total += sizeBelow(path);
    }
    return total;
}

// Removes what lies in a real folder, then the folder; a link or a file is unlinked itself.
void remove(const QString& path)
{
    struct stat status {};
    if (!linkStatus(path, &status))
        return;
    if (S_ISDIR(status.st_mode)) {
        // Children go first because rmdir only removes an empty directory; if a child stays, this
        // folder's rmdir fails too and is only logged.
        for (const QString& name : entries(path))
            remove(path + QLatin1Char('/') + name);
        if (::rmdir(QFile::encodeName(path).constData()) != 0)
            qCInfo(lcCache) << "a cached folder could not be removed";
        return;
    }
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        qCInfo(lcCache) << "a cached file could not be removed";
}

}  // namespace

qint64 sizeInBytes(const QString& folder)
{
    return isRealFolder(folder) ? sizeBelow(folder) : 0;
}

QString sizeText(qint64 bytes)
{
    // Bytes over 1048576, e.g. 1572864 bytes gives 1.5 and "1.5M", and 0 gives "0.0M".
    const float megabytes = static_cast<float>(static_cast<double>(bytes) / 1048576.0);
    return QString::asprintf("%.1fM", static_cast<double>(megabytes));
}

QString sizeText(const QString& folder)
{
    return sizeText(sizeInBytes(folder));
}

void clear(const QString& folder)
{
    // A missing folder, or one that is itself a link, leaves everything in place.
    if (!isRealFolder(folder))
        return;
    for (const QString& name : entries(folder))
        remove(folder + QLatin1Char('/') + name);
}

}  // namespace CacheFolder
