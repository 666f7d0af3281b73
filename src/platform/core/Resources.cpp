/*
 * Maps names to files inside one resource folder, cleaned once at construction: path() refuses
 * names that are absolute or contain ".." and answers only for existing files, and imagePath()
 * tries several file names through path().
 */
#include "platform/core/Resources.h"

#include <QDir>
#include <QFileInfo>

Resources::Resources(const QString& dir)
    : m_dir(QDir::cleanPath(dir))
{
}

QString Resources::locateDefault()
{
    const QString fromEnv = qEnvironmentVariable("QUILLORA_RESOURCES");
    return QDir(fromEnv.isEmpty() ? QStringLiteral(QUILLORA_RESOURCES_DIR) : fromEnv).absolutePath();
}

QString Resources::path(const QString& name) const
{
    // Names come from the application's own code and resource files; still, nothing outside
    // the resource folder is handed out.
    if (name.isEmpty() || name.contains(QLatin1String("..")) || QDir::isAbsolutePath(name))
        return {};
    const QString p = m_dir + '/' + name;
    return QFileInfo(p).isFile() ? p : QString();
}

QString Resources::imagePath(const QString& name) const
{
    QString base = name;
    if (base.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        base.chop(4);
    for (const QString& candidate : {base + ".png", base + "@2x.png", base + "@3x.png", base + ".jpg", name}) {
        const QString p = path(candidate);
        if (!p.isEmpty())
            return p;
    }
    return {};
}
