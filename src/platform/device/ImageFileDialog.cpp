/*
 * Creates a file dialog filtered to common picture types that deletes itself on close, so callers
 * must not use the pointer after closing.
 */
#include "platform/device/ImageFileDialog.h"

QFileDialog* imageFileDialog(QWidget* parent, const QString& title, QFileDialog::FileMode mode)
{
    auto* dialog = new QFileDialog(parent, title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(mode);
    dialog->setNameFilter(QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
    return dialog;
}
