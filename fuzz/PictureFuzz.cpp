// Picture bytes through the image loader's decode step, with the loader's bound on the pixels
// of a decoded picture and with a small one.
#include "FuzzBodies.h"

#include "platform/net/RemoteImageLoader.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cstdint>

// The decoding runs in Qt's image plugins, where the fuzzer sees no coverage. What the decode
// gives back (the format the bytes are read as, whether they decoded, the pixel format) is
// counted here in libFuzzer's extra counters, so that inputs that decode differently are kept
// and worked on. In the normal build these are plain bytes.
extern "C" {
__attribute__((section("__libfuzzer_extra_counters"), used)) uint8_t quilloraPictureCounters[192];
}

namespace FuzzBodies {

namespace {

void count(const QByteArray& input, const QImage& image)
{
    QBuffer buffer;
    buffer.setData(input);
    buffer.open(QIODevice::ReadOnly);
    static const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    const qsizetype format = formats.indexOf(QImageReader::imageFormat(&buffer)) + 1;  // 0: none
    ++quilloraPictureCounters[(format & 31) * 2 + (image.isNull() ? 0 : 1)];
    if (!image.isNull())
        ++quilloraPictureCounters[64 + (int(image.format()) & 127)];
}

}  // namespace

void picture(const QByteArray& input)
{
    // A picture takes at most 4 MB here (the client allows 128 MB): most of the time went
    // into clearing the pages of pictures of many megabytes, which the sanitizers map afresh
    // each time. Qt counts four bytes a pixel whatever the format, so a picture as large as
    // the loader's own bound (4096 × 4096 pixels) was refused at 16 MB already; the bound's
    // scaling is tried at 64 × 64 pixels, which any picture of more than 4096 pixels passes.
    static const bool limited = [] {
        QImageReader::setAllocationLimit(4);
        return true;
    }();
    Q_UNUSED(limited);
    for (const qint64 cap : {RemoteImageLoader::Options{}.maxPixelCount, qint64(64 * 64)}) {
        const QImage image = RemoteImageLoader::decode(input, cap);
        if (cap != 64 * 64)
            count(input, image);
        if (image.isNull())
            continue;
        check(qint64(image.width()) * image.height() <= cap, "a decoded picture keeps within the bound");
    }
}

}  // namespace FuzzBodies
