#pragma once

#include <QByteArray>

// The format picture bytes from outside are read as, told by their first bytes alone: only the
// raster formats that pictures come in, whose readers name no other resource. A format that
// can (SVG names files and URLs that its reader would load) is never chosen.
namespace PictureFormat {

// "png", "jpeg", "gif" or "bmp", as QImageReader names them; empty for anything else.
QByteArray of(const QByteArray& bytes);

}  // namespace PictureFormat
