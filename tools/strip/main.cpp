// quillora-strip: puts pictures of the screens side by side, scaled down, each with its caption.
// Usage: quillora-strip --out FILE [--width PIXELS] CAPTION=PICTURE...
// Ends with an error, writing nothing, when a picture cannot be read.
#include "Strip.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // The first argument is the program itself and is dropped.
    QStringList args = app.arguments().mid(1);

    QString out;
    Strip::Layout layout;
    QList<Strip::Tile> tiles;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // A flag given as the last argument has no value, so it falls through to the
        // unknown-argument case and exits with 2.
        if (arg == QLatin1String("--out") && i + 1 < args.size()) {
            out = args.at(++i);
        } else if (arg == QLatin1String("--width") && i + 1 < args.size()) {
            // A width that is not a number becomes 0 and is rejected below with the usage message.
            layout.tileWidth = args.at(++i).toInt();
        } else if (const qsizetype equals = arg.indexOf(QLatin1Char('=')); equals > 0 && !arg.startsWith('-')) {
            const QString file = arg.mid(equals + 1);
            QImageReader reader(file);
            const QImage picture = reader.read();
            if (picture.isNull()) {
                std::fprintf(stderr, "quillora-strip: cannot read %s: %s\n", qPrintable(file),
                             qPrintable(reader.errorString()));
                return 1;
            }
            tiles.append({arg.left(equals), picture});
        } else {
            std::fprintf(stderr, "quillora-strip: unknown argument %s\n", qPrintable(arg));
            return 2;
        }
    }
    // Exit code 2 marks a usage problem and 1 a failed read or write.
    if (out.isEmpty() || tiles.isEmpty() || layout.tileWidth < 16) {
        std::fprintf(stderr, "usage: quillora-strip --out FILE [--width PIXELS] CAPTION=PICTURE...\n");
        return 2;
    }

    const QImage strip = Strip::compose(tiles, layout);
    // For PNG, a quality of 0 asks Qt for the strongest compression; the pixels are the same.
    if (!strip.save(out, "PNG", 0)) {
        std::fprintf(stderr, "quillora-strip: cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
