/*
 * Builds the detail screen's small views by handing frames, texts and picture names to the shared
 * widget factory, then adjusting font, alignment, content mode or background. A stretched picture
 * is painted once into a pixmap at the source's pixel ratio and set on an unnamed image view.
 */
#include "missions/Task_DetailsViews.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/StretchableImage.h"
#include "platform/ui/Label.h"
#include "shell/widgets/Customkongjian.h"

#include <QPainter>

namespace Task_DetailsViews {

Label* label(QWidget* parent, const QRectF& frame, const QString& text, const QFont& font, const QColor& colour,
             Qt::Alignment alignment)
{
    // The factory gets only the font's pixel size, so the whole font is set right after to carry
    // its family and weight too.
    Label* view = Customkongjian::createLableWithFrame(frame, text, font.pixelSize(), colour, 1, false, false, 0, parent);
    view->setFont(font);
    view->setTextAlignment(alignment);
    return view;
}

ImageView* imageView(QWidget* parent, const QRectF& frame, const QString& name)
{
    return Customkongjian::createImageViewWithFrame(frame, name, false, false, 0, parent);
}

QPixmap stretched(const QString& name, const QSizeF& size, int leftCap)
{
    const QPixmap picture = Images::named(name);
    // The picture comes back unchanged when it is missing, already the asked size, or the asked
    // size is empty, so nothing is painted in those cases.
    if (picture.isNull() || picture.deviceIndependentSize() == size || size.isEmpty())
        return picture;
    const double scale = picture.devicePixelRatio();
    // Sized in device pixels: 100×20 points at a ratio of 2 gives 200×40, and the ratio set next
    // makes it lay out as 100×20 points again.
    QPixmap drawn((size * scale).toSize());
    drawn.setDevicePixelRatio(scale);
    // Cleared to transparent first, since a new pixmap's contents are undefined and would show
    // around the drawn picture.
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    StretchableImage(picture, leftCap, 0).draw(painter, QRectF(QPointF(0, 0), size));
    return drawn;
}

ImageView* stretchedImageView(QWidget* parent, const QRectF& frame, const QString& name, int leftCap)
{
    // A frame that matches the picture's own size needs no painting, so the plain named view is
    // used.
    if (Images::named(name).deviceIndependentSize() == frame.size())
        return imageView(parent, frame, name);
    ImageView* view = imageView(parent, frame, QString());
    view->setImage(stretched(name, frame.size(), leftCap));
    return view;
}

ImageView* circle(QWidget* parent, const QRectF& frame)
{
    // Half the width is passed for the round shape, so a square frame 40 wide gets 20 and comes
    // out a full circle.
    ImageView* view = Customkongjian::createImageViewWithFrame(frame, QString(), false, true, frame.width() / 2, parent);
    view->setContentMode(ImageView::ContentMode::AspectFill);
    return view;
}

ImageView* colouredView(QWidget* parent, const QRectF& frame, const QColor& colour)
{
    ImageView* view = imageView(parent, frame, QString());
    view->setBackgroundColor(colour);
    return view;
}

}  // namespace Task_DetailsViews
