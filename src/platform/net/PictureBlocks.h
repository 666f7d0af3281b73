#pragma once

#include <QByteArray>

#include <functional>

// The structure of JPEG and GIF files, walked as their decoders walk it, for what judges a
// picture before it is decoded: whether it is whole (WholePicture) and what decoding it will
// take (PictureHeader). Reads within the bytes only, in one pass.
namespace PictureBlocks {

// A JPEG's marker segments after the start of image, up to its first scan. `segment` gets each
// one's marker, the offset of its contents and their length (the segment's length field less
// its own two bytes, all within the bytes), in order, the first scan's header last, and may
// stop the walk by returning false. The offset just past the first scan's header; -1 when the
// walk was stopped or the bytes hold no such sequence (a byte that is not a marker, the end of
// the image before any scan, a segment shorter than its length field or past the bytes).
using JpegSegment = std::function<bool(quint8 marker, qsizetype contents, qsizetype length)>;
qsizetype jpegFirstScan(const QByteArray& bytes, const JpegSegment& segment);

// A GIF's blocks after its logical screen and global colour table. `image` gets the offset of
// each image descriptor (its ten bytes within the bytes); extensions are passed over. Whether
// the walk reached the trailer.
bool gifBlocks(const QByteArray& bytes, const std::function<void(qsizetype descriptor)>& image);

}  // namespace PictureBlocks
