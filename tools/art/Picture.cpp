/*
 * Makes an image of twice the points in pixels (17.5 gives 35), clears it to transparent, scales
 * by 2 so the glyph paints in points, then saves it.
 */
#include "Picture.h"

#include <QImage>
#include <QPainter>

void drawPicture(const QString& path, double w, double h, const std::function<void(QPainter&)>& glyph)
{
    QImage image(qRound(w * 2), qRound(h * 2), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    glyph(p);
    p.end();
    image.setDevicePixelRatio(2);
    image.save(path);
}
