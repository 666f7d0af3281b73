#pragma once

#include <QPainter>
#include <QString>

#include <functional>

using Glyph = std::function<void(QPainter&)>;

// A picture of w × h points at twice the scale, drawn by `glyph` in point coordinates on a
// transparent ground with antialiasing, saved to `path`.
void drawPicture(const QString& path, double w, double h, const Glyph& glyph);
