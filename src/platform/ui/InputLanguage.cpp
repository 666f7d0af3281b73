/*
 * Reads the input-language setting. It falls back to zh-Hans when the environment or settings are
 * absent or the value is blank.
 */
#include "platform/ui/InputLanguage.h"

#include "platform/core/Environment.h"
#include "platform/core/Settings.h"

QString InputLanguage::primaryLanguage()
{
    if (!Environment::isInstalled() || !Environment::current().settings)
        return kSimplifiedChinese;
    const QString language = env::settings().string(QStringLiteral("device/input_language")).trimmed();
    return language.isEmpty() ? kSimplifiedChinese : language;
}
