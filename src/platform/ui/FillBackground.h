#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// Gives a plain view a background colour, as on the phone: the view is filled with it behind
// what it holds.
inline void fillBackground(QWidget* view, const QColor& color)
{
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
    view->setAutoFillBackground(true);
}
