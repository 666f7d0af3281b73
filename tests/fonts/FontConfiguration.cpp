/*
 * Swaps fontconfig's current configuration for one built from a single folder and the given rules,
 * and puts the system's configuration back on destruction.
 */
#include "FontConfiguration.h"

#include <QFile>

#include <fontconfig/fontconfig.h>

FontConfiguration::FontConfiguration(const QString& folder, const QByteArray& rules)
    : m_system(FcConfigReference(nullptr))
    , m_folder(FcConfigCreate())
{
    // Never read again from the folders' times: the configuration stays the folder's.
    FcConfigSetRescanInterval(m_folder, 0);
    const QByteArray document = "<?xml version=\"1.0\"?><fontconfig><cachedir>" + QFile::encodeName(m_cache.path())
                              + "</cachedir>" + rules + "</fontconfig>";
    // The cache directory lies inside the temporary folder, so scanning the folder never writes to
    // the system's cache.
    FcConfigParseAndLoadFromMemory(m_folder, reinterpret_cast<const FcChar8*>(document.constData()), FcTrue);
    FcConfigAppFontAddDir(m_folder, reinterpret_cast<const FcChar8*>(QFile::encodeName(folder).constData()));
    FcConfigSetCurrent(m_folder);
}

FontConfiguration::~FontConfiguration()
{
    // Restores the system configuration first, then drops the held reference and the folder's
    // configuration.
    FcConfigSetCurrent(m_system);
    FcConfigDestroy(m_system);
    FcConfigDestroy(m_folder);
}
