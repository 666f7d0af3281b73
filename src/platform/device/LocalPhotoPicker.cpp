/*
 * Lets the user choose image files in a dialog, one or several depending on maximumCount(), and
 * turns them into pictures. Readable files are kept in order up to the maximum; unreadable ones
 * are logged and skipped.
 */
#include "platform/device/LocalPhotoPicker.h"

#include "platform/device/ImageFileDialog.h"

#include <QImageReader>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcPhotoPicker, "quillora.device.photos")
}  // namespace

void LocalPhotoPicker::present(QWidget* parent, Picked picked, Cancelled cancelled)
{
    const int maximum = maximumCount();
    // One picture at most (the picker that edits): the dialog takes one file.
    auto* dialog = imageFileDialog(parent, QStringLiteral("照片"),
                                   maximum == 1 ? QFileDialog::ExistingFile : QFileDialog::ExistingFiles);
    // Exactly one of the two answers is given: `accepted` and `rejected` are exclusive.
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog,
                     [picked = std::move(picked), maximum](const QStringList& files) {
                         if (picked)
                             picked(loadPictures(files, maximum));
                     });
    QObject::connect(dialog, &QDialog::rejected, dialog, [cancelled = std::move(cancelled)] {
        if (cancelled)
            cancelled();
    });
    dialog->open();
}

QList<QImage> LocalPhotoPicker::loadPictures(const QStringList& files, int maximumCount)
{
    QList<QImage> pictures;
    for (const QString& file : files) {
        // Checked before reading, so files past the maximum are never opened. With a maximum of 2
        // and files a, b (unreadable), c, d, the result is a and c.
        if (pictures.size() >= maximumCount)
            break;
        QImageReader reader(file);
        reader.setAutoTransform(true);
        QImage picture = reader.read();
        if (picture.isNull()) {
            qCWarning(lcPhotoPicker) << "a chosen file is not a readable picture:" << reader.errorString();
            continue;
        }
        pictures.append(std::move(picture));
    }
    return pictures;
}
