#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

// A colour from a text like "#a16dda": characters 2–3, 4–5 and 6–7 are red, green and blue
// as hexadecimal pairs; alpha is 1. The first character is not looked at. Each pair is read
// up to its first character that is not a hexadecimal digit (a pair that starts with one
// reads 0); pairs past the end of a short text read 0.
QColor getColor(const QString& text);

class QWidget;

// A plain view of one colour inside `parent` (a line, a card, a bar), shown.
QWidget* colouredView(QWidget* parent, const QRectF& frame, const QColor& color);
