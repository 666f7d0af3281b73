#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>

// Pictures made in the test, small on the wire but large when decoded, as someone might serve
// them on purpose, and ordinary ones for comparison. Each is a whole picture (it reaches its
// end), so that only its size tells it apart.
namespace CraftedPictures {

// A PNG of `width` × `height` pixels of zeros, 8-bit RGB unless told otherwise (colour type 6
// with 16 bits: RGBA of 16-bit samples); its data compresses about a thousand to one (a
// 20000 × 20000 one is 1.2 MB). Made in milliseconds, whatever its size.
QByteArray pngOfZeros(int width, int height, int colourType = 2, int bitDepth = 8);

// A GIF whose logical screen is `screenWidth` × `screenHeight`, with one frame of one colour
// at `frame` (its data holds one pixel).
QByteArray gifWithScreen(int screenWidth, int screenHeight, QRect frame = QRect(0, 0, 1, 1));

enum class JpegScans {
    Baseline,     // one scan of every component
    Progressive,
    Separate,     // baseline, the first scan holding only the first component
};
enum class JpegColour {
    Grey,
    HalfColour,   // YCbCr, colour at half resolution both ways (4:2:0), as cameras write
    FullColour,   // YCbCr, colour at full resolution (4:4:4)
};
// A JPEG of a few hundred bytes whose frame header declares `width` × `height`: a picture of
// 16 × 16 written by Qt, its frame header then changed. The decoder takes the data it lacks as
// zeros.
QByteArray jpegDeclaring(int width, int height, JpegScans scans, JpegColour colour);

// A BMP of 8-bit indices, run-length encoded, declaring `width` × `height`: its data is one
// end-of-picture mark.
QByteArray bmpRunLength(int width, int height);

// A picture of `width` × `height` whose pixels all differ, as in a camera photo; then encoded.
QImage detailed(int width, int height);
QByteArray encoded(const QImage& image, const char* format, bool progressive = false);

}  // namespace CraftedPictures
