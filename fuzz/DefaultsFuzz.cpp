// The user-defaults file as the client reads it at start: a property list (XML or binary),
// then every key through every typed read, and the server-time offset's text.
#include "FuzzBodies.h"

#include "platform/core/PlistFile.h"
#include "platform/core/UserDefaults.h"
#include "shell/ServerTimeOffset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace FuzzBodies {

void defaultsFile(const QByteArray& input)
{
    // A file per input: in memory where the system offers a memory file system, which makes
    // the target ten times faster than on a disk.
    static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                    ? QStringLiteral("/dev/shm/quillora-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/quillora-fuzz-XXXXXX"));
    const QString path = folder.filePath(QStringLiteral("defaults.plist"));
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the defaults file can be written");
        file.write(input);
    }
    const UserDefaults defaults(path);
    const auto whole = PlistFile::fromBytes(input);
    const QVariantMap values = whole ? whole->toMap() : QVariantMap();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QString& key = it.key();
        check(defaults.contains(key), "every key of the file is read");
        defaults.object(key);
        defaults.isNull(key);
        defaults.string(key);
        defaults.number(key);
        check(inRange(defaults.integer(key)), "a whole number is held within the range");
        defaults.boolean(key);
        defaults.array(key);
        defaults.dictionary(key);
        if (it->typeId() == QMetaType::QString)
            check(inRange(ServerTimeOffset::parse(it->toString())), "an offset is held within the range");
    }
}

}  // namespace FuzzBodies
