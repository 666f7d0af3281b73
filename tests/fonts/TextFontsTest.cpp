#include "FontFixtures.h"
#include "platform/fonts/SystemFontFiles.h"
#include "platform/ui/Fonts.h"

#include <QFontInfo>
#include <QFontMetricsF>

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
