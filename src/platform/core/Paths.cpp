#include "platform/core/Paths.h"

#include <QDir>

Paths::Paths(const QString& dataDir)
    : m_dataDir(QDir::cleanPath(dataDir))
{
    QDir().mkpath(m_dataDir);
}

QString Paths::ensure(const QString& name) const
{
    const QString path = m_dataDir + '/' + name;
    QDir().mkpath(path);
    return path;
}

QString Paths::documentsDir() const { return ensure(QStringLiteral("Documents")); }
QString Paths::cachesDir() const { return ensure(QStringLiteral("Caches")); }
QString Paths::albumDir() const { return ensure(QStringLiteral("Album")); }
QString Paths::defaultsFile() const { return m_dataDir + QStringLiteral("/defaults.plist"); }
