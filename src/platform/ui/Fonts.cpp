#include "platform/ui/Fonts.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

QFont systemFont(double points)
{
    QFont font = QApplication::font();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points))));
    font.setBold(false);
    return font;
}

QFont boldSystemFont(double points)
{
    QFont font = systemFont(points);
    font.setBold(true);
    return font;
}

QFont emojiFont(double points)
{
    QFont font = systemFont(points);
    font.setFamilies({QString::fromLatin1(kEmojiFontFamily), font.family()});
    return font;
}
