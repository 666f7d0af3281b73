#include "platform/ui/Fonts.h"

#include "platform/core/Scheduler.h"
#include "platform/ui/EmojiFreeFace.h"
#include "platform/ui/SystemFontFiles.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <vector>

Q_LOGGING_CATEGORY(lcFonts, "quillora.ui.fonts")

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

namespace {

// The system face's regular and bold files without their outline emoji (a family without a
// bold face has one file). Nothing unless every file could be made so: a family with some
// faces changed and some not would draw emoji in grey in one weight only.
std::vector<QByteArray> emojiFreeFaces(const SystemFontFiles::Face& regular,
                                       const std::function<bool(char32_t)>& inColour)
{
    std::vector<SystemFontFiles::Face> faces{regular};
    if (const auto bold = SystemFontFiles::bold(regular.family); bold && bold->file != regular.file)
        faces.push_back(*bold);
    std::vector<QByteArray> made;
    for (const SystemFontFiles::Face& face : faces) {
        QFile file(face.file);
        if (face.index != 0 || !file.open(QIODevice::ReadOnly))
            return {};
        auto emojiFree = EmojiFreeFace::make(file.readAll(), QString::fromLatin1(kTextFontFamily), inColour);
        if (!emojiFree)
            return {};
        made.push_back(std::move(*emojiFree));
    }
    return made;
}

}  // namespace

void setUpTextFonts()
{
    QFont font = QApplication::font();
    const QString emoji = QString::fromLatin1(kEmojiFontFamily);
    // Waits for the font list that loadFontDatabase reads, and with it for the font
    // configuration, under the font database's lock (hasFamily would ask the configuration
    // first, and read it a second time while the background task reads it).
    QFontDatabase::families();
    const auto inColour = SystemFontFiles::characters(emoji);
    const auto system = SystemFontFiles::regular(font.family());
    if (!inColour || !system) {
        qCWarning(lcFonts) << emoji << "is not installed: emoji show as the system font draws them";
        return;
    }
    QString first = system->family;
    std::vector<int> added;
    for (const QByteArray& face : emojiFreeFaces(*system, *inColour)) {
        const int id = QFontDatabase::addApplicationFontFromData(face);
        if (id < 0) {
            for (const int earlier : added)
                QFontDatabase::removeApplicationFont(earlier);
            added.clear();
            break;
        }
        added.push_back(id);
    }
    if (!added.empty())
        first = QString::fromLatin1(kTextFontFamily);
    font.setFamilies({first, emoji});
    QApplication::setFont(font);
}
