/*
 * Resolves the application's folders below one data directory and makes each of them private when
 * it is asked for. The folder getters rebuild the path from m_dataDir and pass it through
 * makePrivateFolder before returning it. defaultsFile only builds its path.
 */
#include "platform/core/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>

#include <sys/stat.h>

namespace {
Q_LOGGING_CATEGORY(lcPaths, "quillora.paths")
}  // namespace

Paths::Paths(const QString& dataDir)
    : m_dataDir(QDir::cleanPath(dataDir))
{
    // The data directory itself is made private as soon as the object exists.
    makePrivateFolder(m_dataDir);
}

bool Paths::makePrivateFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Each missing folder from the top down, created with no access for others from the start.
    QString built;
    // Walks the absolute path one component at a time, so for /a/b it tries /a and then /a/b;
    // EEXIST on a folder that is already there is not an error.
    for (const QString& part : clean.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        built += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(built);
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
            qCWarning(lcPaths) << "could not create a folder of the data directory";
            return false;
        }
    }
    const QByteArray native = QFile::encodeName(clean);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    // The mask covers all permission bits, including setuid, setgid and sticky, and chmod runs
    // only when they differ from exactly 0700.
    if ((info.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0) {
        qCWarning(lcPaths) << "could not make a folder of the data directory private";
        return false;
    }
    return true;
}

QString Paths::ensure(const QString& name) const
{
    const QString path = m_dataDir + '/' + name;
    makePrivateFolder(path);
    return path;
}

QString Paths::documentsDir() const { return ensure(QStringLiteral("Documents")); }
QString Paths::cachesDir() const { return ensure(QStringLiteral("Caches")); }
QString Paths::albumDir() const { return ensure(QStringLiteral("Album")); }
QString Paths::defaultsFile() const { return m_dataDir + QStringLiteral("/defaults.plist"); }
