#include "FontConfiguration.h"
#include "FontFixtures.h"
#include "platform/fonts/SystemFontFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The files of the family's bold faces, as fontconfig lists them.
QStringList boldFiles(const QString& family)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, static_cast<char*>(nullptr));
    FcFontSet* faces = FcFontList(nullptr, pattern, objects);
    QStringList files;
    for (int i = 0; faces && i < faces->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(faces->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
            files << QFileInfo(QString::fromUtf8(reinterpret_cast<const char*>(file))).fileName();
    }
    if (faces)
        FcFontSetDestroy(faces);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    files.removeDuplicates();
    return files;
}

}  // namespace

// The bold face is one the font set-up can copy: with a family's Type 1 or bitmap bold listed
// first, the whole family fell back. Not a bitmap face, a collection's, a variable face's
// instance nor the default of a variable face that is bold; none such, and the regular face is
// copied alone.
TEST(SystemFontFilesTest, TheBoldFaceIsTheFirstThatCanBeCopied)
{
    const QString family = QStringLiteral("Test Sans");
    const std::vector<FontFixtures::NamedGlyph> glyphs{{"A", U'A'}, {"uni2B50", U'\u2B50'}};
    const QString bold = QStringLiteral("Bold");
    for (const bool copyable : {false, true}) {
        SCOPED_TRACE(copyable ? "with a bold face that can be copied" : "without");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        write(folder.filePath("Regular.otf"), FontFixtures::cffFace(family, glyphs));
        write(folder.filePath("Bold.bdf"), FontFixtures::bitmapFace(family, bold));
        write(folder.filePath("Bold.ttc"), FontFixtures::collection({FontFixtures::cffFace(family, glyphs, bold)}));
        write(folder.filePath("Variable.ttf"), FontFixtures::variableFace(family, glyphs));
        write(folder.filePath("BoldVariable.ttf"), FontFixtures::variableFace(family, glyphs, 700));
        if (copyable)
            write(folder.filePath("Bold.otf"), FontFixtures::cffFace(family, glyphs, bold));
        const FontConfiguration configuration(folder.path());

        // Fontconfig lists each of them as a bold face of the family.
        QStringList listed = boldFiles(family);
        listed.sort();
        EXPECT_EQ(listed, copyable ? QStringList({"Bold.bdf", "Bold.otf", "Bold.ttc", "BoldVariable.ttf", "Variable.ttf"})
                                   : QStringList({"Bold.bdf", "Bold.ttc", "BoldVariable.ttf", "Variable.ttf"}));
        const auto found = SystemFontFiles::bold(family);
        EXPECT_EQ(found.has_value(), copyable);
        if (found) {
            EXPECT_EQ(found->file, folder.filePath("Bold.otf"));
            EXPECT_EQ(found->index, 0);
        }
    }
}
