#include "FontFixtures.h"
#include "platform/fonts/SystemFontFiles.h"
#include "platform/ui/Fonts.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QLabel>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

using FontFixtures::drawnFrom;

TEST(TextFontsTest, TheApplicationFontDrawsEmojiInColourAndEverythingElseAsTheSystemFace)
{
    // The tests' main sets the fonts up as the application does.
    const auto system = SystemFontFiles::regular(QStringLiteral("Sans Serif"));
    ASSERT_TRUE(system.has_value());
    for (const bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "regular");
        const QFont font = bold ? boldSystemFont(15) : systemFont(15);
        EXPECT_EQ(font.families(), (QStringList{kTextFontFamily, kEmojiFontFamily}));
        EXPECT_EQ(drawnFrom(QString::fromUtf8("a中😀1⭐✓"), font),
                  (QStringList{kTextFontFamily, "WenQuanYi Micro Hei", kEmojiFontFamily, kTextFontFamily,
                               kEmojiFontFamily, kTextFontFamily}));
        QFont systemFace = font;
        systemFace.setFamilies({system->family});
        const QFontMetricsF metrics(font);
        const QFontMetricsF systemMetrics(systemFace);
        EXPECT_EQ(metrics.height(), systemMetrics.height());
        EXPECT_EQ(metrics.ascent(), systemMetrics.ascent());
        EXPECT_EQ(metrics.horizontalAdvance("Quillora 123.50"), systemMetrics.horizontalAdvance("Quillora 123.50"));
        EXPECT_EQ(QFontInfo(font).bold(), bold);
    }
}

namespace {

// The families the first character of a text is drawn from, the text laid out whole.
QStringList firstCharacterFamilies(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns(0, 1))
        families << run.rawFont().familyName();
    return families;
}

// The pixels of a label showing the text in the application font that are of a colour, not
// black, white or grey.
int colouredPixels(const QString& text)
{
    QLabel label(text);
    label.setFont(systemFont(30));
    label.adjustSize();
    const QImage image = label.grab().toImage();
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            coloured += QColor(image.pixel(x, y)).hsvSaturation() > 100 ? 1 : 0;
    }
    return coloured;
}

}  // namespace

// Qt picks a character's font by the character alone, so a symbol that shows as text by
// default stayed grey when written as an emoji with U+FE0F ("❤️", the most sent of all). Those
// come from the colour font, with the selector or without; the digits, ©, ® and ™ of running
// text stay the text face's.
TEST(TextFontsTest, EmojiWrittenWithTheSelectorDrawInColourAndRunningTextStaysText)
{
    const QStringList withSelector{QString::fromUtf8("❤️"), QString::fromUtf8("☺️"), QString::fromUtf8("✈️"),
                                   QString::fromUtf8("✌️"), QString::fromUtf8("☀️")};
    for (const bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "regular");
        const QFont font = bold ? boldSystemFont(15) : systemFont(15);
        for (const QString& emoji : withSelector) {
            SCOPED_TRACE(emoji.toStdString());
            EXPECT_EQ(firstCharacterFamilies(emoji, font), QStringList{kEmojiFontFamily});
            EXPECT_EQ(drawnFrom(emoji.left(1), font), QStringList{kEmojiFontFamily});
            // The selector itself takes no room.
            EXPECT_EQ(QFontMetricsF(font).horizontalAdvance(emoji), QFontMetricsF(font).horizontalAdvance(emoji.left(1)));
        }
        const QString runningText = QString::fromUtf8("©®™0123456789#*");
        EXPECT_EQ(drawnFrom(runningText, font), QStringList(runningText.size(), kTextFontFamily));
        EXPECT_EQ(firstCharacterFamilies(QString::fromUtf8("©️ 2024"), font), QStringList{kTextFontFamily});
    }
    // As painted: the heart in red, the signs in black.
    EXPECT_GT(colouredPixels(QString::fromUtf8("❤️")), 50);
    EXPECT_EQ(colouredPixels(QString::fromUtf8("©®™ 12")), 0);
}
