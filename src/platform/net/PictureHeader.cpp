#include "platform/net/PictureHeader.h"

#include "platform/core/BigEndianBytes.h"
#include "platform/net/PictureBlocks.h"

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
    const auto segment = [&](quint8 marker, qsizetype contents, qsizetype length) {
        // The frame headers: SOF0 to SOF15 but for DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (header)  // a second frame header: no decoder reads on
                return false;
            // Precision, height, width, the number of components, then three bytes for each.
            if (length < 6)
                return false;
            componentCount = quint8(bytes.at(contents + 5));
            if (componentCount == 0 || length < 6 + 3 * componentCount)
                return false;
            // A height of 0 is given later, by a DNL marker, which the decoder does not take.
            header = sized(BigEndianBytes::read16(bytes, contents + 3).value_or(0),
                           BigEndianBytes::read16(bytes, contents + 1).value_or(0));
            if (!header)
                return false;
            for (int i = 0; i < componentCount; ++i) {
                const quint8 sampling = quint8(bytes.at(contents + 6 + 3 * i + 1));
                components[i] = {sampling >> 4, sampling & 15};
                if (components[i].horizontal < 1 || components[i].horizontal > 4
                    || components[i].vertical < 1 || components[i].vertical > 4)
                    return false;
            }
            progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
        }
        if (marker != 0xDA)
            return true;
        // The first scan: the frame header must have come.
        if (!header || length < 1)
            return false;
        const int scanComponents = quint8(bytes.at(contents));
        // The decoder keeps every coefficient until the last scan when there is more than one:
        // a progressive picture, or one whose components come in scans of their own.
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
        return true;
    };
    if (PictureBlocks::jpegFirstScan(bytes, segment) < 0)
        return std::nullopt;
    return header;
}

std::optional<PictureHeader> gif(const QByteArray& bytes)
{
    // The logical screen descriptor's width and height, then every image's place on the screen:
    // left, top, width and height after its separator.
    constexpr qsizetype kScreen = 13;
    if (bytes.size() < kScreen)
        return std::nullopt;
    qint64 width = littleEndian16(bytes, 6).value_or(0);
    qint64 height = littleEndian16(bytes, 8).value_or(0);
    PictureBlocks::gifBlocks(bytes, [&](qsizetype at) {
        width = std::max<qint64>(width, qint64(*littleEndian16(bytes, at + 1)) + *littleEndian16(bytes, at + 5));
        height = std::max<qint64>(height, qint64(*littleEndian16(bytes, at + 3)) + *littleEndian16(bytes, at + 7));
    });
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
