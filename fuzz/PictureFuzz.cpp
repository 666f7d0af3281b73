// Picture bytes through the image loader's decode step, with the loader's bound on the pixels
// of a decoded picture and with a small one.
#include "FuzzBodies.h"

#include "platform/net/RemoteImageLoader.h"

#include <QImage>

namespace FuzzBodies {

void picture(const QByteArray& input)
{
    for (const qint64 cap : {RemoteImageLoader::Options{}.maxPixelCount, qint64(64 * 64)}) {
        const QImage image = RemoteImageLoader::decode(input, cap);
        if (image.isNull())
            continue;
        check(qint64(image.width()) * image.height() <= cap, "a decoded picture keeps within the bound");
    }
}

}  // namespace FuzzBodies
