#pragma once

#include <QByteArray>
#include <QtEndian>

#include <optional>

// Numbers as most file formats store them, big-endian: the tables of a font file, the chunks of
// a PNG picture, the segments of a JPEG one. Header only, for every layer that reads such bytes.
namespace BigEndianBytes {

// Reads that answer nothing past the end of the bytes.
inline std::optional<quint16> read16(const QByteArray& bytes, qsizetype at)
{
    if (at < 0 || at > bytes.size() - 2)
        return std::nullopt;
    return qFromBigEndian<quint16>(bytes.constData() + at);
}

inline std::optional<quint32> read32(const QByteArray& bytes, qsizetype at)
{
    if (at < 0 || at > bytes.size() - 4)
        return std::nullopt;
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

inline void append16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

inline void append32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

}  // namespace BigEndianBytes
