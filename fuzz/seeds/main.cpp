// quillora-fuzz-seeds: writes the fuzz targets' starting inputs, one folder per target.
//   quillora-fuzz-seeds <stub answers file> <folder>
#include "FuzzBodies.h"
#include "FuzzSeeds.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: quillora-fuzz-seeds <stub answers file> <folder>\n");
        return 2;
    }
    FuzzBodies::prepare();
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const auto seeds = FuzzSeeds::make(QString::fromLocal8Bit(argv[1]));
    for (auto it = seeds.constBegin(); it != seeds.constEnd(); ++it) {
        const QString dir = folder + QLatin1Char('/') + it.key();
        if (!QDir().mkpath(dir))
            return 1;
        for (const QByteArray& seed : it.value()) {
            // Named by content, as libFuzzer names what it adds.
            QFile file(dir + QLatin1Char('/') + QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex()));
            if (!file.open(QIODevice::WriteOnly) || file.write(seed) != seed.size())
                return 1;
        }
        std::printf("%s: %lld seeds\n", qPrintable(it.key()), static_cast<long long>(it.value().size()));
    }
    return 0;
}
