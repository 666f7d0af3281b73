#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// What picture bytes declare in their header about the work of decoding them, read before any
// decoder sees the bytes: the size of the picture the reader will make, and, for a JPEG whose
// decoder keeps the whole picture's coefficients until its last scan, how many. Reads only the
// header and the structure before the picture data, never past the end of the bytes.
struct PictureHeader {
    // The picture the reader makes, in pixels. For a GIF, the logical screen together with
    // every frame's place on it: the reader draws the first frame on a picture of the screen.
    qint64 width = 0;
    qint64 height = 0;
    // For a progressive JPEG, or one whose first scan lacks some of its components: the DCT
    // coefficients its decoder keeps, two bytes each, in all components (padded to whole
    // blocks as the decoder pads them). 0 for any other picture.
    qint64 heldCoefficients = 0;

    qint64 pixels() const { return width * height; }

    // For the formats named as QImageReader names them: "png", "jpeg", "gif", "bmp". None when
    // the header is missing or cut short, or declares no picture (a side of 0, a JPEG without
    // a frame header before its first scan, a malformed component).
    static std::optional<PictureHeader> read(const QByteArray& bytes, const QByteArray& format);
};
