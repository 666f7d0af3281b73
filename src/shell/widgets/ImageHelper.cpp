/*
 * Makes solid-colour images sized in points. Each side is scaled by the primary screen's pixel
 * ratio, or 1 when there is no screen, and rounded up, and the image keeps that ratio.
 */
#include "shell/widgets/ImageHelper.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {
double screenScale()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->devicePixelRatio();
    return 1.0;
}
}  // namespace

QImage imageWithColor(const QColor& color, const QSizeF& size)
{
    if (!color.isValid() || !(size.width() > 0) || !(size.height() > 0))
        return {};
    const double scale = screenScale();
    // At ratio 1.5, a 1 × 1 point image is ceil(1.5) = 2 pixels square.
    const int width = static_cast<int>(std::ceil(size.width() * scale));
    const int height = static_cast<int>(std::ceil(size.height() * scale));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(scale);
    image.fill(color);
    return image;
}

QImage imageWithColor(const QColor& color)
{
    return imageWithColor(color, QSizeF(1, 1));
}
