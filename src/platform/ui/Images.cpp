/*
 * Looks up an image path in the installed resources and loads it once into Qt's pixmap cache. The
 * device pixel ratio is taken from a "@2x" or "@3x" file-name suffix.
 */
#include "platform/ui/Images.h"

#include "platform/core/Environment.h"
#include "platform/core/Resources.h"

#include <QFileInfo>
#include <QPixmapCache>
#include <QRegularExpression>

namespace Images {

QPixmap named(const QString& name)
{
    // The result is a null pixmap when no environment or resources are installed.
    if (name.isEmpty() || !Environment::isInstalled() || !Environment::current().resources)
        return {};
    const QString path = env::resources().imagePath(name);
    if (path.isEmpty())
        return {};

    const QString key = QStringLiteral("quillora-image:") + path;
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    if (!pixmap.load(path))
        return {};

    static const QRegularExpression scaleSuffix(QStringLiteral("@([23])x$"));
    const auto match = scaleSuffix.match(QFileInfo(path).completeBaseName());
    if (match.hasMatch())
        pixmap.setDevicePixelRatio(match.captured(1).toDouble());
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

}  // namespace Images
