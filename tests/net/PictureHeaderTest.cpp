#include "platform/net/PictureHeader.h"
#include "support/CraftedPictures.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <optional>

using namespace CraftedPictures;

namespace {

// A small BMP written by Qt, its height made negative: a picture stored from the top.
QByteArray bmpFromTheTop(int height)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bmp = encoded(image, "bmp");
    qToLittleEndian(qint32(-height), bmp.data() + 22);
    return bmp;
}

}  // namespace

// What each format declares is read as its decoder will take it: the sides, a GIF's frames
// beyond its screen, and the coefficients a JPEG decoder keeps when it has more than one scan
// (padded to whole blocks of each component's sampling).
TEST(PictureHeaderTest, ReadsWhatDecodingWillTake)
{
    struct Expected {
        qint64 width;
        qint64 height;
        qint64 heldCoefficients;
    };
    const QByteArray png = pngOfZeros(20000, 20000);
    const QByteArray jpeg = jpegDeclaring(8000, 6000, JpegScans::Baseline, JpegColour::HalfColour);
    const struct {
        const char* name;
        QByteArray bytes;
        const char* format;
        std::optional<Expected> expected;
    } cases[] = {
        {"PNG", png, "png", Expected{20000, 20000, 0}},
        {"PNG cut in its header", png.left(20), "png", std::nullopt},
        {"baseline JPEG", jpeg, "jpeg", Expected{8000, 6000, 0}},
        {"JPEG cut before its frame header", jpeg.left(20), "jpeg", std::nullopt},
        {"progressive JPEG, colour at half resolution",
         jpegDeclaring(4000, 3000, JpegScans::Progressive, JpegColour::HalfColour), "jpeg",
         Expected{4000, 3000, (500 * 376 + 2 * 250 * 188) * 64}},
        {"progressive JPEG, colour at full resolution",
         jpegDeclaring(4000, 3000, JpegScans::Progressive, JpegColour::FullColour), "jpeg",
         Expected{4000, 3000, 3 * 500 * 375 * 64}},
        {"progressive JPEG in grey", jpegDeclaring(11000, 11000, JpegScans::Progressive, JpegColour::Grey),
         "jpeg", Expected{11000, 11000, 1375 * 1375 * 64}},
        {"baseline JPEG whose first scan holds one component",
         jpegDeclaring(4096, 4096, JpegScans::Separate, JpegColour::FullColour), "jpeg",
         Expected{4096, 4096, 3 * 512 * 512 * 64}},
        {"JPEG of height 0", jpegDeclaring(4000, 0, JpegScans::Baseline, JpegColour::Grey), "jpeg", std::nullopt},
        {"GIF", gifWithScreen(5790, 5790), "gif", Expected{5790, 5790, 0}},
        {"GIF whose frame lies off its screen", gifWithScreen(16, 16, QRect(5000, 3000, 1, 2)), "gif",
         Expected{5001, 3002, 0}},
        {"run-length BMP", bmpRunLength(6000, 6000), "bmp", Expected{6000, 6000, 0}},
        {"BMP stored from the top", bmpFromTheTop(20000), "bmp", Expected{4, 20000, 0}},
        {"BMP cut in its header", bmpRunLength(6000, 6000).left(20), "bmp", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PictureHeader> header = PictureHeader::read(c.bytes, c.format);
        ASSERT_EQ(header.has_value(), c.expected.has_value());
        if (!header)
            continue;
        EXPECT_EQ(header->width, c.expected->width);
        EXPECT_EQ(header->height, c.expected->height);
        EXPECT_EQ(header->heldCoefficients, c.expected->heldCoefficients);
    }
}
