/*
 * Builds picture files byte by byte for decoder tests. It makes PNGs of all-zero pixels whose
 * declared size can be huge while the file stays small, and a GIF whose screen and frame
 * rectangles are set independently. It also makes JPEGs encoded from a 16 by 16 grey picture with
 * their declared size and layout patched, a run-length BMP with a grey palette and only an end
 * marker, and a detailed gradient image.
 */
#include "support/CraftedPictures.h"

#include "platform/core/BigEndianBytes.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

#include <zlib.h>

namespace CraftedPictures {

namespace {

// A PNG chunk is the big-endian data length, the four-byte type, the data, then the CRC-32 of type
// and data together, with crc32 seeded with 0.
void appendChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    BigEndianBytes::append32(png, quint32(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    png += typed;
    BigEndianBytes::append32(png, quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
}

// The zlib stream of `length` zero bytes. Each mebibyte is compressed after a full flush, which
// forgets what came before, so every one after the first compresses to the same bytes: made
// once, then repeated.
QByteArray zerosCompressed(qint64 length)
{
    constexpr qint64 kUnit = 1 << 20;
    const QByteArray zeros(kUnit, '\0');
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    auto compress = [&](qint64 size, int flush) {
        QByteArray out;
        // The buffer is twice the input size, so one deflate call usually fits; the loop repeats
        // while a call filled the buffer completely.
        QByteArray buffer(2 * kUnit, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        stream.avail_in = uInt(size);
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
            stream.avail_out = uInt(buffer.size());
            deflate(&stream, flush);
            out.append(buffer.constData(), buffer.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0);
        return out;
    };
    // For 2.5 MiB of zeros, units is 2: the first mebibyte is compressed, a second is compressed
    // and appended once, and the last half mebibyte is finished with Z_FINISH.
    const qint64 units = length / kUnit;
    // Under one mebibyte no full unit is made, and only the finishing call produces data.
    QByteArray data = units >= 1 ? compress(kUnit, Z_FULL_FLUSH) : QByteArray();
    if (units >= 2) {
        const QByteArray repeated = compress(kUnit, Z_FULL_FLUSH);
        data.reserve(data.size() + repeated.size() * (units - 1) + 1024);
        for (qint64 i = 1; i < units; ++i)
            data += repeated;
    }
    // With a remainder of 0, this call writes only the stream's end and its checksum.
    data += compress(length % kUnit, Z_FINISH);
    deflateEnd(&stream);
    // The checksum the last call wrote covers only what it was given: that of all the zeros
    // is 1 in its low half and the length modulo 65521 in its high half.
    data.chop(4);
    // For 3 zero bytes, the high half is 3 and the low half is 1, giving 0x00030001.
    BigEndianBytes::append32(data, (quint32(length % 65521) << 16) | 1u);
    return data;
}

QByteArray encodedWith(const QImage& image, const char* format, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// The offset of the first segment with `marker`, or -1.
qsizetype jpegSegment(const QByteArray& jpeg, quint8 marker)
{
    // Starts after the two-byte start marker. Each segment has a two-byte marker and a big-endian
    // length that counts itself, so the next segment starts 2 + length later: at 2 with length 16,
    // the next is at 20.
    for (qsizetype at = 2; at + 4 <= jpeg.size();) {
        if (quint8(jpeg.at(at + 1)) == marker)
            return at;
        at += 2 + BigEndianBytes::read16(jpeg, at + 2).value_or(0);
    }
    return -1;
}

}  // namespace

QByteArray pngOfZeros(int width, int height, int colourType, int bitDepth)
{
    // Colour type 2 has 3 channels, 6 has 4, 4 has 2, and every other type has 1.
    const int channels = colourType == 2 ? 3 : colourType == 6 ? 4 : colourType == 4 ? 2 : 1;
    // For width 10, colour type 2 and depth 8, this gives 1 + (240 + 7) / 8 = 31 bytes; for width
    // 3, grey, depth 1, it gives 1 + 10 / 8 = 2.
    const qint64 rowBytes = 1 + (qint64(width) * channels * bitDepth + 7) / 8;  // with its filter byte
    const QByteArray data = zerosCompressed(rowBytes * height);

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    BigEndianBytes::append32(header, quint32(width));
    BigEndianBytes::append32(header, quint32(height));
    // After depth and colour type come three zero bytes for compression method, filter method and
    // interlace, in the order the PNG standard sets.
    header.append(char(bitDepth)).append(char(colourType)).append(3, '\0');
    appendChunk(png, "IHDR", header);
    // The data is split into IDAT chunks of at most one mebibyte; decoders join the data of
    // consecutive IDAT chunks.
    constexpr qsizetype kChunk = 1 << 20;
    for (qsizetype at = 0; at < data.size(); at += kChunk)
        appendChunk(png, "IDAT", data.mid(at, kChunk));
    appendChunk(png, "IEND", {});
    return png;
}

QByteArray gifWithScreen(int screenWidth, int screenHeight, QRect frame)
{
    auto append16 = [](QByteArray& out, int value) {
        char bytes[2];
        qToLittleEndian(quint16(value), bytes);
        out.append(bytes, 2);
    };
    QByteArray gif("GIF89a");
    append16(gif, screenWidth);
    append16(gif, screenHeight);
    gif += QByteArray::fromHex("800000" "000000" "ffffff");  // two colours, black and white
    gif += '\x2c';
    append16(gif, frame.x());
    append16(gif, frame.y());
    append16(gif, frame.width());
    append16(gif, frame.height());
    // No colour table of its own; codes of 2 bits: clear, colour 0, end.
    gif += QByteArray::fromHex("00" "02" "024401" "00" "3b");
    return gif;
}

QByteArray jpegDeclaring(int width, int height, JpegScans scans, JpegColour colour)
{
    QImage small(16, 16, colour == JpegColour::Grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    small.fill(Qt::gray);
    QByteArray jpeg = encodedWith(small, "jpeg", scans == JpegScans::Progressive);
    // Separate and baseline both come from the non-progressive encoder, so they look for the same
    // marker.
    const qsizetype frame = jpegSegment(jpeg, scans == JpegScans::Progressive ? 0xC2 : 0xC0);
    Q_ASSERT(frame > 0);
    // In the frame header, the marker and length take four bytes and the precision one, so height
    // is at +5, width at +7 and the component count at +9.
    qToBigEndian(quint16(height), jpeg.data() + frame + 5);
    qToBigEndian(quint16(width), jpeg.data() + frame + 7);
    const int components = quint8(jpeg.at(frame + 9));
    if (colour == JpegColour::FullColour) {
        // Each component takes three bytes starting at +10, and only the second of each is
        // overwritten.
        for (int i = 0; i < components; ++i)
            jpeg[frame + 10 + 3 * i + 1] = char(0x11);
    }
    if (scans == JpegScans::Separate) {
        // The scan header made to name the first component alone.
        const qsizetype scan = jpegSegment(jpeg, 0xDA);
        Q_ASSERT(scan > 0);
        const qsizetype length = BigEndianBytes::read16(jpeg, scan + 2).value_or(0);
        // The length 8 is made of 2 for the length field, 1 for the count, 2 bytes of the first
        // component copied from the old header, and 3 trailing bytes.
        QByteArray header = QByteArray::fromHex("ffda0008") + char(1) + jpeg.mid(scan + 5, 2) + QByteArray::fromHex("003f00");
        // The marker and old segment, 2 + length bytes, give way to the 10-byte header.
        jpeg.replace(scan, 2 + length, header);
    }
    return jpeg;
}

QByteArray bmpRunLength(int width, int height)
{
    auto append32 = [](QByteArray& out, quint32 value) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        out.append(bytes, 4);
    };
    constexpr int kPalette = 256 * 4;
    const QByteArray data = QByteArray::fromHex("0001");  // the end of the picture
    // 14 + 40 + 1024 = 1078, so the data starts right after the file header, info header and
    // palette, and the file size is 1080.
    const quint32 offset = 14 + 40 + kPalette;
    QByteArray bmp("BM");
    append32(bmp, offset + quint32(data.size()));
    append32(bmp, 0);
    append32(bmp, offset);
    append32(bmp, 40);
    append32(bmp, quint32(width));
    append32(bmp, quint32(height));
    bmp += QByteArray::fromHex("0100" "0800");  // one plane, 8 bits a pixel
    append32(bmp, 1);                           // run-length encoded, 8 bits
    append32(bmp, quint32(data.size()));
    append32(bmp, 2835);
    append32(bmp, 2835);
    append32(bmp, 256);
    append32(bmp, 0);
    // Each entry has equal blue, green and red bytes; i = 2 gives 0x020202.
    for (int i = 0; i < 256; ++i)
        append32(bmp, quint32(i * 0x010101));
    return bmp + data;
}

QImage detailed(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // For width 100, x = 50 gives red 127 (12750 / 100 in integer division), while blue changes
    // from pixel to pixel.
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x * 255 / width, y * 255 / height, (x * 7 + y * 13) % 256);
    }
    return image;
}

QByteArray encoded(const QImage& image, const char* format, bool progressive)
{
    return encodedWith(image, format, progressive);
}

}  // namespace CraftedPictures
