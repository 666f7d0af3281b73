/*
 * Crops the centre square: a 400x300 picture gives the 300x300 region at x 50, y 0; a null picture
 * gives a null image.
 */
#include "platform/device/CameraPicker.h"

#include <algorithm>

QImage CameraPicker::squareCrop(const QImage& original)
{
    if (original.isNull())
        return {};
    const int side = std::min(original.width(), original.height());
    return original.copy((original.width() - side) / 2, (original.height() - side) / 2, side, side);
}
