/*
 * scaled redraws the picture at a fixed width, and uploadData passes that result through a JPEG
 * encode and decode before writing it as PNG. Any failed step gives empty data.
 */
#include "accounts/AvatarPicture.h"

#include <QBuffer>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace AvatarPicture {

QImage scaled(const QImage& edited)
{
    if (edited.isNull() || edited.width() <= 0 || edited.height() <= 0)
        return {};
    // For example, a 720 × 480 picture gives 360 × 480 / 720 = 240 rows.
    const double height = double(kWidth) * edited.height() / edited.width();
    // A very wide picture such as 4000 × 1 gives 0.09, which rounds to 0 and is raised to 1.
    const int pixels = std::max(1, static_cast<int>(std::lround(height)));
    QImage canvas(kWidth, pixels, QImage::Format_RGB32);
    // The canvas has no alpha, so transparent parts of the picture come out white.
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, kWidth, pixels), edited);
    painter.end();
    return canvas;
}

QByteArray uploadData(const QImage& edited)
{
    const QImage picture = scaled(edited);
    if (picture.isNull())
        return {};
    QByteArray jpeg;
    {
        // This buffer is scoped so that it is closed before the JPEG bytes are decoded.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.save(&buffer, "JPEG", 80))
            return {};
    }
    // The JPEG is decoded again so that its compression loss is carried into the PNG that is
    // uploaded.
    const QImage decoded = QImage::fromData(jpeg, "JPEG");
    if (decoded.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!decoded.save(&buffer, "PNG"))
        return {};
    return png;
}

}  // namespace AvatarPicture
