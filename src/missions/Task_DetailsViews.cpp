#include "missions/Task_DetailsViews.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/widgets/Customkongjian.h"

namespace Task_DetailsViews {

Label* label(QWidget* parent, const QRectF& frame, const QString& text, const QFont& font, const QColor& colour,
             Qt::Alignment alignment)
{
    Label* view = Customkongjian::createLableWithFrame(frame, text, font.pixelSize(), colour, 1, false, false, 0, parent);
    view->setFont(font);
    view->setTextAlignment(alignment);
    return view;
}

ImageView* imageView(QWidget* parent, const QRectF& frame, const QString& name)
{
    return Customkongjian::createImageViewWithFrame(frame, name, false, false, 0, parent);
}

ImageView* circle(QWidget* parent, const QRectF& frame)
{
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
