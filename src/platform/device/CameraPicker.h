#pragma once

#include <QImage>

#include <functional>

class QWidget;

// Takes one picture with the camera and lets the user edit it (a square crop) before use.
class CameraPicker {
public:
    using Taken = std::function<void(const QImage& original, const QImage& edited)>;
    using Cancelled = std::function<void()>;

    virtual ~CameraPicker() = default;

    // Shows the camera over `parent`. Later, on the main thread, either `taken` gets the shot
    // and its edited form, or `cancelled` runs.
    virtual void present(QWidget* parent, Taken taken, Cancelled cancelled) = 0;

    // The editing step: the largest square in the middle of the picture.
    static QImage squareCrop(const QImage& original);
};
