/*
 * Compares the start of the bytes with each signature in turn and returns the first match's name.
 * Bytes shorter than a signature never match it, so empty bytes give an empty result.
 */
#include "platform/net/PictureFormat.h"

#include <array>

namespace PictureFormat {

QByteArray of(const QByteArray& bytes)
{
    struct Signature {
        QByteArrayView start;
        const char* format;
    };
    static constexpr std::array<Signature, 5> signatures{{
        {QByteArrayView("\x89PNG\r\n\x1a\n", 8), "png"},
        {QByteArrayView("\xff\xd8\xff", 3), "jpeg"},
        {QByteArrayView("GIF87a", 6), "gif"},
        {QByteArrayView("GIF89a", 6), "gif"},
        {QByteArrayView("BM", 2), "bmp"},
    }};
    for (const Signature& signature : signatures) {
        if (bytes.startsWith(signature.start))
            return QByteArray(signature.format);
    }
    return {};
}

}  // namespace PictureFormat
