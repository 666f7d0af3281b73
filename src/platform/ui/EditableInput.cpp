/*
 * Paints an input's frame beneath its text. Nothing is drawn when the frame has neither a visible
 * fill nor a border; otherwise one rounded path is filled, then stroked.
 */
#include "platform/ui/EditableInput.h"

#include <QPainter>
#include <QPainterPath>

void paintInputFrame(QWidget& widget, const InputFrame& frame)
{
    const bool filled = frame.background.isValid() && frame.background.alpha() > 0;
    if (!filled && frame.borderWidth <= 0)
        return;
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke straddles the path, so insetting by half the width keeps it inside the widget: a
    // 2-wide border covers 0 to 2.
    const double inset = frame.borderWidth / 2;
    QPainterPath path;
    path.addRoundedRect(QRectF(widget.rect()).adjusted(inset, inset, -inset, -inset), frame.cornerRadius,
                        frame.cornerRadius);
    if (filled)
        painter.fillPath(path, frame.background);
    if (frame.borderWidth > 0) {
        painter.setPen(QPen(frame.borderColor, frame.borderWidth));
        painter.drawPath(path);
    }
}
