#pragma once

#include "platform/ui/PaintedText.h"

#include <QColor>
#include <QWidget>

// A plain view filled with a colour (any alpha), with rounded corners when given a radius: a
// bar, a sheet, a line, a dot, a dimming layer. Presses on it that no view on it takes go on to
// its parent, unless it holds them back (a layer that takes every touch).
class ColorView : public QWidget, public PaintsBackground {
public:
    explicit ColorView(const QColor& color = {}, QWidget* parent = nullptr);
    ColorView(const QColor& color, const QRect& frame, QWidget* parent);

    QColor backgroundColor() const { return m_color; }
    void setBackgroundColor(const QColor& color);
    double cornerRadius() const { return m_radius; }
    void setCornerRadius(double radius);
    // Presses on the view and the views on it go no further.
    void setHoldsPresses(bool holds);

    QColor paintedBackground() const override { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QColor m_color;
    double m_radius = 0;
    bool m_holdsPresses = false;
};
