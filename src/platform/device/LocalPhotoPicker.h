#pragma once

#include "platform/device/PhotoPicker.h"

#include <QStringList>

// The photo library of this machine: a file dialog over image files, several at once.
class LocalPhotoPicker final : public PhotoPicker {
public:
    using PhotoPicker::PhotoPicker;

    void present(QWidget* parent, Picked picked, Cancelled cancelled) override;

    // The pictures of `files`, in order, leaving out those that cannot be read, at most
    // `maximumCount` of them.
    static QList<QImage> loadPictures(const QStringList& files, int maximumCount);
};
