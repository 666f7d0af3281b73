#include "shell/widgets/ColorHelper.h"

#include "platform/ui/Background.h"

#include <QWidget>

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The pair at `start`, read as hexadecimal up to the first other character.
int readPair(const QString& text, qsizetype start)
{
    int value = 0;
    for (qsizetype i = start; i < start + 2 && i < text.size(); ++i) {
        const int digit = hexDigit(text.at(i));
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

QColor getColor(const QString& text)
{
    return QColor(readPair(text, 1), readPair(text, 3), readPair(text, 5), 255);
}

QWidget* colouredView(QWidget* parent, const QRectF& frame, const QColor& color)
{
    auto* view = new QWidget(parent);
    // Half-point lines cover the pixel they fall on.
    view->setGeometry(frame.height() < 1 || frame.width() < 1 ? frame.toAlignedRect() : frame.toRect());
    fillBackground(view, color);
    view->show();
    return view;
}
