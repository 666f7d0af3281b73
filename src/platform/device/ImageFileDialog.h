#pragma once

#include <QFileDialog>

// The desktop's stand-in for the phone's picture sources: a file dialog over picture files,
// deleted when it closes.
QFileDialog* imageFileDialog(QWidget* parent, const QString& title, QFileDialog::FileMode mode);
