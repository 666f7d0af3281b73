#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>

// An image of `size` points filled with `color`, with an alpha channel, at the screen's scale.
// Null when the colour is invalid or a side is not above 0.
QImage imageWithColor(const QColor& color, const QSizeF& size);
// The same, 1 × 1 point.
QImage imageWithColor(const QColor& color);
