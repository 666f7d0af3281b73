#include "platform/ui/Fonts.h"

#include "platform/core/Scheduler.h"
#include "platform/fonts/EmojiFreeFamily.h"
#include "platform/fonts/SystemFontFiles.h"

#include <QApplication>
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

// What a fallback means, at the end of the line that says why.
constexpr const char* kInGrey = "emoji show as the system face draws them";

// The system face's regular and bold faces (one face for a family without a bold one that
// can be copied: Qt then thickens the copy's regular outlines for bold text).
std::vector<SystemFontFiles::Face> systemFaces(const SystemFontFiles::Face& regular)
{
    std::vector<SystemFontFiles::Face> faces{regular};
    if (const auto bold = SystemFontFiles::bold(regular.family); bold && bold->file != regular.file)
        faces.push_back(*bold);
    return faces;
}

// The family that the application's text comes from first: the copy of the system face
// without the emoji that the colour font draws, added to the font database; else the system
// face, and one line in the log that says why.
QString textFamily(const QString& systemFamily, const QString& emojiFamily, const std::function<bool(char32_t)>& inColour,
                   const ApplicationFontDatabase& fonts)
{
    const auto system = SystemFontFiles::regular(systemFamily);
    if (!system) {
        qCWarning(lcFonts).noquote() << "The font configuration has no file for" << systemFamily << "-" << kInGrey;
        return systemFamily;
    }
    const auto family = EmojiFreeFamily::make(systemFaces(*system), QString::fromLatin1(kTextFontFamily), inColour);
    if (!family.whyNot.isEmpty()) {
        qCWarning(lcFonts).noquote() << "The system face is not copied without its emoji:" << family.whyNot << "-" << kInGrey;
        return system->family;
    }
    if (family.faces.empty()) {
        qCInfo(lcFonts).noquote() << system->family << "has no emoji that" << emojiFamily << "draws: it comes first as it is";
        return system->family;
    }
    std::vector<int> added;
    for (const QByteArray& face : family.faces) {
        const int id = fonts.add(face);
        if (id < 0) {
            qCWarning(lcFonts).noquote() << "The font database refuses the copy of" << system->family << "-" << kInGrey;
            for (const int earlier : added)
                fonts.remove(earlier);
            return system->family;
        }
        added.push_back(id);
    }
    return QString::fromLatin1(kTextFontFamily);
}

}  // namespace

QStringList textFontFamilies(const QString& systemFamily, const QString& emojiFamily, const ApplicationFontDatabase& fonts)
{
    const auto inColour = SystemFontFiles::characters(emojiFamily);
    if (!inColour) {
        qCWarning(lcFonts).noquote() << emojiFamily << "is not installed:" << kInGrey;
        return {};
    }
    return {textFamily(systemFamily, emojiFamily, *inColour, fonts), emojiFamily};
}

void setUpTextFonts()
{
    QFont font = QApplication::font();
    // Waits for the font list that loadFontDatabase reads, and with it for the font
    // configuration, under the font database's lock (hasFamily would ask the configuration
    // first, and read it a second time while the background task reads it).
    QFontDatabase::families();
    const QStringList families = textFontFamilies(font.family(), QString::fromLatin1(kEmojiFontFamily),
                                                  {QFontDatabase::addApplicationFontFromData, QFontDatabase::removeApplicationFont});
    if (families.isEmpty())
        return;
    font.setFamilies(families);
    QApplication::setFont(font);
}
