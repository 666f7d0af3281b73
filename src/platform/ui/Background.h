#pragma once

#include <QColor>

class QWidget;

// Paints a plain widget's whole area in one colour (a bar, a line, a panel, a screen's view).
void fillBackground(QWidget* widget, const QColor& color);
