#include "FontFixtures.h"
#include "platform/fonts/EmojiFreeFace.h"
#include "platform/fonts/SfntFont.h"
#include "platform/fonts/SystemFontFiles.h"
#include "platform/ui/Fonts.h"

#include <QFontDatabase>
#include <QRawFont>
#include <QtEndian>

#include <gtest/gtest.h>

using FontFixtures::character;
using FontFixtures::fileBytes;

namespace {

std::function<bool(char32_t)> colourFontCharacters()
{
    const auto inColour = SystemFontFiles::characters(QString::fromLatin1(kEmojiFontFamily));
    EXPECT_TRUE(inColour.has_value()) << "scripts/setup installs the colour emoji font";
    return inColour.value_or([](char32_t) { return false; });
}

}  // namespace

// Emoji by default, and the text-default symbols written as emoji with U+FE0F, go to the
// colour font; what stands in running text stays.
TEST(EmojiFreeFaceTest, WhatIsLeftToTheColourFont)
{
    struct Case {
        char32_t c;
        bool emoji;
    };
    const Case cases[] = {
        {'A', false},     {'1', false},     {' ', false},     {0x4E2D, false},  // 中
        {0x2B50, true},   // ⭐ emoji by default
        {0x2615, true},   // ☕
        {0x231A, true},   {0x231B, true},   {0x231C, false},  // the ends of a range
        {0x2705, true},   {0x2B55, true},   {0x2B56, false},
        {0x1F000, true},  {0x1F600, true},  {0x1F64F, true},  {0x1FAFF, true},
        {0x1FB00, false}, {0xE0020, false},
        // Text by default, emoji with U+FE0F: ❤ ☺ ✈ ✌ ☀ ♥ ✔ ⌨ ㊗, and the ends of their ranges.
        {0x2764, true},   {0x263A, true},   {0x2708, true},   {0x270C, true},   {0x2600, true},
        {0x2665, true},   {0x2714, true},   {0x2328, true},   {0x3297, true},
        {0x2763, true},   {0x2765, false},  {0x2604, true},   {0x2605, false},  // ❣ ❥ ☄ ★
        // With an emoji form, but standing in running text: # * © ® ‼ ⁉ ™ ℹ ↔ ↪ ➡ ⬅ ▪ ▶ ◼ Ⓜ 〰 〽
        {'#', false},     {'*', false},     {'0', false},     {'9', false},     {0xA9, false},
        {0xAE, false},    {0x203C, false},  {0x2049, false},  {0x2122, false},  {0x2139, false},
        {0x2194, false},  {0x21AA, false},  {0x27A1, false},  {0x2B05, false},  {0x25AA, false},
        {0x25B6, false},  {0x25FC, false},  {0x24C2, false},  {0x3030, false},  {0x303D, false},
        // No emoji form at all: ✓ ♪ ☐
        {0x2713, false},  {0x266A, false},  {0x2610, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EmojiFreeFace::leftToColourFont(c.c), c.emoji) << std::hex << quint32(c.c);
}

TEST(EmojiFreeFaceTest, TheSystemFaceLosesTheColourFontsEmojiAndKeepsEverythingElse)
{
    const auto system = SystemFontFiles::regular(QStringLiteral("Sans Serif"));
    ASSERT_TRUE(system.has_value());
    const auto inColour = colourFontCharacters();
    const auto boldFace = SystemFontFiles::bold(system->family);
    for (const auto& face : {system, boldFace}) {
        SCOPED_TRACE(face ? face->file.toStdString() : "no bold face");
        const QByteArray original = fileBytes(face ? face->file : QString());
        ASSERT_FALSE(original.isEmpty());
        const EmojiFreeFace::Copy made = EmojiFreeFace::make(original, QStringLiteral("Test Sans"), inColour);
        ASSERT_TRUE(made.file.has_value()) << made.whyNot.toStdString();
        EXPECT_GT(made.takenOut, 50) << "the system face has outline emoji to take out";

        const QRawFont before(original, 15);
        const QRawFont after(*made.file, 15);
        ASSERT_TRUE(after.isValid());
        EXPECT_EQ(after.familyName(), "Test Sans");
        EXPECT_EQ(after.styleName(), before.styleName());
        EXPECT_EQ(after.weight(), before.weight());
        EXPECT_EQ(after.ascent(), before.ascent());
        EXPECT_EQ(after.descent(), before.descent());
        ASSERT_TRUE(before.supportsCharacter(char32_t(0x1F600)));
        for (const char32_t gone : {U'\U0001F600', U'\U0001F64F', U'\u2B50'})
            EXPECT_FALSE(after.supportsCharacter(gone)) << std::hex << quint32(gone);
        // ❤ ☺ ✈ ✌ ☀, text by default and written as emoji with U+FE0F.
        for (const char32_t gone : {U'\u2764', U'\u263A', U'\u2708', U'\u270C', U'\u2600'}) {
            EXPECT_TRUE(before.supportsCharacter(gone)) << std::hex << quint32(gone);
            EXPECT_FALSE(after.supportsCharacter(gone)) << std::hex << quint32(gone);
        }
        // Letters, digits, ©, ®, ™, ✓, →, ↔ and a domino the colour font does not draw.
        for (const char32_t kept : {U'A', U'g', U'1', U' ', U'#', U'\u00E9', U'\u00A9', U'\u00AE', U'\u2122', U'\u2713', U'\u2192',
                                    U'\u2194', U'\U0001F030'}) {
            SCOPED_TRACE(quint32(kept));
            ASSERT_TRUE(after.supportsCharacter(kept));
            const QString text = character(kept);
            EXPECT_EQ(after.glyphIndexesForString(text), before.glyphIndexesForString(text));
            EXPECT_EQ(after.advancesForGlyphIndexes(after.glyphIndexesForString(text)),
                      before.advancesForGlyphIndexes(before.glyphIndexesForString(text)));
        }
        // Written as a font file should be: the words of the whole file add up to the magic
        // number the head table's adjustment aims at.
        quint32 sum = 0;
        for (qsizetype at = 0; at + 4 <= made.file->size(); at += 4)
            sum += qFromBigEndian<quint32>(made.file->constData() + at);
        EXPECT_EQ(made.file->size() % 4, 0);
        EXPECT_EQ(sum, 0xB1B0AFBAu);

        const EmojiFreeFace::Copy again = EmojiFreeFace::make(*made.file, QStringLiteral("Test Sans"), inColour);
        EXPECT_EQ(again.takenOut, 0) << "nothing left to take out";
        EXPECT_EQ(again.file, made.file) << "renamed to the name it has";
    }
}

// A face with CFF outlines reads its characters from a Windows basic-plane or a Unicode-platform
// record only, and maps them by its glyph names otherwise: then what was taken out comes back
// by name, and what a symbol font names its own way (★ as "a20") is lost or lands on another
// glyph. The copy's map must be the one the face's renderer reads.
TEST(EmojiFreeFaceTest, ACffFaceDrawsFromItsOwnMapWithoutTheColourFontsEmoji)
{
    const auto inColour = colourFontCharacters();
    const std::vector<FontFixtures::NamedGlyph> glyphs{
        {"A", U'A'}, {"a20", U'\u2605'}, {"uni2B50", U'\u2B50'}, {"u1F600", U'\U0001F600'}, {"B", U'b'}};
    const std::vector<char32_t> gone{U'\u2B50', U'\U0001F600'};
    struct Case {
        const char* family;
        std::vector<FontFixtures::NamedGlyph> more;  // after those
        std::vector<FontFixtures::Record> records;
    };
    const Case cases[] = {
        {"Test Cff Basic", {}, {{3, 1}}},
        {"Test Cff Full", {{"u1D400", U'\U0001D400'}}, {{0, 4}, {3, 10}}},  // 𝐀 stays past the plane
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        std::vector<FontFixtures::NamedGlyph> all = glyphs;
        all.insert(all.end(), c.more.begin(), c.more.end());
        const QByteArray original = FontFixtures::cffFace(QStringLiteral("Test Cff Original"), all);
        ASSERT_TRUE(QRawFont(original, 15).supportsCharacter(U'\u2605')) << "the face reads as made";

        const EmojiFreeFace::Copy made = EmojiFreeFace::make(original, QString::fromLatin1(c.family), inColour);
        ASSERT_TRUE(made.file.has_value()) << made.whyNot.toStdString();
        EXPECT_EQ(made.takenOut, qsizetype(gone.size()));
        EXPECT_EQ(FontFixtures::characterMapRecords(SfntFont::parse(*made.file)->table(SfntFont::tag("cmap"))), c.records);

        const QRawFont after(*made.file, 15);
        ASSERT_TRUE(after.isValid());
        for (std::size_t i = 0; i < all.size(); ++i) {
            const char32_t ch = all[i].character;
            SCOPED_TRACE(all[i].name.toStdString());
            if (std::find(gone.begin(), gone.end(), ch) != gone.end())
                EXPECT_FALSE(after.supportsCharacter(ch));
            else
                EXPECT_EQ(after.glyphIndexesForString(character(ch)), QList<quint32>{quint32(i + 1)});
        }

        // In a font of the copy and the colour font, the emoji come from the colour font.
        const int id = QFontDatabase::addApplicationFontFromData(*made.file);
        ASSERT_GE(id, 0);
        QFont font;
        font.setPixelSize(15);
        font.setFamilies({QString::fromLatin1(c.family), QString::fromLatin1(kEmojiFontFamily)});
        EXPECT_EQ(FontFixtures::drawnFrom(QString::fromUtf8("A⭐😀★b"), font),
                  (QStringList{c.family, kEmojiFontFamily, kEmojiFontFamily, c.family, c.family}));
        QFontDatabase::removeApplicationFont(id);
    }
}

namespace {

// A name table of the style alone, as long as it comes.
QByteArray styleName(const QString& style)
{
    QByteArray out;
    for (const int field : {0, 1, 18, 3, 1, 0x409, 2, int(style.size() * 2), 0})
        out += QByteArray(1, char(field >> 8)) + QByteArray(1, char(field));
    for (const QChar c : style)
        out += QByteArray(1, char(c.unicode() >> 8)) + QByteArray(1, char(c.unicode()));
    return out;
}

}  // namespace

// A copy refused says why, in the words the log shows; among them the faces whose copy would
// not be bounded by the file's size, or whose numbers would wrap.
TEST(EmojiFreeFaceTest, SaysWhyAFileCannotBeCopied)
{
    const auto inColour = colourFontCharacters();
    const auto collection = SystemFontFiles::regular(QStringLiteral("WenQuanYi Micro Hei"));
    ASSERT_TRUE(collection.has_value()) << "scripts/setup installs it";
    const std::vector<FontFixtures::NamedGlyph> glyphs{{"A", U'A'}, {"uni2B50", U'\u2B50'}};
    auto noMap = SfntFont::parse(FontFixtures::cffFace(QStringLiteral("Test Cff"), glyphs));
    noMap->setTable(SfntFont::tag("cmap"), FontFixtures::characterMap({{{{1, 0}}, QByteArray(262, '\0')}}));
    // A style of 32,767 characters reads, and the copy's full name would not fit 16 bits.
    auto longStyle = SfntFont::parse(FontFixtures::cffFace(QStringLiteral("Test Cff"), glyphs));
    longStyle->setTable(SfntFont::tag("name"), styleName(QString(0x7FFF, QLatin1Char('b'))));
    // A character map, with no name table, among 65,535 tables: the copy's name would be one more.
    const QByteArray cmap = FontFixtures::characterMap({{{{3, 1}}, FontFixtures::format4({{'A', 'Z', quint16(1 - 'A')}})}});
    std::vector<FontFixtures::TableRecord> tables{{SfntFont::tag("cmap"), 12 + 0xFFFF * 16, quint32(cmap.size())}};
    for (quint32 tag = 1; tables.size() < 0xFFFF; ++tag)
        tables.push_back({tag, 0, 0});
    // 1,500 records over the whole of a 768 KB file that starts with a character map.
    std::vector<FontFixtures::TableRecord> overWholeFile{{SfntFont::tag("cmap"), 12 + 1500 * 16, 768 * 1024 - (12 + 1500 * 16)}};
    for (quint32 tag = 1; overWholeFile.size() < 1500; ++tag)
        overWholeFile.push_back({tag, overWholeFile[0].offset, overWholeFile[0].length});
    const std::pair<QByteArray, QString> cases[] = {
        {fileBytes(collection->file), "a font collection"},
        {"not a font", "not a font file"},
        {FontFixtures::directoryFile(overWholeFile, 768 * 1024, cmap), "not a font file"},
        {noMap->toFile().value(), "no Unicode character map that reads"},
        {FontFixtures::variableFace(QStringLiteral("Test Variable"), glyphs), EmojiFreeFace::kVariableFace},
        {longStyle->toFile().value(), "a style name too long for the copy's names"},
        {FontFixtures::directoryFile(tables, 12 + 0xFFFF * 16 + cmap.size(), cmap), "more tables or bytes than a font file holds"},
    };
    for (const auto& [file, why] : cases) {
        SCOPED_TRACE(why.toStdString());
        const EmojiFreeFace::Copy made = EmojiFreeFace::make(file, QStringLiteral("Test Sans"), inColour);
        EXPECT_FALSE(made.file.has_value()) << why.toStdString();
        EXPECT_EQ(made.whyNot, why);
    }
}
