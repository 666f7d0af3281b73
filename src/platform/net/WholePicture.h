#pragma once

#include <QByteArray>

// Whether picture bytes hold the whole picture, by the structure of its format: a picture cut
// short decodes without an error in some of Qt's readers (the JPEG reader fills the rows it
// did not get with grey, the BMP reader leaves them blank), and in others only on some cuts.
namespace WholePicture {

// For the formats named as QImageReader names them: "png" reaches its IEND chunk, "jpeg" its
// end-of-image marker after the first scan, "gif" its trailer after every frame, "bmp"
// the file size its header states. Other formats are not looked at (true). Reads only the
// structure, in one pass.
bool reachesEnd(const QByteArray& bytes, const QByteArray& format);

}  // namespace WholePicture
