#pragma once

#include <QByteArray>
#include <QImage>

// The avatar as it is uploaded: the edited picture redrawn 360 pixels wide, its height scaled in
// the same ratio (at least one pixel), passed once through JPEG at quality 0.8, and handed over
// as PNG data.
namespace AvatarPicture {

inline constexpr int kWidth = 360;

// The picture at 360 pixels wide; a null image for a picture of no width or height.
QImage scaled(const QImage& edited);
// The PNG data to upload; empty when there is no picture to upload.
QByteArray uploadData(const QImage& edited);

}  // namespace AvatarPicture
