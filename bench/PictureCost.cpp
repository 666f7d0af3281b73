// The cost of decoding one picture from outside, for bench/pictures.sh, which runs each in a
// process of its own under /usr/bin/time:
//   picture_cost make FOLDER        writes the pictures of the table into FOLDER
//   picture_cost loader FILE        decodes FILE as the image loader does (its budget, the
//                                   reader allocation limit it sets, its bound of 4096 × 4096)
//   picture_cost unbounded FILE     reads FILE as the loader did before its budget: Qt's reader
//                                   with the loader's scaling bound alone
// Prints the size decoded, or "refused".
#include "platform/net/PictureFormat.h"
#include "platform/net/RemoteImageLoader.h"
#include "support/CraftedPictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>

#include <cmath>
#include <cstdio>

using namespace CraftedPictures;

namespace {

void write(const QString& folder, const char* name, const QByteArray& bytes)
{
    QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", name);
}

QImage unbounded(const QByteArray& bytes, qint64 maxPixels)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, PictureFormat::of(bytes));
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    auto bounded = [maxPixels](QSize s) {
        const double scale = std::sqrt(double(maxPixels) / (double(s.width()) * s.height()));
        return QSize(std::max(1, int(s.width() * scale)), std::max(1, int(s.height() * scale)));
    };
    if (size.isValid() && qint64(size.width()) * size.height() > maxPixels)
        reader.setScaledSize(bounded(size));
    QImage image = reader.read();
    if (!image.isNull() && qint64(image.width()) * image.height() > maxPixels)
        image = image.scaled(bounded(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: picture_cost make FOLDER | loader FILE | unbounded FILE\n");
        return 2;
    }
    const QByteArray mode = argv[1];
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (mode == "make") {
        const QImage photo = detailed(4000, 3000);
        QImage flat(5700, 5700, QImage::Format_RGB32);
        flat.fill(Qt::gray);
        QImage tiny(16, 16, QImage::Format_RGB32);
        tiny.fill(Qt::gray);
        write(path, "floor-16x16.png", encoded(tiny, "png"));
        write(path, "camera-4000x3000.jpg", encoded(photo, "jpeg"));
        write(path, "camera-4000x3000-progressive.jpg", encoded(photo, "jpeg", true));
        write(path, "camera-4000x3000.png", encoded(photo, "png"));
        write(path, "full-colour-4000x3000-progressive.jpg",
              jpegDeclaring(4000, 3000, JpegScans::Progressive, JpegColour::FullColour));
        write(path, "zeros-4096x4096-16bit.png", pngOfZeros(4096, 4096, 6, 16));
        write(path, "screen-4096x4096.gif", gifWithScreen(4096, 4096));
        write(path, "zeros-20000x20000.png", pngOfZeros(20000, 20000));
        write(path, "zeros-40000x40000.png", pngOfZeros(40000, 40000));
        write(path, "screen-5790x5790.gif", gifWithScreen(5790, 5790));
        write(path, "crafted-5700x5700-progressive.jpg",
              jpegDeclaring(5700, 5700, JpegScans::Progressive, JpegColour::HalfColour));
        write(path, "flat-5700x5700-progressive.jpg", encoded(flat, "jpeg", true));
        write(path, "grey-11000x11000-progressive.jpg",
              jpegDeclaring(11000, 11000, JpegScans::Progressive, JpegColour::Grey));
        write(path, "baseline-8000x6000.jpg", jpegDeclaring(8000, 6000, JpegScans::Baseline, JpegColour::HalfColour));
        return 0;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray bytes = file.readAll();
    const qint64 maxPixels = RemoteImageLoader::Options{}.maxPixelCount;
    QImage image;
    if (mode == "loader") {
        const RemoteImageLoader loader;  // sets the reader allocation limit
        image = RemoteImageLoader::decode(bytes, maxPixels);
    } else if (mode == "unbounded") {
        image = unbounded(bytes, maxPixels);
    } else {
        return 2;
    }
    if (image.isNull())
        std::printf("refused\n");
    else
        std::printf("%d x %d\n", image.width(), image.height());
    return 0;
}
