#pragma once

#include <QString>

#include <functional>

class QPainter;

// Draws a picture of w x h points at twice the scale into `path` (a "@2x" PNG): `glyph` paints
// in point coordinates on a transparent, antialiased canvas.
void drawPicture(const QString& path, double w, double h, const std::function<void(QPainter&)>& glyph);
