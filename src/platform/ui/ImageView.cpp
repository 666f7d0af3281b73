/*
 * A widget that paints a pixmap into its rectangle according to a content mode, over an optional
 * rounded background. Each setter stores its value and schedules a repaint. paintEvent fills the
 * background, clips to the rounded corners only when asked, and draws the pixmap at imageRect().
 */
#include "platform/ui/ImageView.h"

#include "platform/ui/Images.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

ImageView::ImageView(QWidget* parent)
    : QWidget(parent)
{
    // Mouse events pass through by default, which matches m_interactive starting false.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

ImageView::ImageView(const QPixmap& image, QWidget* parent)
    : ImageView(parent)
{
    setImage(image);
}

void ImageView::setImage(const QPixmap& image)
{
    m_image = image;
    // A picture set directly has no name. setImageNamed therefore sets the name after calling
    // setImage.
    m_imageName.clear();
    // sizeHint follows the image, so layouts must be told it changed.
    updateGeometry();
    update();
}

void ImageView::setImageNamed(const QString& name)
{
    setImage(Images::named(name));
    m_imageName = name;
}

void ImageView::setContentMode(ContentMode mode)
{
    m_mode = mode;
    update();
}

void ImageView::setUserInteractionEnabled(bool enabled)
{
    m_interactive = enabled;
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

void ImageView::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

void ImageView::setCornerRadius(double radius)
{
    // Negative radii are clamped to 0.
    m_cornerRadius = std::max(0.0, radius);
    update();
}

void ImageView::setClipsToBounds(bool clips)
{
    m_clips = clips;
    update();
}

QRectF ImageView::imageRect() const
{
    const QRectF bounds = rect();
    if (m_image.isNull())
        return {};
    // The size is in points: a 200×100 pixmap at ratio 2 counts as 100×50.
    const QSizeF natural = m_image.deviceIndependentSize();
    QSizeF size = natural;
    switch (m_mode) {
    case ContentMode::ScaleToFill:
        return bounds;
    case ContentMode::AspectFit:
        // For example, 100×50 fitted into 80×80 becomes 80×40 at (0, 20).
        size.scale(bounds.size(), Qt::KeepAspectRatio);
        break;
    case ContentMode::AspectFill:
        // For example, 100×50 filling 80×80 becomes 160×80 at (-40, 0), so it overflows the
        // bounds.
        size.scale(bounds.size(), Qt::KeepAspectRatioByExpanding);
        break;
    case ContentMode::Center:
        // Center keeps the natural size, centred, even when that is larger than the view.
        break;
    }
    return {bounds.center().x() - size.width() / 2.0, bounds.center().y() - size.height() / 2.0,
            size.width(), size.height()};
}

QSize ImageView::sizeHint() const
{
    return m_image.isNull() ? QSize(0, 0) : m_image.deviceIndependentSize().toSize();
}

void ImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    // The background is painted even without an image; an invalid or fully transparent colour is
    // skipped.
    if (m_background.isValid() && m_background.alpha() > 0)
        painter.fillPath(rounded, m_background);
    if (m_image.isNull())
        return;
    // The view's own rectangle always bounds what it draws; rounded corners only clip the
    // picture when the view clips to its bounds.
    if (m_clips && m_cornerRadius > 0)
        painter.setClipPath(rounded);
    painter.drawPixmap(imageRect(), m_image, QRectF(m_image.rect()));
}
