#include "platform/net/WholePicture.h"

#include "platform/core/BigEndianBytes.h"
#include "platform/net/PictureBlocks.h"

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
    // The scan's coded data holds no marker but restarts, so the end-of-image marker after the
    // first scan's header ends the picture.
    const qsizetype data = PictureBlocks::jpegFirstScan(bytes, [](quint8, qsizetype, qsizetype) { return true; });
    return data >= 0 && bytes.indexOf(QByteArrayView("\xFF\xD9", 2), data) >= 0;
}

bool gifReachesEnd(const QByteArray& bytes)
{
    return PictureBlocks::gifBlocks(bytes, {});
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
