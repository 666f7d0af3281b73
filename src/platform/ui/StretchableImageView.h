#pragma once

#include "platform/ui/StretchableImage.h"

#include <QWidget>

// Shows a stretchable picture over its whole frame (a chat bubble with its text inside). It
// takes no presses of its own: a press that no view on it takes goes on to its parent.
class StretchableImageView : public QWidget {
public:
    explicit StretchableImageView(QWidget* parent = nullptr);
    StretchableImageView(const StretchableImage& image, QWidget* parent);

    StretchableImage image() const { return m_image; }
    void setImage(const StretchableImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StretchableImage m_image;
};
