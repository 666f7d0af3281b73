#pragma once

#include <QColor>

class QWidget;

// Paints a plain widget's whole area in one colour (a bar, a line, a panel, a screen's view).
// The widget paints its own Window colour wherever it lies: without its own background role
// a widget inside a scroll area's viewport (a line in a table row) would take the viewport's
// role (Base) and paint that colour instead.
void fillBackground(QWidget* widget, const QColor& color);
