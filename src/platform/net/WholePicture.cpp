#include "platform/net/WholePicture.h"

#include "platform/core/BigEndianBytes.h"

#include <QtEndian>

namespace WholePicture {

namespace {

bool pngReachesEnd(const QByteArray& bytes)
{
    // The signature, then chunks: length (4), type (4), data, CRC (4).
    constexpr qsizetype kSignature = 8;
    for (qsizetype at = kSignature; at <= bytes.size() - 12;) {
        const qsizetype length = BigEndianBytes::read32(bytes, at).value_or(0);
        if (QByteArrayView(bytes).sliced(at + 4, 4) == "IEND")
            return true;
        if (length > bytes.size() - at - 12)
            return false;
        at += 12 + length;
    }
    return false;
}

bool jpegReachesEnd(const QByteArray& bytes)
{
    // Marker segments after the start of image, up to the first scan; the scan's coded data
    // holds no marker but restarts, so the end-of-image marker after it ends the picture.
    qsizetype at = 2;
    while (at <= bytes.size() - 4) {
        if (quint8(bytes.at(at)) != 0xFF)
            return false;
        const quint8 marker = quint8(bytes.at(at + 1));
        if (marker == 0xFF) {  // a fill byte
            ++at;
            continue;
        }
        if (marker == 0xD9)  // the end before any scan
            return false;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a segment
            at += 2;
            continue;
        }
        const qsizetype length = BigEndianBytes::read16(bytes, at + 2).value_or(0);
        if (length < 2)
            return false;
        at += 2 + length;
        if (marker == 0xDA)
            return at <= bytes.size() && bytes.indexOf(QByteArrayView("\xFF\xD9", 2), at) >= 0;
    }
    return false;
}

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

bool gifReachesEnd(const QByteArray& bytes)
{
    // The header and the logical screen descriptor, with the global colour table if any.
    constexpr qsizetype kScreen = 13;
    if (bytes.size() < kScreen)
        return false;
    const quint8 screenFlags = quint8(bytes.at(10));
    qsizetype at = kScreen + ((screenFlags & 0x80) ? 3 * (qsizetype(2) << (screenFlags & 7)) : 0);
    while (at >= 0 && at < bytes.size()) {
        const quint8 block = quint8(bytes.at(at));
        if (block == 0x21) {  // an extension: its label, then sub-blocks
            at = afterSubBlocks(bytes, at + 2);
        } else if (block == 0x2C) {  // an image: its descriptor, colour table, code size, data
            if (at + 10 > bytes.size())
                return false;
            const quint8 imageFlags = quint8(bytes.at(at + 9));
            at = afterSubBlocks(bytes, at + 10 + ((imageFlags & 0x80) ? 3 * (qsizetype(2) << (imageFlags & 7)) : 0) + 1);
        } else {  // the trailer, or not a block
            return block == 0x3B;
        }
    }
    return false;
}

bool bmpReachesEnd(const QByteArray& bytes)
{
    // The file header: "BM", then the file's size.
    return bytes.size() >= 6 && qFromLittleEndian<quint32>(bytes.constData() + 2) <= quint32(bytes.size());
}

}  // namespace

bool reachesEnd(const QByteArray& bytes, const QByteArray& format)
{
    if (format == "png")
        return pngReachesEnd(bytes);
    if (format == "jpeg" || format == "jpg")
        return jpegReachesEnd(bytes);
    if (format == "gif")
        return gifReachesEnd(bytes);
    if (format == "bmp")
        return bmpReachesEnd(bytes);
    return true;
}

}  // namespace WholePicture
