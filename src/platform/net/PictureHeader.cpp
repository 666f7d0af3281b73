#include "platform/net/PictureHeader.h"

#include "platform/core/BigEndianBytes.h"

#include <QtEndian>

#include <algorithm>
#include <array>

namespace {

std::optional<quint16> littleEndian16(const QByteArray& bytes, qsizetype at)
{
    if (at < 0 || at > bytes.size() - 2)
        return std::nullopt;
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

std::optional<qint32> littleEndian32(const QByteArray& bytes, qsizetype at)
{
    if (at < 0 || at > bytes.size() - 4)
        return std::nullopt;
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}

std::optional<PictureHeader> sized(qint64 width, qint64 height)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    PictureHeader header;
    header.width = width;
    header.height = height;
    return header;
}

std::optional<PictureHeader> png(const QByteArray& bytes)
{
    // The signature, then the IHDR chunk first: its length (13), its type, width and height.
    if (bytes.size() < 24 || BigEndianBytes::read32(bytes, 8) != 13u || QByteArrayView(bytes).sliced(12, 4) != "IHDR")
        return std::nullopt;
    const auto width = BigEndianBytes::read32(bytes, 16);
    const auto height = BigEndianBytes::read32(bytes, 20);
    // PNG sides stop at 2^31 - 1.
    if (!width || !height || *width > 0x7FFFFFFFu || *height > 0x7FFFFFFFu)
        return std::nullopt;
    return sized(*width, *height);
}

qint64 roundedUp(qint64 value, qint64 step)
{
    return (value + step - 1) / step * step;
}

std::optional<PictureHeader> jpeg(const QByteArray& bytes)
{
    struct Component {
        int horizontal;
        int vertical;
    };
    std::optional<PictureHeader> header;
    bool progressive = false;
    std::array<Component, 255> components{};
    int componentCount = 0;
    // The marker segments after the start of image, up to the first scan.
    qsizetype at = 2;
    while (at <= bytes.size() - 4) {
        if (quint8(bytes.at(at)) != 0xFF)
            return std::nullopt;
        const quint8 marker = quint8(bytes.at(at + 1));
        if (marker == 0xFF) {  // a fill byte
            ++at;
            continue;
        }
        if (marker == 0xD9)  // the end before any scan
            return std::nullopt;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a segment
            at += 2;
            continue;
        }
        const qsizetype length = BigEndianBytes::read16(bytes, at + 2).value_or(0);
        if (length < 2 || length > bytes.size() - at - 2)
            return std::nullopt;
        const qsizetype segment = at + 4;
        // The frame headers: SOF0 to SOF15 but for DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (header)  // a second frame header: no decoder reads on
                return std::nullopt;
            // Precision, height, width, the number of components, then three bytes for each.
            if (length < 8)
                return std::nullopt;
            componentCount = quint8(bytes.at(segment + 5));
            if (componentCount == 0 || length < 8 + 3 * componentCount)
                return std::nullopt;
            // A height of 0 is given later, by a DNL marker, which the decoder does not take.
            header = sized(BigEndianBytes::read16(bytes, segment + 3).value_or(0),
                           BigEndianBytes::read16(bytes, segment + 1).value_or(0));
            if (!header)
                return std::nullopt;
            for (int i = 0; i < componentCount; ++i) {
                const quint8 sampling = quint8(bytes.at(segment + 6 + 3 * i + 1));
                components[i] = {sampling >> 4, sampling & 15};
                if (components[i].horizontal < 1 || components[i].horizontal > 4
                    || components[i].vertical < 1 || components[i].vertical > 4)
                    return std::nullopt;
            }
            progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
        }
        if (marker == 0xDA) {  // the first scan: the frame header must have come
            if (!header || length < 3)
                return std::nullopt;
            const int scanComponents = quint8(bytes.at(segment));
            // The decoder keeps every coefficient until the last scan when there is more than
            // one: a progressive picture, or one whose components come in scans of their own.
            if (progressive || scanComponents < componentCount) {
                int maxHorizontal = 1;
                int maxVertical = 1;
                for (int i = 0; i < componentCount; ++i) {
                    maxHorizontal = std::max(maxHorizontal, components[i].horizontal);
                    maxVertical = std::max(maxVertical, components[i].vertical);
                }
                qint64 coefficients = 0;
                for (int i = 0; i < componentCount; ++i) {
                    const Component& c = components[i];
                    const qint64 blocksWide = (header->width * c.horizontal + 8 * maxHorizontal - 1) / (8 * maxHorizontal);
                    const qint64 blocksHigh = (header->height * c.vertical + 8 * maxVertical - 1) / (8 * maxVertical);
                    coefficients += roundedUp(blocksWide, c.horizontal) * roundedUp(blocksHigh, c.vertical) * 64;
                }
                header->heldCoefficients = coefficients;
            }
            return header;
        }
        at += 2 + length;
    }
    return std::nullopt;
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

