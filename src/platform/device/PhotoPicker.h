#pragma once

#include <QImage>
#include <QList>

#include <functional>

class QWidget;

// Lets the user pick up to a given number of pictures from the photo library.
class PhotoPicker {
public:
    using Picked = std::function<void(const QList<QImage>& pictures)>;
    using Cancelled = std::function<void()>;
    // A picked picture and its edited form, as the camera picker gives them.
    using Edited = std::function<void(const QImage& original, const QImage& edited)>;

    explicit PhotoPicker(int maximumCount) : m_maximumCount(maximumCount < 0 ? 0 : maximumCount) {}
    virtual ~PhotoPicker() = default;

    int maximumCount() const { return m_maximumCount; }

    // Shows the picker over `parent`. Later, on the main thread, either `picked` gets the
    // chosen pictures in the order they were chosen (never more than maximumCount()) or
    // `cancelled` runs.
    virtual void present(QWidget* parent, Picked picked, Cancelled cancelled) = 0;

    // The picker with editing allowed: the user picks one picture and edits it as on the camera
    // picker (the centred square), and `edited` gets the picture and its edited form; when
    // nothing readable was picked, `cancelled` runs instead. Later, on the main thread.
    void presentForEditing(QWidget* parent, Edited edited, Cancelled cancelled);

private:
    int m_maximumCount;
};
