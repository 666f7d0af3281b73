/*
 * Stands in for a camera by letting the user choose one image file, read with its stored
 * orientation applied. A readable file goes to `taken` with its square crop; an unreadable file or
 * a closed dialog ends in `cancelled`.
 */
#include "platform/device/LocalCameraPicker.h"

#include "platform/device/ImageFileDialog.h"

#include <QImageReader>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcCameraPicker, "quillora.device.camera")
}  // namespace

void LocalCameraPicker::present(QWidget* parent, Taken taken, Cancelled cancelled)
{
    auto* dialog = imageFileDialog(parent, QStringLiteral("拍照"), QFileDialog::ExistingFile);
    // `cancelled` is captured by copy because the rejected handler below needs it as well; the
    // dialog is the context object, so both handlers go with it.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [taken = std::move(taken), cancelled](const QString& file) {
                         QImageReader reader(file);
                         // Applies the orientation recorded in the file, so a sideways photo is
                         // upright before it is cropped.
                         reader.setAutoTransform(true);
                         const QImage shot = reader.read();
                         if (shot.isNull()) {
                             // A shot that did not come out: as if the user gave up.
                             qCWarning(lcCameraPicker) << "the chosen file is not a readable picture:"
                                                       << reader.errorString();
                             if (cancelled)
                                 cancelled();
                             return;
                         }
                         if (taken)
                             taken(shot, squareCrop(shot));
                     });
    QObject::connect(dialog, &QDialog::rejected, dialog, [cancelled] {
        if (cancelled)
            cancelled();
    });
    // Returns at once; the answer comes later through the connected signals.
    dialog->open();
}
