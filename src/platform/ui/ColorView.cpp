/*
 * Fills the view's rect with one colour, as an antialiased rounded path when a radius is set, and
 * decides whether presses that reach the view stop there or go on to its parent.
 */
#include "platform/ui/ColorView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

ColorView::ColorView(const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
{
}

ColorView::ColorView(const QColor& color, const QRect& frame, QWidget* parent)
    : ColorView(color, parent)
{
    setGeometry(frame);
}

void ColorView::setBackgroundColor(const QColor& color)
{
    m_color = color;
    update();
}

void ColorView::setCornerRadius(double radius)
{
    // A negative radius counts as 0, which paints a plain rectangle.
    m_radius = radius < 0 ? 0 : radius;
    update();
}

void ColorView::setHoldsPresses(bool holds)
{
    m_holdsPresses = holds;
    // This works together with accepting in mousePressEvent, so neither the view's own presses nor
    // those its children pass up reach the parent.
    setAttribute(Qt::WA_NoMousePropagation, holds);
}

void ColorView::paintEvent(QPaintEvent*)
{
    // An invalid or fully clear colour paints nothing.
    if (!m_color.isValid() || m_color.alpha() == 0)
        return;
    QPainter painter(this);
    if (m_radius <= 0) {
        painter.fillRect(rect(), m_color);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(path, m_color);
}

void ColorView::mousePressEvent(QMouseEvent* event)
{
    // Ignoring hands the press on to the parent widget.
    if (m_holdsPresses)
        event->accept();
    else
        event->ignore();
}
