#pragma once

#include <QPixmap>
#include <QString>

// Images of the resource folder by name ("back" or "back.png"; "@2x"/"@3x" files are drawn at
// their point size). Loaded pixmaps are kept in Qt's pixmap cache, keyed by file path.
namespace Images {

// A null pixmap when the resource folder has no such image.
QPixmap named(const QString& name);

}  // namespace Images
