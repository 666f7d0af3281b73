/*
 * Checks that TextMetrics breaks text into lines the way labels draw it. Chinese text breaks
 * between any two characters, Latin text breaks between words with overlong words split, and
 * newlines always break. boundingSize gives the widest line by the line count times the font's
 * line spacing, cut to whole lines when a maximum height is given. Label and AttributedLabel size
 * themselves from the same measurement. The AttributedLabel tests also grab the painted pixels to
 * confirm each range's colour.
 */
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "support/UiTest.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

using TextMetricsTest = UiTest;

// The text is repeated three times so it spans many lines at narrow widths.
const QString kChinese = QStringLiteral("这是一段需要折行显示的很长的任务说明文字，包含中文标点。").repeated(3);

TEST_F(TextMetricsTest, ChineseTextWrapsAnywhereWithinTheWidth)
{
    const QFont font = systemFont(15);
    const QFontMetricsF metrics(font);
    const QStringList lines = TextMetrics::lines(kChinese, font, 100);

    ASSERT_GT(lines.size(), 5);
    EXPECT_EQ(lines.join(QString()), kChinese);  // nothing lost or added at the breaks
    // Half a point of slack allows for rounding in each line's advance.
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), 100.5) << line.toStdString();

    const QSizeF size = TextMetrics::boundingSize(kChinese, font, 100);
    EXPECT_LE(size.width(), 100);
    // The width is that of the widest line, so a value above 80 shows the lines are filled close
    // to 100 instead of breaking early.
    EXPECT_GT(size.width(), 80);  // full lines come close to the width
    // The height is exact: the number of lines times lineSpacing, with nothing added at the top or
    // bottom.
    EXPECT_DOUBLE_EQ(size.height(), lines.size() * metrics.lineSpacing());
}

TEST_F(TextMetricsTest, LatinTextBreaksBetweenWordsAndLongWordsAnywhere)
{
    const QFont font = systemFont(15);
    const QFontMetricsF metrics(font);
    // One point more than "hello world" lets those two words share a line and pushes "again" onto
    // the next.
    const double fitsTwoWords = metrics.horizontalAdvance(QStringLiteral("hello world")) + 1;

    QStringList lines = TextMetrics::lines(QStringLiteral("hello world again"), font, fitsTwoWords);
    // Lines may keep the space at a break, so they are trimmed before the comparison.
    for (QString& line : lines)
        line = line.trimmed();
    EXPECT_EQ(lines, (QStringList{"hello world", "again"}));

    const QString word(40, QLatin1Char('m'));
    const QStringList parts = TextMetrics::lines(word, font, 100);
    EXPECT_GT(parts.size(), 1);
    EXPECT_EQ(parts.join(QString()), word);

    // A newline always breaks the line and is kept in neither line.
    EXPECT_EQ(TextMetrics::lines(QStringLiteral("一\n二"), font, 300), (QStringList{"一", "二"}));
}

