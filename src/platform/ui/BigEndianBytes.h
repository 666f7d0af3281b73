#pragma once

#include <QByteArray>
#include <QtEndian>

// Appending numbers as the font file formats store them: big-endian.
namespace BigEndianBytes {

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
