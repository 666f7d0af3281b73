/*
 * Tests the font setup that pairs a system text face with a colour emoji font. presentsAsEmoji is
 * checked at code points on both sides of its ranges. EmojiFreeFace::make is fed the system
 * regular and bold face files and must return a renamed copy that drops the emoji the colour font
 * provides but keeps glyph indexes, advances, vertical metrics and style for other characters,
 * with a valid whole-file checksum. The last test checks that the application fonts list the text
 * family before the emoji family, that each character is drawn from the expected family, and that
 * metrics equal the plain system face's.
 */
#include "platform/ui/EmojiFreeFace.h"
#include "platform/ui/FontTables.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/SfntFont.h"
#include "platform/ui/SystemFontFiles.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QString character(char32_t c)
{
    // fromUcs4 turns one code point into a QString, which takes a surrogate pair for code points
    // above U+FFFF.
    return QString::fromUcs4(&c, 1);
}

QByteArray fileOf(const std::optional<SystemFontFiles::Face>& face)
{
    // With no face, the empty path fails to open and an empty array comes back, which the caller
    // asserts against.
    QFile file(face ? face->file : QString());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The family each character of the text is drawn from, in the font given.
QStringList drawnFrom(const QString& text, const QFont& font)
{
    QStringList families;
    for (const char32_t c : text.toUcs4()) {
        // Each character is laid out alone, so its single glyph run names the family chosen for
        // it. If more than one run appears, the count is reported instead.
        QTextLayout layout(character(c), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        families << (runs.size() == 1 ? runs.first().rawFont().familyName() : QStringLiteral("(%1 runs)").arg(runs.size()));
    }
    return families;
}

}  // namespace

TEST(EmojiFreeFaceTest, WhatPresentsAsEmoji)
{
    struct Case {
        char32_t c;
        bool emoji;
    };
    const Case cases[] = {
        {'A', false},    {'1', false},    {' ', false},    {0x4E2D, false},  // 中
        {0x263A, false},  // ☺ text by default
        {0x2665, false},  // ♥
        {0x2713, false},  // ✓
        {0x2B50, true},   // ⭐
        {0x2615, true},   // ☕
        {0x231A, true},   {0x231B, true},   {0x231C, false},  // the ends of a range
        {0x2705, true},   {0x2B55, true},   {0x2B56, false},
        {0x1F000, true},  {0x1F600, true},  {0x1F64F, true},  {0x1FAFF, true},
        {0x1FB00, false}, {0xE0020, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EmojiFreeFace::presentsAsEmoji(c.c), c.emoji) << std::hex << quint32(c.c);
}

TEST(EmojiFreeFaceTest, TheSystemFaceLosesTheColourFontsEmojiAndKeepsEverythingElse)
{
    const auto system = SystemFontFiles::regular(QStringLiteral("Sans Serif"));
    const auto inColour = SystemFontFiles::characters(QString::fromLatin1(kEmojiFontFamily));
    ASSERT_TRUE(system && inColour) << "scripts/setup installs both";
    const auto boldFace = SystemFontFiles::bold(system->family);
    for (const auto& face : {system, boldFace}) {
        SCOPED_TRACE(face ? face->file.toStdString() : "no bold face");
        const QByteArray original = fileOf(face);
        ASSERT_FALSE(original.isEmpty());
        // The colour font's face is passed so make knows which characters to take out.
        const auto made = EmojiFreeFace::make(original, QStringLiteral("Test Sans"), *inColour);
        ASSERT_TRUE(made.has_value()) << "the system face has outline emoji to take out";

        const QRawFont before(original, 15);
        const QRawFont after(*made, 15);
        ASSERT_TRUE(after.isValid());
        EXPECT_EQ(after.familyName(), "Test Sans");
        EXPECT_EQ(after.styleName(), before.styleName());
        EXPECT_EQ(after.weight(), before.weight());
        // Equal ascent and descent mean line heights do not shift when the new face replaces the
        // system one.
        EXPECT_EQ(after.ascent(), before.ascent());
        EXPECT_EQ(after.descent(), before.descent());
        ASSERT_TRUE(before.supportsCharacter(char32_t(0x1F600)));
        for (const char32_t gone : {U'\U0001F600', U'\U0001F64F', U'\u2B50'})
            EXPECT_FALSE(after.supportsCharacter(gone)) << std::hex << quint32(gone);
        for (const char32_t kept : {U'A', U'g', U'1', U' ', U'\u00E9', U'\u263A', U'\u2713', U'\u2192'}) {
            SCOPED_TRACE(quint32(kept));
            ASSERT_TRUE(after.supportsCharacter(kept));
            const QString text = character(kept);
            // Equal glyph indexes show that the remaining glyphs are kept in place rather than
            // renumbered.
            EXPECT_EQ(after.glyphIndexesForString(text), before.glyphIndexesForString(text));
            EXPECT_EQ(after.advancesForGlyphIndexes(after.glyphIndexesForString(text)),
                      before.advancesForGlyphIndexes(before.glyphIndexesForString(text)));
        }
        // Written as a font file should be: the words of the whole file add up to the magic
        // number the head table's adjustment aims at.
        quint32 sum = 0;
        // The sum reads each four-byte word big-endian and wraps in quint32. The size check below
        // makes sure no trailing bytes were left out of the sum.
        for (qsizetype at = 0; at + 4 <= made->size(); at += 4)
            sum += qFromBigEndian<quint32>(made->constData() + at);
        EXPECT_EQ(made->size() % 4, 0);
        EXPECT_EQ(sum, 0xB1B0AFBAu);
        // Running make on its own output must give nothing, because no emoji are left to remove.
        EXPECT_FALSE(EmojiFreeFace::make(*made, QStringLiteral("Test Sans"), *inColour)) << "nothing left to take out";
    }
    // Bytes that are not a font give no result.
    EXPECT_FALSE(EmojiFreeFace::make(QByteArray("not a font"), QStringLiteral("Test Sans"), *inColour));
}

TEST(TextFontsTest, TheApplicationFontDrawsEmojiInColourAndEverythingElseAsTheSystemFace)
{
    // The tests' main sets the fonts up as the application does.
    const auto system = SystemFontFiles::regular(QStringLiteral("Sans Serif"));
    ASSERT_TRUE(system.has_value());
    for (const bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "regular");
        const QFont font = bold ? boldSystemFont(15) : systemFont(15);
        EXPECT_EQ(font.families(), (QStringList{kTextFontFamily, kEmojiFontFamily}));
        // The expected list lines up with the characters one by one: Latin letter, Han character,
        // emoji, digit, star and check mark. Only the Han character falls back to a separate CJK
        // family.
        EXPECT_EQ(drawnFrom(QString::fromUtf8("a中😀1⭐✓"), font),
                  (QStringList{kTextFontFamily, "WenQuanYi Micro Hei", kEmojiFontFamily, kTextFontFamily,
                               kEmojiFontFamily, kTextFontFamily}));
        QFont systemFace = font;
        systemFace.setFamilies({system->family});
        const QFontMetricsF metrics(font);
        const QFontMetricsF systemMetrics(systemFace);
        // Matching height, ascent and advance show that adding the emoji family changes no text
        // layout.
        EXPECT_EQ(metrics.height(), systemMetrics.height());
        EXPECT_EQ(metrics.ascent(), systemMetrics.ascent());
        EXPECT_EQ(metrics.horizontalAdvance("Quillora 123.50"), systemMetrics.horizontalAdvance("Quillora 123.50"));
        EXPECT_EQ(QFontInfo(font).bold(), bold);
    }
}
