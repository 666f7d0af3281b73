#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

struct _FcConfig;

// While it lives, the process's font configuration (fontconfig's current one) is one of the
// faces in a folder alone, with no aliases, a cache of its own and only the rules given (fontconfig's
// XML), so that a test sets the system's fonts up as it needs; the system's configuration
// comes back after. Qt's font database keeps
// what it read before: only direct questions to fontconfig see the folder's faces.
class FontConfiguration {
public:
    explicit FontConfiguration(const QString& folder, const QByteArray& rules = {});
    ~FontConfiguration();
    FontConfiguration(const FontConfiguration&) = delete;
    FontConfiguration& operator=(const FontConfiguration&) = delete;

private:
    QTemporaryDir m_cache;
    _FcConfig* m_system;
    _FcConfig* m_folder;
};
