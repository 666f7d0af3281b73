#pragma once

#include <QString>

// The application's folders below the configured data directory; each is created on first use.
class Paths {
public:
    explicit Paths(const QString& dataDir);

    QString dataDir() const { return m_dataDir; }
    QString documentsDir() const;   // <data_dir>/Documents
    QString cachesDir() const;      // <data_dir>/Caches
    QString albumDir() const;       // <data_dir>/Album, the photo album stand-in
    QString defaultsFile() const;   // <data_dir>/defaults.plist

    QString documentPath(const QString& name) const { return documentsDir() + '/' + name; }

private:
    QString ensure(const QString& name) const;

    QString m_dataDir;
};
