#pragma once

#include "shell/widgets/CodeButtonCountdown.h"

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>

class Button;
class Label;
class QWidget;
class TextField;

// The pieces the sign-up and password screens are built of: white rounded panels that span
// from 13 points on the left to 13 short of the right edge, grey labels, "#f5f5f5" dividers and
// buttons with a white title on a solid colour.
namespace AccountForm {

// W - 26, the width of every panel and button of these screens.
int panelWidth();

// A white panel at the height `y` from the top of the screen's view, clipping what lies in it
// to its rounded corners (radius 7).
QWidget* panel(QWidget* parent, double y, double height);
// A label in the system font of that size, "#50505a".
Label* label(QWidget* parent, const QString& text, const QRectF& frame, double fontSize, Qt::Alignment alignment);
// A "#f5f5f5" line across a panel.
QWidget* divider(QWidget* parent, const QRectF& frame, const QColor& color = QColor(0xf5, 0xf5, 0xf5));
// A text field without border, in the given frame.
TextField* field(QWidget* parent, const QRectF& frame, const QString& objectName);

// The solid background image of the buttons, drawn at (W - 26) x 40 and stretched to the button.
QPixmap face(const QColor& color);
// A button with a white title in the system font of that size on the "#a16dda" face.
Button* accentButton(QWidget* parent, const QRectF& frame, const QString& title, double fontSize,
                     double cornerRadius);

// The row of a text-message code: the panel (50 high) with "验证码", the code field and the
// code button ("获取验证码", the last 100 points of the panel).
struct CodeRow {
    QWidget* panel = nullptr;
    TextField* field = nullptr;
    Button* button = nullptr;
};
CodeRow codeRow(QWidget* parent, double y);
// The code button's look while it counts down: a "#aaaaaa" face, "#a16dda" again at the end.
CodeButtonCountdown::Look countingLook();

}  // namespace AccountForm