std::optional<PictureHeader> gif(const QByteArray& bytes)
{
    // The header, then the logical screen descriptor: width, height, flags; then the global
    // colour table if any, and blocks up to the trailer.
    constexpr qsizetype kScreen = 13;
    if (bytes.size() < kScreen)
        return std::nullopt;
    qint64 width = littleEndian16(bytes, 6).value_or(0);
    qint64 height = littleEndian16(bytes, 8).value_or(0);
    const quint8 screenFlags = quint8(bytes.at(10));
    qsizetype at = kScreen + ((screenFlags & 0x80) ? 3 * (qsizetype(2) << (screenFlags & 7)) : 0);
    while (at >= 0 && at < bytes.size()) {
        const quint8 block = quint8(bytes.at(at));
        if (block == 0x21) {  // an extension: its label, then sub-blocks
            at = afterSubBlocks(bytes, at + 2);
        } else if (block == 0x2C) {  // an image: left, top, width, height, flags
            if (at + 10 > bytes.size())
                break;
            width = std::max<qint64>(width, qint64(*littleEndian16(bytes, at + 1)) + *littleEndian16(bytes, at + 5));
            height = std::max<qint64>(height, qint64(*littleEndian16(bytes, at + 3)) + *littleEndian16(bytes, at + 7));
            const quint8 imageFlags = quint8(bytes.at(at + 9));
            at = afterSubBlocks(bytes, at + 10 + ((imageFlags & 0x80) ? 3 * (qsizetype(2) << (imageFlags & 7)) : 0) + 1);
        } else {  // the trailer, or not a block
            break;
        }
    }
    return sized(width, height);
}

std::optional<PictureHeader> bmp(const QByteArray& bytes)
{
    // The file header (14 bytes), then the picture's header, which starts with its own size:
    // 12 for the oldest one, with 16-bit sides, larger ones with signed 32-bit sides (a negative
    // height is a picture stored from the top).
    const auto headerSize = littleEndian32(bytes, 14);
    if (!headerSize)
        return std::nullopt;
    if (*headerSize == 12)
        return sized(littleEndian16(bytes, 18).value_or(0), littleEndian16(bytes, 20).value_or(0));
    if (*headerSize < 16)
        return std::nullopt;
    const auto width = littleEndian32(bytes, 18);
    const auto height = littleEndian32(bytes, 22);
    if (!width || !height)
        return std::nullopt;
    return sized(*width, qAbs(qint64(*height)));
}

}  // namespace

std::optional<PictureHeader> PictureHeader::read(const QByteArray& bytes, const QByteArray& format)
{
    if (format == "png")
        return png(bytes);
    if (format == "jpeg")
        return jpeg(bytes);
    if (format == "gif")
        return gif(bytes);
    if (format == "bmp")
        return bmp(bytes);
    return std::nullopt;
}
