/*
 * Checks the family list `textFontFamilies` returns and the lines it logs, for a folder of fonts
 * that each case writes. The faces go into a temporary folder, and a `FontConfiguration` built
 * over that folder (with optional rules) stands for the system's fonts. An
 * `ApplicationFontDatabase` made of two lambdas records each face added and each id given back,
 * and `FontLog` collects the lines logged under the fonts category during the call. Each case then
 * compares the families, the single log line and the count of copies still added, and checks that
 * every added face is a renamed copy without emoji.
 */
#include "FontConfiguration.h"
#include "FontFixtures.h"
#include "platform/fonts/EmojiFreeFace.h"
#include "platform/fonts/SfntFont.h"
#include "platform/ui/Fonts.h"

#include <QFile>
#include <QRawFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// The lines the font set-up writes to the log while it lives, each as "warning: …" or "info: …".
class FontLog {
public:
    // Points the static sink at this instance's list and keeps the handler it replaces so the
    // destructor can put it back; `s_lines` holds one list, so a second live `FontLog` would take
    // the lines over.
    FontLog() { s_lines = &m_lines, m_previous = qInstallMessageHandler(record); }
    ~FontLog()
    {
        // The old handler goes back before the sink is cleared, so `record` is not called with a
        // list that is about to go away.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList& lines() const { return m_lines; }

private:
    // Static because `qInstallMessageHandler` takes a plain function pointer, so it reaches the
    // live list through `s_lines`. Other categories are dropped, and a message that is neither
    // info nor warning is tagged "other: ", so it makes the expected list differ.
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (s_lines && context.category == QLatin1String("quillora.ui.fonts"))
            *s_lines << (type == QtInfoMsg ? "info: " : type == QtWarningMsg ? "warning: " : "other: ") + message;
    }
    // Null while no `FontLog` lives, which turns `record` into a no-op.
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

const QString kFamily = QStringLiteral("Test Sans");
const QString kEmoji = QStringLiteral("Test Emoji");
// Tail shared by the fallback warnings that keep the system face; the "no colour font" case words
// its line without the leading dash.
constexpr const char* kInGrey = " - emoji show as the system face draws them";

// The default glyphs of the regular and bold faces: one letter plus three code points the emoji
// face also draws, so a copy has something to take out.
const std::vector<FontFixtures::NamedGlyph> kWithEmoji{{"A", U'A'}, {"uni2B50", U'\u2B50'}, {"uni2764", U'\u2764'}, {"u1F600", U'\U0001F600'}};
// Letters only, for the case where the system face holds nothing the emoji face draws.
const std::vector<FontFixtures::NamedGlyph> kWithout{{"A", U'A'}, {"B", U'B'}};

QByteArray regular(const std::vector<FontFixtures::NamedGlyph>& glyphs = kWithEmoji)
{
    return FontFixtures::cffFace(kFamily, glyphs);
}

QByteArray bold(const std::vector<FontFixtures::NamedGlyph>& glyphs = kWithEmoji)
{
    return FontFixtures::cffFace(kFamily, glyphs, QStringLiteral("Bold"));
}

// A face whose records of "DSIG" and "CFF " share bytes, which font renderers read all the same.
QByteArray withOverlappingTables()
{
    // `DSIG` is first given eight bytes so the file has such a record; `withTableOver` is then
    // asked to lay that record over the bytes of `CFF `.
    auto font = SfntFont::parse(regular());
    font->setTable(SfntFont::tag("DSIG"), QByteArray(8, '\0'));
    return FontFixtures::withTableOver(font->toFile().value(), SfntFont::tag("DSIG"), SfntFont::tag("CFF "));
}

}  // namespace

