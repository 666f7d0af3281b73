/*
 * Paints a stretchable image over the whole widget and repaints when the image changes.
 */
#include "platform/ui/StretchableImageView.h"

#include <QPainter>

StretchableImageView::StretchableImageView(QWidget* parent)
    : QWidget(parent)
{
}

StretchableImageView::StretchableImageView(const StretchableImage& image, QWidget* parent)
    : QWidget(parent)
    , m_image(image)
{
}

void StretchableImageView::setImage(const StretchableImage& image)
{
    m_image = image;
    update();
}

void StretchableImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A null image draws nothing.
    m_image.draw(painter, QRectF(rect()));
}