TEST_F(TextMetricsTest, LabelsDrawWithTheSameLinesAsTheMeasurement)
{
    const QString texts[] = {
        kChinese,
        QStringLiteral("Quillora 企业版 mission description with 中文 and English words mixed"),
        QStringLiteral("第一行\n第二行\n\nafter an empty line"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        for (double points : {12.0, 15.0}) {
            Label label;
            label.setFont(systemFont(points));
            label.setNumberOfLines(0);
            label.setText(text);
            const QSizeF measured = TextMetrics::boundingSize(text, label.font(), 250);
            // sizeThatFits is the measured height rounded up to whole pixels, at both font sizes
            // and with empty lines.
            EXPECT_EQ(label.sizeThatFits(250).height(), static_cast<int>(std::ceil(measured.height())));
        }
    }
}

TEST_F(TextMetricsTest, BoundingSizeKeepsOnlyTheLinesThatFitTheHeight)
{
    const QFont font = systemFont(15);
    const double line = QFontMetricsF(font).lineSpacing();

    // A 60 maximum height keeps only the whole lines that fit, which is floor(60 / line) of them.
    const QSizeF box = TextMetrics::boundingSize(kChinese, font, 60, 60);
    EXPECT_LE(box.width(), 60);
    EXPECT_DOUBLE_EQ(box.height(), std::floor(60 / line) * line);
    // A height smaller than one line still shows the first line.
    EXPECT_DOUBLE_EQ(TextMetrics::boundingSize(kChinese, font, 60, 5).height(), line);

    // Empty text measures zero by zero, not as one empty line.
    EXPECT_EQ(TextMetrics::boundingSize(QString(), font, 100), QSizeF(0, 0));
    const QSizeF one = TextMetrics::boundingSize(QStringLiteral("小明"), font, 300);
    EXPECT_NEAR(one.width(), QFontMetricsF(font).horizontalAdvance(QStringLiteral("小明")), 0.5);
    EXPECT_DOUBLE_EQ(one.height(), line);
}

// Whether the pixels of a column range hold a colour close to `colour` (antialiasing blends
// the edges of glyphs, their middles keep the colour).
bool hasColour(const QImage& image, int fromX, int toX, const QColor& colour)
{
    // The columns are clamped to the image, so a range past either edge only scans fewer columns.
    // A pixel matches when its summed channel difference from the colour is under 30.
    for (int x = std::max(0, fromX); x < std::min(image.width(), toX); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                    + std::abs(pixel.blue() - colour.blue()) < 30) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(TextMetricsTest, AttributedLabelDrawsEachRangeInItsColour)
{
    auto* label = new AttributedLabel(&window());
    label->setFont(systemFont(40));
    label->setTextColor(Colors::lightGrey);
    label->setBackgroundColor(Qt::white);
    label->setTextAlignment(Qt::AlignRight);
    label->setGeometry(0, 100, 375, 60);
    label->setAttributedText(AttributedString(QStringLiteral("12/200")).addColor(0, 2, Colors::accent));
    label->show();

    const QFontMetricsF metrics(label->font());
    // Right alignment puts the text's start at 375 minus its advance. split is where "12" ends,
    // the first two characters that addColor(0, 2, …) colours.
    const int start = static_cast<int>(375 - metrics.horizontalAdvance(QStringLiteral("12/200")));
    const int split = start + static_cast<int>(metrics.horizontalAdvance(QStringLiteral("12")));
    const QImage image = label->grab().toImage();
    EXPECT_TRUE(hasColour(image, start, split, Colors::accent));
    // Starting one pixel past split skips the blended edge, so only the grey remainder may appear
    // there.
    EXPECT_FALSE(hasColour(image, split + 1, 375, Colors::accent));
    EXPECT_TRUE(hasColour(image, split + 1, 375, Colors::lightGrey));
    // No grey left of the start, allowing two pixels for blending, shows that the text is
    // right-aligned.
    EXPECT_FALSE(hasColour(image, 0, start - 2, Colors::lightGrey));  // right-aligned

    // It reads like any label; a plain text drops the ranges.
    EXPECT_EQ(driver().findByText(QStringLiteral("12/200")), label);
    // setText replaces the attributed text with plain text, which drops the accent range.
    label->setText(QStringLiteral("3/200"));
    EXPECT_TRUE(label->attributedText().ranges.empty());
    EXPECT_FALSE(hasColour(label->grab().toImage(), 0, 375, Colors::accent));
}

TEST_F(TextMetricsTest, FontRangesWidenAndHeightenTheirLine)
{
    AttributedLabel label;
    label.setFont(systemFont(14));
    label.setAttributedText(AttributedString(QStringLiteral("共选择1个任务")));
    const QSize plain = label.sizeThatFits();
    // addFont(3, 1, …) makes the one character at index 3, the digit, bold at twice the size.
    label.setAttributedText(AttributedString(QStringLiteral("共选择1个任务")).addFont(3, 1, boldSystemFont(28)));
    const QSize mixed = label.sizeThatFits();

    EXPECT_GT(mixed.height(), plain.height());
    EXPECT_GT(mixed.width(), plain.width());
    const QSizeF measured = TextMetrics::boundingSize(label.attributedText(), label.font(), 1000);
    // sizeThatFits equals the attributed measurement at width 1000, with each dimension rounded
    // up.
    EXPECT_EQ(mixed, QSize(int(std::ceil(measured.width())), int(std::ceil(measured.height()))));

    // Within a narrow width and any number of lines, the same text takes more lines.
    label.setNumberOfLines(0);
    EXPECT_GT(label.sizeThatFits(60).height(), mixed.height());
}

}  // namespace
