#include "platform/ui/Fonts.h"

#include "platform/core/Scheduler.h"

#include <QApplication>
#include <QFontDatabase>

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

void loadFontDatabase(Scheduler& scheduler)
{
    // Any question to the font database reads the whole list first, under the database's lock.
    scheduler.background([] { QFontDatabase::families(); });
}
