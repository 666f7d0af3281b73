#pragma once

#include "platform/net/PictureHeader.h"

// What one decode of a picture from outside may cost, judged from its header before any
// decoder runs: about a second of processor time and 100 MB above what a camera photo costs.
// Measured on the development machine (Qt 6.4, libjpeg-turbo 2.1, libpng 1.6), one decode in a
// process of its own, net of the process's own 19 MB:
// - a 4000 × 3000 camera photo: baseline JPEG 0.6 s and 48 MB, progressive JPEG 0.8 s and
//   83 MB, PNG 0.7 s and 64 MB;
// - up to 4096 × 4096 pixels, the loader's own bound, a picture decodes at its size into one
//   image of 4 bytes a pixel: 64 MB and 0.6 s at most, or 128 MB and 1.3 s for a PNG of 16-bit
//   samples (8 bytes a pixel);
// - past it, the scaling to that bound has Qt hold the picture at its size, or half of it,
//   beside the scaled one: a JPEG of 4200 × 4200 costs 133 MB, 8000 × 8000 162 MB and 1.9 s;
//   a PNG is scaled row by row but every row costs (10000 × 10000: 2.4 s, 20000 × 20000 of
//   zeros, 1.2 MB of file: 6.6 s); a GIF or a BMP is read whole (a GIF's logical screen of
//   5790 × 5790 around a frame of one pixel: 128 MB before the scaled copy);
// - a progressive JPEG keeps every coefficient of every component, two bytes each, until its
//   last scan: 4000 × 3000 with colour at full resolution (36 million coefficients) costs
//   0.7 s and 116 MB, 4096 × 4096 so (50 million) 162 MB, 5700 × 5700 with colour at half
//   resolution 165 MB, 11000 × 11000 in grey (a crafted file of 134 bytes) 250 MB and 2.7 s.
// Hence: at most 4096 × 4096 pixels in any format, so that no decode needs a scaled copy, and
// at most 36 Mi coefficients (72 MiB) kept by a JPEG decoder.
namespace PictureBudget {

inline constexpr qint64 kMaxPixels = 4096LL * 4096;
inline constexpr qint64 kMaxHeldCoefficients = 36LL * 1024 * 1024;
// The most one image made by Qt's readers may take, in MiB (QImageReader's allocation limit):
// the largest picture within the budget at 8 bytes a pixel.
inline constexpr int kReaderAllocationLimitMiB = int(kMaxPixels * 8 / (1024 * 1024));

inline bool allows(const PictureHeader& header)
{
    return header.pixels() <= kMaxPixels && header.heldCoefficients <= kMaxHeldCoefficients;
}

}  // namespace PictureBudget
