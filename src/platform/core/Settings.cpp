/*
 * Loads every key of an INI file into a map once at construction and answers typed reads from that
 * map. Every typed reader goes through string(), so a value that QSettings split into a list is
 * joined back before it is parsed. setValue changes only the in-memory copy, never the file.
 */
#include "platform/core/Settings.h"

#include "platform/core/Resources.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const char* const kSecretKeys[] = {
    "wechat/app_id", "wechat/merchant_id", "wechat/api_key",
    "alipay/partner", "alipay/seller", "alipay/private_key",
    "services/crash_id", "services/analytics_key",
};

}  // namespace

Settings::Settings(const QString& iniPath)
    : m_path(QFileInfo(iniPath).absoluteFilePath())
    , m_folder(QFileInfo(iniPath).absolutePath())
{
    // An empty path loads nothing, so every read returns its fallback.
    if (iniPath.isEmpty())
        return;
    QSettings ini(iniPath, QSettings::IniFormat);
    for (const auto& key : ini.allKeys())
        m_values.insert(key, ini.value(key));
}

Settings::FileChoice Settings::fileFromArguments(const QStringList& arguments)
{
    // The separate --config form is looked for first, wherever either form appears; value() gives
    // an empty path when --config is the last argument.
    if (const auto at = arguments.indexOf(QStringLiteral("--config")); at >= 0)
        return {arguments.value(at + 1), Origin::Argument};
    for (const auto& arg : arguments)
        if (arg.startsWith(QStringLiteral("--config=")))
            return {arg.mid(9), Origin::Argument};
    const QString fromEnv = qEnvironmentVariable("QUILLORA_CONFIG");
    if (!fromEnv.isEmpty())
        return {fromEnv, Origin::Environment};
    return {Resources::locateDefault() + QStringLiteral("/local.ini"), Origin::ResourceFolder};
}

QString Settings::string(const QString& key, const QString& fallback) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return fallback;
    // QSettings splits an unquoted value holding commas into a list; join it back.
    if (it->typeId() == QMetaType::QStringList)
        return it->toStringList().join(QLatin1Char(','));
    return it->toString();
}

int Settings::integer(const QString& key, int fallback) const
{
    bool ok = false;
    // A missing key reads as an empty string, which fails toInt and gives the fallback; so does a
    // fraction such as "12.5".
    const int v = string(key).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

double Settings::number(const QString& key, double fallback) const
{
    bool ok = false;
    const double v = string(key).trimmed().toDouble(&ok);
    return ok ? v : fallback;
}

bool Settings::boolean(const QString& key, bool fallback) const
{
    // Case and surrounding blanks are ignored; any other text, a missing key included, gives the
    // fallback.
    const QString v = string(key).trimmed().toLower();
    if (v == "true" || v == "yes" || v == "1" || v == "on")
        return true;
    if (v == "false" || v == "no" || v == "0" || v == "off")
        return false;
    return fallback;
}

QString Settings::path(const QString& key, const QString& fallback) const
{
    QString p = string(key, fallback);
    if (p.isEmpty())
        return p;
    // "~/data" becomes "<home>/data"; a path still relative then resolves against the settings
    // file's folder, or the working folder when that folder is empty.
    if (p == "~" || p.startsWith("~/"))
        p = QDir::homePath() + p.mid(1);
    if (QDir::isRelativePath(p))
        p = QDir(m_folder.isEmpty() ? QDir::currentPath() : m_folder).absoluteFilePath(p);
    return QDir::cleanPath(p);
}

void Settings::setValue(const QString& key, const QVariant& value)
{
    m_values.insert(key, value);
}

QStringList Settings::secretValues() const
{
    QStringList out;
    for (const char* key : kSecretKeys) {
        const QString v = string(QString::fromLatin1(key));
        if (!v.isEmpty())
            out << v;
    }
    return out;
}
