#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QColor>
#include <QRectF>
#include <QString>

// Makers of the common views, each set up in one call. The view is made inside `parent` when
// one is given; otherwise the caller owns it.
class Customkongjian {
public:
    static Label* createLableWithFrame(const QRectF& frame, const QString& text, double fontSize,
                                       const QColor& color, int numberOfLines, bool adjustsFontSizesToWidth,
                                       bool clipsToBounds, double cornerRadius, QWidget* parent = nullptr);

    // With an image name: a Custom button showing that image (and the title, if any); with a
    // title only: a System button; with neither: nothing (nullptr). The action runs on a tap.
    static Button* createButtonWithFrame(const QRectF& frame, Button::Action action, int tag,
                                         const QString& imageName, const QString& title, double titleFontSize,
                                         bool adjustsFontSizesToWidth, bool masksToBounds, double cornerRadius,
                                         QWidget* parent = nullptr);

    static ImageView* createImageViewWithFrame(const QRectF& frame, const QString& imageName,
                                               bool userInteractionEnabled, bool masksToBounds,
                                               double cornerRadius, QWidget* parent = nullptr);
};
