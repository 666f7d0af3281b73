#pragma once

#include <QImage>
#include <QString>

#include <functional>

// The user's photo album, where the application can save a picture.
class PhotoAlbum {
public:
    // An empty text when the picture was saved, else why it was not.
    using Completion = std::function<void(const QString& errorText)>;

    virtual ~PhotoAlbum() = default;

    // Saves a copy of the picture; the completion runs later on the main thread.
    virtual void save(const QImage& picture, Completion completion) = 0;
};
