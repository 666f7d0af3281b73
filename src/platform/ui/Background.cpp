/*
 * Gives a widget its own Window colour and background role and turns on autofill, so it paints in
 * one colour.
 */
#include "platform/ui/Background.h"

#include <QPalette>
#include <QWidget>

void fillBackground(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setBackgroundRole(QPalette::Window);
    widget->setAutoFillBackground(true);
}
