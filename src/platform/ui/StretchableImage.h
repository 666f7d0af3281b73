#pragma once

#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// A picture that grows like a phone's cap-inset image (a chat bubble): the part left of the
// left cap and the part above the top cap keep their size, and so do the part right of and
// the part below the one-point column and row that follow the caps; only that column and row
// stretch to fill a larger frame. A cap of 0 (or one that leaves no column after it) stretches
// the whole picture along its axis. A frame smaller than the parts that keep their size
// shrinks those parts in proportion. Caps count points, as the picture's size does (an "@2x"
// picture of 60 pixels is 30 points wide).
class StretchableImage {
public:
    // One of the (up to nine) pieces: a rectangle of the picture in pixels, drawn into a
    // rectangle of the frame in points.
    struct Piece {
        QRectF source;
        QRectF target;
    };

    StretchableImage() = default;
    StretchableImage(const QPixmap& image, int leftCapWidth, int topCapHeight);
    // A named image of the resource folder; null when there is none.
    static StretchableImage named(const QString& name, int leftCapWidth, int topCapHeight);

    bool isNull() const { return m_image.isNull(); }
    QPixmap image() const { return m_image; }
    int leftCapWidth() const { return m_leftCap; }
    int topCapHeight() const { return m_topCap; }
    // In points.
    QSizeF size() const;

    // The pieces for a frame; none for a null picture or an empty frame.
    QList<Piece> pieces(const QRectF& frame) const;
    void draw(QPainter& painter, const QRectF& frame) const;

private:
    QPixmap m_image;
    int m_leftCap = 0;
    int m_topCap = 0;
};
