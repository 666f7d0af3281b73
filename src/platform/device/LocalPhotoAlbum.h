#pragma once

#include "platform/device/PhotoAlbum.h"

// The album of this machine: each picture becomes a new PNG file in <data_dir>/Album, readable
// by the user alone. Its error descriptions are the Chinese texts the phone's album gives.
class LocalPhotoAlbum final : public PhotoAlbum {
public:
    void save(const QImage& picture, Completion completion) override;

    // Writes the picture as a new PNG file in `folder` under a name no other file has;
    // returns an empty text on success, else the description to show.
    static QString writeNewFile(const QString& folder, const QImage& picture);
};