// The families the set-up makes the application font of, and the one line each fallback writes
// to the log, with the system's fonts made by the test.
TEST(TextFontFamiliesTest, EachFallbackSaysWhyInOneLine)
{
    // The family name a copy carries; cases that copy expect it first in the list, ahead of the
    // emoji family.
    const QString copy = QString::fromLatin1(kTextFontFamily);
    // The list expected when the system face is kept unchanged: the face itself, then the emoji
    // family.
    const QStringList fallback{kFamily, kEmoji};
    // `%1` takes the file path and `%2` the reason. For example, `notCopied.arg("%1/Regular.ttc",
    // "a font collection")` leaves a `%1` in the path that is filled with the folder after the
    // run.
    const QString notCopied = QStringLiteral("warning: The system face is not copied without its emoji: Test Sans (%1): %2") + kInGrey;
    struct Case {
        const char* what;
        std::map<QString, QByteArray> files;
        QStringList families;
        QString line;  // with %1 for the folder
        int faces;       // the copies added
        int refused;     // the first face the font database refuses, or -1
        // Extra configuration text passed to `FontConfiguration`; the only case that sets it
        // assigns an empty file name on every font match.
        QByteArray rules;
        const char* removed;  // a file taken away once listed
    };
    // Holds the three emoji code points and no letter.
    const QByteArray emoji = FontFixtures::cffFace(kEmoji, {{"uni2B50", U'\u2B50'}, {"uni2764", U'\u2764'}, {"u1F600", U'\U0001F600'}});
    // Only the first two cases copy; in the second the bitmap bold is passed over, so one copy
    // stays added. In the refusing case the first face gets in and the second is refused, and no
    // copy may stay added.
    const Case cases[] = {
        {"copied", {{"Regular.otf", regular()}, {"Bold.otf", bold()}, {"Emoji.otf", emoji}}, {copy, kEmoji}, QString(), 2, -1, {}, nullptr},
        {"without a bold face that can be copied",
         {{"Regular.otf", regular()}, {"Bold.bdf", FontFixtures::bitmapFace(kFamily, QStringLiteral("Bold"))}, {"Emoji.otf", emoji}},
         {copy, kEmoji}, QString(), 1, -1, {}, nullptr},
        {"no colour font", {{"Regular.otf", regular()}, {"Bold.otf", bold()}}, {},
         QStringLiteral("warning: Test Emoji is not installed: emoji show as the system face draws them"), 0, -1, {}, nullptr},
        {"no file for the system face", {{"Regular.otf", regular()}, {"Emoji.otf", emoji}}, fallback,
         QStringLiteral("warning: The font configuration has no file for Test Sans") + kInGrey, 0, -1,
         R"(<match target="font"><edit name="file" mode="assign"><string></string></edit></match>)", nullptr},
        {"a collection", {{"Regular.ttc", FontFixtures::collection({regular()})}, {"Emoji.otf", emoji}}, fallback,
         notCopied.arg(QStringLiteral("%1/Regular.ttc"), QStringLiteral("a font collection")), 0, -1, {}, nullptr},
        {"a variable face", {{"Variable.ttf", FontFixtures::variableFace(kFamily, kWithEmoji)}, {"Emoji.otf", emoji}}, fallback,
         notCopied.arg(QStringLiteral("%1/Variable.ttf"), QString::fromLatin1(EmojiFreeFace::kVariableFace)), 0, -1, {}, nullptr},
        {"tables that overlap", {{"Regular.otf", withOverlappingTables()}, {"Emoji.otf", emoji}}, fallback,
         notCopied.arg(QStringLiteral("%1/Regular.otf"), QStringLiteral("not a font file")), 0, -1, {}, nullptr},
        {"a file that does not read", {{"Regular.otf", regular()}, {"Emoji.otf", emoji}}, fallback,
         notCopied.arg(QStringLiteral("%1/Regular.otf"), QStringLiteral("cannot be read: No such file or directory")), 0, -1, {},
         "Regular.otf"},
        {"the font database refusing a copy", {{"Regular.otf", regular()}, {"Bold.otf", bold()}, {"Emoji.otf", emoji}}, fallback,
         QStringLiteral("warning: The font database refuses the copy of Test Sans") + kInGrey, 0, 1, {}, nullptr},
        {"no emoji to take out", {{"Regular.otf", regular(kWithout)}, {"Bold.otf", bold(kWithout)}, {"Emoji.otf", emoji}}, fallback,
         QStringLiteral("info: Test Sans has no emoji that Test Emoji draws: it comes first as it is"), 0, -1, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder, deleted when the iteration ends.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        for (const auto& [name, bytes] : c.files) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        std::vector<QByteArray> added;
        std::vector<int> removed;
        // The first lambda adds a face and returns its index in `added` as the id, or -1 once
        // `c.refused` faces are in; the second records each id given back.
        const ApplicationFontDatabase database{
            [&](const QByteArray& face) {
                // With `refused` at 1, the first face gets id 0 and the second gets -1.
                if (c.refused >= 0 && int(added.size()) >= c.refused)
                    return -1;
                added.push_back(face);
                return int(added.size()) - 1;
            },
            [&](int id) { removed.push_back(id); }};
        QStringList families;
        QStringList lines;
        {
            // The inner block ends the configuration and the log before the checks. The file is
            // deleted after the configuration lists it, so it is known but cannot be read.
            const FontConfiguration configuration(folder.path(), c.rules);
            if (c.removed)
                QFile::remove(folder.filePath(c.removed));
            // Made after the configuration, so it only catches lines written by
            // `textFontFamilies`.
            const FontLog log;
            families = textFontFamilies(kFamily, kEmoji, database);
            lines = log.lines();
        }
        EXPECT_EQ(families, c.families);
        // Only the lines built from `notCopied` hold a `%1`, which is filled here with this case's
        // folder.
        const QString line = c.line.contains(QLatin1String("%1")) ? c.line.arg(folder.path()) : c.line;
        // An empty expected line means no line at all may be logged.
        EXPECT_EQ(lines, line.isEmpty() ? QStringList() : QStringList{line});
        // The copies stay added only while they are the application's font.
        EXPECT_EQ(int(added.size() - removed.size()), c.families.value(0) == copy ? c.faces : 0);
        // Every face handed to the database, whether still added or given back, must be a copy:
        // the family renamed, Regular first then Bold, keeping the letter and without the heart.
        for (std::size_t i = 0; i < added.size(); ++i) {
            const QRawFont face(added[i], 15);
            EXPECT_EQ(face.familyName(), copy);
            EXPECT_EQ(face.styleName(), i == 0 ? "Regular" : "Bold");
            EXPECT_TRUE(face.supportsCharacter(U'A'));
            EXPECT_FALSE(face.supportsCharacter(U'\u2764'));
        }
    }
}
