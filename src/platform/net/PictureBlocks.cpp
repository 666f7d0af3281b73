#include "platform/net/PictureBlocks.h"

#include "platform/core/BigEndianBytes.h"

namespace PictureBlocks {

namespace {

// Past a run of data sub-blocks (a size byte, that many bytes, and a zero size at the end);
// -1 when the bytes end first.
qsizetype afterSubBlocks(const QByteArray& bytes, qsizetype at)
{
    while (at < bytes.size()) {
        const quint8 size = quint8(bytes.at(at));
        at += 1 + size;
        if (size == 0)
            return at;
    }
    return -1;
}

// The bytes of a GIF colour table whose presence and size a flags byte gives.
qsizetype colourTableBytes(quint8 flags)
{
    return (flags & 0x80) ? 3 * (qsizetype(2) << (flags & 7)) : 0;
}

}  // namespace

qsizetype jpegFirstScan(const QByteArray& bytes, const JpegSegment& segment)
{
    qsizetype at = 2;
    while (at <= bytes.size() - 4) {
        if (quint8(bytes.at(at)) != 0xFF)
            return -1;
        const quint8 marker = quint8(bytes.at(at + 1));
        if (marker == 0xFF) {  // a fill byte
            ++at;
            continue;
        }
        if (marker == 0xD9)  // the end before any scan
            return -1;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a segment
            at += 2;
            continue;
        }
        const qsizetype length = BigEndianBytes::read16(bytes, at + 2).value_or(0);
        if (length < 2 || length > bytes.size() - at - 2)
            return -1;
        if (!segment(marker, at + 4, length - 2))
            return -1;
        at += 2 + length;
        if (marker == 0xDA)
            return at;
    }
    return -1;
}

bool gifBlocks(const QByteArray& bytes, const std::function<void(qsizetype descriptor)>& image)
{
    // The header and the logical screen descriptor, with the global colour table if any.
    constexpr qsizetype kScreen = 13;
    if (bytes.size() < kScreen)
        return false;
    qsizetype at = kScreen + colourTableBytes(quint8(bytes.at(10)));
    while (at >= 0 && at < bytes.size()) {
        const quint8 block = quint8(bytes.at(at));
        if (block == 0x21) {  // an extension: its label, then sub-blocks
            at = afterSubBlocks(bytes, at + 2);
        } else if (block == 0x2C) {  // an image: its descriptor, colour table, code size, data
            if (at + 10 > bytes.size())
                return false;
            if (image)
                image(at);
            at = afterSubBlocks(bytes, at + 10 + colourTableBytes(quint8(bytes.at(at + 9))) + 1);
        } else {  // the trailer, or not a block
            return block == 0x3B;
        }
    }
    return false;
}

}  // namespace PictureBlocks
