/*
 * Paints a 2-point bar: the whole width in the track colour, then the left share given by progress
 * in the tint. Each setter stores its value and schedules a repaint.
 */
#include "platform/ui/ProgressView.h"

#include "platform/ui/Colors.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

ProgressView::ProgressView(QWidget* parent)
    : QWidget(parent)
    , m_tint(Colors::systemTint)
    , m_track(0xb8, 0xb8, 0xb8)
{
    setObjectName("progress");
}

void ProgressView::setProgress(double progress, bool)
{
    // std::clamp would let NaN through, so NaN is taken as 0 first.
    m_progress = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    update();
}

void ProgressView::setProgressTintColor(const QColor& color)
{
    m_tint = color;
    update();
}

void ProgressView::setTrackTintColor(const QColor& color)
{
    m_track = color;
    update();
}

QRectF ProgressView::filledRect() const
{
    const double top = (height() - kBarHeight) / 2.0;
    // Example: progress 0.25 in a 200 wide view fills 50 points.
    return {0.0, top, width() * m_progress, kBarHeight};
}

void ProgressView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF filled = filledRect();
    painter.fillRect(QRectF(0.0, filled.top(), width(), kBarHeight), m_track);
    painter.fillRect(filled, m_tint);
}
