#pragma once

#include "platform/ui/PaintedText.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

// Shows a picture in its frame. It does not take touches unless user interaction is enabled:
// presses go through to what lies under it.
class ImageView : public QWidget, public PaintsBackground, public ShowsPicture {
public:
    enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center };

    explicit ImageView(QWidget* parent = nullptr);
    explicit ImageView(const QPixmap& image, QWidget* parent = nullptr);

    QPixmap image() const { return m_image; }
    void setImage(const QPixmap& image);
    // A named image of the resource folder; unknown names show nothing.
    void setImageNamed(const QString& name);
    QString imageName() const { return m_imageName; }

    ContentMode contentMode() const { return m_mode; }
    void setContentMode(ContentMode mode);

    bool isUserInteractionEnabled() const { return m_interactive; }
    void setUserInteractionEnabled(bool enabled);

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    bool clipsToBounds() const { return m_clips; }
    void setClipsToBounds(bool clips);

    // Where the picture lands in the view's own coordinates for the present mode.
    QRectF imageRect() const;

    QSize sizeHint() const override;

    QColor paintedBackground() const override { return m_background; }
    QString paintedPicture() const override { return m_image.isNull() ? QString() : m_imageName; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_image;
    QString m_imageName;
    ContentMode m_mode = ContentMode::ScaleToFill;
    bool m_interactive = false;
    QColor m_background;
    double m_cornerRadius = 0.0;
    bool m_clips = false;
};
