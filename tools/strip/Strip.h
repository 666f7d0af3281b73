#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

// A row of screen pictures, each scaled to the same width and framed like a phone's screen,
// with its caption under it, on a transparent background.
namespace Strip {

struct Tile {
    QString caption;
    QImage picture;
};

struct Layout {
    int tileWidth = 200;     // each picture is scaled to this width, keeping its proportions
    int gap = 16;            // between two tiles, and around the row
    int cornerRadius = 12;   // of each picture's frame
    int captionPoints = 13;  // caption size, in pixels
    int captionHeight = 28;  // the band under the pictures that holds the captions
    QColor frame{0xc8, 0xc8, 0xc8};
    QColor captionColor{0x6e, 0x6e, 0x78};  // readable on a light page and on a dark one
};

// The row, in the order given; the tiles are as tall as the tallest scaled picture, and a
// shorter one sits at the top of its tile.
QImage compose(const QList<Tile>& tiles, const Layout& layout = {});

}  // namespace Strip
