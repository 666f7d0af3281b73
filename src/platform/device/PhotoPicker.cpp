/*
 * Builds the editing picker on present(). The first picked picture is square-cropped and passed on
 * with its crop; an empty pick, or a null crop, ends in `cancelled`.
 */
#include "platform/device/PhotoPicker.h"

#include "platform/device/CameraPicker.h"

void PhotoPicker::presentForEditing(QWidget* parent, Edited edited, Cancelled cancelled)
{
    // `cancelled` is copied into the handler and also given to present() as its own cancel.
    present(parent,
            [edited = std::move(edited), cancelled](const QList<QImage>& pictures) {
                const QImage original = pictures.isEmpty() ? QImage() : pictures.first();
                const QImage square = CameraPicker::squareCrop(original);
                if (square.isNull()) {
                    if (cancelled)
                        cancelled();
                    return;
                }
                if (edited)
                    edited(original, square);
            },
            cancelled);
}
