#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QString>

class ImageView;
class Label;
class QWidget;

// The few kinds of view the mission detail is made of, each shown in its parent at once.
namespace Task_DetailsViews {

// A grey level out of 255.
inline QColor grey(int level)
{
    return QColor(level, level, level);
}

// One line of text, vertically centred, left-aligned unless told otherwise.
Label* label(QWidget* parent, const QRectF& frame, const QString& text, const QFont& font, const QColor& colour,
             Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// A named picture of the resources (none for an empty name), stretched to the frame.
ImageView* imageView(QWidget* parent, const QRectF& frame, const QString& name);
// A named picture drawn at `size`: as it is when that is its own size, else grown or shrunk
// along its width with the part left of `leftCap` points and the part right of the point after
// it keeping their size (a tag keeps its hole, a capsule its round ends).
QPixmap stretched(const QString& name, const QSizeF& size, int leftCap);
// A named picture stretched that way to the frame.
ImageView* stretchedImageView(QWidget* parent, const QRectF& frame, const QString& name, int leftCap);
// A round picture that fills its frame: avatars.
ImageView* circle(QWidget* parent, const QRectF& frame);
// A plain area of colour (lines, bands, badges); it takes no touches.
ImageView* colouredView(QWidget* parent, const QRectF& frame, const QColor& colour);

}  // namespace Task_DetailsViews
