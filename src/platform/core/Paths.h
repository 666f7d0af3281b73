#pragma once

#include <QString>

// The application's folders below the configured data directory; each is created on first use.
// Everything the client writes there is the user's alone: folders 0700, files 0600.
class Paths {
public:
    explicit Paths(const QString& dataDir);

    QString dataDir() const { return m_dataDir; }
    QString documentsDir() const;   // <data_dir>/Documents
    QString cachesDir() const;      // <data_dir>/Caches
    QString albumDir() const;       // <data_dir>/Album, the photo album stand-in
    QString defaultsFile() const;   // <data_dir>/defaults.plist

    QString documentPath(const QString& name) const { return documentsDir() + '/' + name; }

    // Makes `path` a folder only its owner can enter (0700): missing folders on the way are
    // created 0700, and the folder itself is set to 0700 also when it was there already.
    // False when it cannot be made.
    static bool makePrivateFolder(const QString& path);

private:
    QString ensure(const QString& name) const;

    QString m_dataDir;
};
