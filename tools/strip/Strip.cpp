/*
 * Composes a single image from captioned pictures laid out in a row. Each picture is first scaled
 * to the layout's tile width, and the tallest result sets the shared picture height. That height
 * fixes the canvas size and puts every caption band on the same line. Each picture is then drawn
 * clipped to a rounded frame, outlined, and captioned in the band below it.
 */
#include "Strip.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace Strip {

QImage compose(const QList<Tile>& tiles, const Layout& layout)
{
    QList<QImage> scaled;
    int pictureHeight = 0;
    for (const Tile& tile : tiles) {
        const QImage picture = tile.picture.scaledToWidth(layout.tileWidth, Qt::SmoothTransformation);
        pictureHeight = std::max(pictureHeight, picture.height());
        scaled.append(picture);
    }

    // With the default layout, three tiles with a tallest scaled picture of 400 give a width of 16
    // + 3 × (200 + 16) = 664 and a height of 16 + 400 + 28 + 8 = 452; no tiles give a 16 × 52
    // image.
    const int count = int(tiles.size());
    const int width = layout.gap + count * (layout.tileWidth + layout.gap);
    const int height = layout.gap + pictureHeight + layout.captionHeight + layout.gap / 2;
    QImage strip(width, height, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);

    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font = painter.font();
    // The caption size is set in pixels, so it does not depend on the image's resolution.
    font.setPixelSize(layout.captionPoints);
    painter.setFont(font);

    for (int i = 0; i < count; ++i) {
        // Tile i starts at gap + i × (tileWidth + gap), e.g. x = 232 for i = 1, and takes its own
        // scaled height, not the tallest one.
        const QRectF frame(layout.gap + i * (layout.tileWidth + layout.gap), layout.gap, layout.tileWidth,
                           scaled[i].height());
        QPainterPath outline;
        outline.addRoundedRect(frame, layout.cornerRadius, layout.cornerRadius);
        // The clip is saved and restored so that only the picture is clipped, not the frame line
        // or the caption drawn after it.
        painter.save();
        painter.setClipPath(outline);
        painter.drawImage(frame.topLeft(), scaled[i]);
        painter.restore();
        // The frame's line on the picture's outermost pixels, sharp on whole pixels.
        painter.setPen(QPen(layout.frame, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), layout.cornerRadius, layout.cornerRadius);

        painter.setPen(layout.captionColor);
        // Every band starts at the tallest picture's bottom, so the captions line up even under
        // shorter pictures.
        const QRectF band(frame.left(), layout.gap + pictureHeight, layout.tileWidth, layout.captionHeight);
        painter.drawText(band, Qt::AlignCenter, tiles[i].caption);
    }
    // Painting is ended before the image is returned, so the painter no longer holds it.
    painter.end();
    return strip;
}

}  // namespace Strip
