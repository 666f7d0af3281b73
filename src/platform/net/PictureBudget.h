#pragma once

#include "platform/net/PictureHeader.h"

#include <QByteArray>

// What one decode of a picture from outside may cost, judged from its header before any
// decoder runs: about a second of processor time and 100 MB above what a camera photo costs.
// Measured with bench/pictures.sh (one decode in a process of its own, above the cost of a
// 16 × 16 picture; Qt 6.4, libjpeg-turbo 2.1, libpng 1.6):
// - a 4000 × 3000 camera photo: baseline JPEG 0.2 s and 45 MB, progressive 0.3 s and 80 MB,
//   PNG 0.3 s and 43 MB;
// - up to 4096 × 4096 pixels, the loader's own bound, a picture decodes at its size into one
//   image of 4 bytes a pixel (64 MB), or of 8 for a PNG of 16-bit samples: 0.9 s and 126 MB;
// - past that bound, the scaling to it has Qt hold the picture whole, or at half its size,
//   beside the scaled one: a baseline JPEG of 8000 × 6000 costs 134 MB (one of 4200 × 4200
//   about as much already); a PNG is scaled row by row, but every row costs: 20000 × 20000 of
//   zeros (1.2 MB of file) 5.3 s, 40000 × 40000 (4.7 MB) 18.5 s; a GIF is read whole: a
//   logical screen of 5790 × 5790 around a frame of one pixel (35 bytes) costs 189 MB;
// - a progressive JPEG keeps every coefficient of every component, two bytes each, until its
//   last scan (so does a JPEG whose components come in scans of their own): 4000 × 3000 with
//   colour at full resolution (36 million coefficients) costs 0.4 s and 112 MB, 4096 × 4096
//   so (50 million) about 160 MB; 5700 × 5700 with colour at half resolution 161 MB and 1.1 s,
//   from 520 crafted bytes as from a real picture of 190 KB; 11000 × 11000 in grey (282 bytes)
//   245 MB and 2.1 s.
// - a JPEG decoder can halve the sides while it decodes, and then keeps only the smaller
//   picture: 48 megapixels of a camera (8064 × 6048, 23 MB of file) decode at half their sides
//   in 0.6 s and 88 MB with the file, 8192 × 8192 declared in a few hundred bytes in 0.3 s
//   and 83 MB; at 16384 × 16384, reading the picture takes 0.9 s already.
// Hence at most 4096 × 4096 pixels decoded in any format, so that no decode needs a scaled
// copy, from at most 8192 × 8192 for a JPEG whose sides halve exactly (the photos of today's
// phones, which this client itself uploads as they are), and at most 36 Mi coefficients
// (72 MiB) kept by a JPEG decoder. Refusing a picture past them costs a read of its header.
namespace PictureBudget {

inline constexpr qint64 kMaxPixels = 4096LL * 4096;
inline constexpr qint64 kMaxHalvedJpegPixels = 4 * kMaxPixels;
inline constexpr qint64 kMaxHeldCoefficients = 36LL * 1024 * 1024;
// The most one image made by Qt's readers may take, in MiB (QImageReader's allocation limit):
// the largest picture within the budget at 8 bytes a pixel. Qt 6.4's default is the same;
// set, it stays so whatever Qt's version.
inline constexpr int kReaderAllocationLimitMiB = int(kMaxPixels * 8 / (1024 * 1024));

// What the reader divides each side of a picture in `format` ("jpeg", "png"…) by while it
// decodes: 1 for a picture within kMaxPixels, 2 for a JPEG up to kMaxHalvedJpegPixels whose
// sides are even (its decoder's output is then exactly the size asked for); 0 when the budget
// refuses the picture.
inline int sideDivisor(const PictureHeader& header, const QByteArray& format)
{
    if (header.heldCoefficients > kMaxHeldCoefficients)
        return 0;
    if (header.pixels() <= kMaxPixels)
        return 1;
    const bool halves = format == "jpeg" && header.width % 2 == 0 && header.height % 2 == 0;
    return halves && header.pixels() <= kMaxHalvedJpegPixels ? 2 : 0;
}

}  // namespace PictureBudget
