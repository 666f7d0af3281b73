/*
 * Splits a picture into up to nine pieces and draws each one stretched into part of a target
 * frame. spans() cuts one axis into a fixed part, a one-point stretching part and another fixed
 * part; pieces() crosses the row spans with the column spans and turns picture points into pixels;
 * draw() paints the pieces with smooth scaling.
 */
#include "platform/ui/StretchableImage.h"

#include "platform/ui/Images.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace {

// One stretch of an axis: where it lies in the picture (points) and in the frame.
struct Span {
    // Start and length in the picture, in points.
    double from = 0;
    double length = 0;
    // Start and length in the frame.
    double to = 0;
    double toLength = 0;
};

// The spans of one axis: the fixed part before the cap's column, the column, the fixed part
// after it; or one span when the whole axis stretches.
QList<Span> spans(double imageLength, int cap, double frameStart, double frameLength)
{
    // A cap of 0, or one that leaves no one-point column, gives a single span stretching the whole
    // axis: a 10-point axis with cap 10 would need 11 points.
    if (cap <= 0 || cap + 1 > imageLength)
        return {{0, imageLength, frameStart, frameLength}};
    const double before = cap;
    const double after = imageLength - cap - 1;
    const double fixed = before + after;
    // A frame shorter than the fixed parts shrinks them in proportion: a 20-point axis with cap 10
    // has fixed parts of 10 and 9, so a 10-point frame scales them by 10/19 and the middle gets 0.
    const double scale = fixed > frameLength ? frameLength / fixed : 1.0;
    const double toBefore = before * scale;
    const double toAfter = after * scale;
    const double toMiddle = std::max(0.0, frameLength - toBefore - toAfter);
    QList<Span> result;
    result.append({0, before, frameStart, toBefore});
    // The stretching span is exactly one point of the picture.
    result.append({before, 1, frameStart + toBefore, toMiddle});
    result.append({before + 1, after, frameStart + toBefore + toMiddle, toAfter});
    return result;
}

}  // namespace

StretchableImage::StretchableImage(const QPixmap& image, int leftCapWidth, int topCapHeight)
    : m_image(image)
    , m_leftCap(std::max(0, leftCapWidth))
    , m_topCap(std::max(0, topCapHeight))
{
}

StretchableImage StretchableImage::named(const QString& name, int leftCapWidth, int topCapHeight)
{
    return StretchableImage(Images::named(name), leftCapWidth, topCapHeight);
}

QSizeF StretchableImage::size() const
{
    return m_image.isNull() ? QSizeF() : m_image.deviceIndependentSize();
}

QList<StretchableImage::Piece> StretchableImage::pieces(const QRectF& frame) const
{
    QList<Piece> result;
    if (m_image.isNull() || frame.width() <= 0 || frame.height() <= 0)
        return result;
    // Spans are in points; the device pixel ratio turns them into source pixels, for example 2 for
    // an @2x picture.
    const double scale = m_image.devicePixelRatio();
    const QSizeF points = size();
    for (const Span& row : spans(points.height(), m_topCap, frame.top(), frame.height())) {
        for (const Span& column : spans(points.width(), m_leftCap, frame.left(), frame.width())) {
            // Pieces of zero size are dropped, such as a middle that a shrunk frame leaves empty
            // or a fixed part of zero length.
            if (row.toLength <= 0 || column.toLength <= 0 || row.length <= 0 || column.length <= 0)
                continue;
            result.append({QRectF(column.from * scale, row.from * scale, column.length * scale, row.length * scale),
                           QRectF(column.to, row.to, column.toLength, row.toLength)});
        }
    }
    return result;
}

void StretchableImage::draw(QPainter& painter, const QRectF& frame) const
{
    painter.save();
    // save and restore keep the smooth-scaling hint out of the caller's painter.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Piece& piece : pieces(frame))
        painter.drawPixmap(piece.target, m_image, piece.source);
    painter.restore();
}
