#include "shell/widgets/ColorHelper.h"
#include "shell/widgets/ImageHelper.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct ColorCase {
    const char* text;
    int red;
    int green;
    int blue;
};

// Test names show the colour text, not the bytes of the case.
void PrintTo(const ColorCase& c, std::ostream* out)
{
    *out << '"' << c.text << '"';
}

class GetColorTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(GetColorTest, ReadsHexPairsAfterTheFirstCharacter)
{
    const ColorCase& c = GetParam();
    const QColor color = getColor(QString::fromUtf8(c.text));
    EXPECT_EQ(color.red(), c.red) << c.text;
    EXPECT_EQ(color.green(), c.green) << c.text;
    EXPECT_EQ(color.blue(), c.blue) << c.text;
    EXPECT_EQ(color.alpha(), 255) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, GetColorTest,
    ::testing::Values(
        ColorCase{"#a16dda", 161, 109, 218},
        ColorCase{"xa16dda", 161, 109, 218},      // the first character is not looked at
        ColorCase{"#A16DDA", 161, 109, 218},
        ColorCase{"#ffffff", 255, 255, 255},
        ColorCase{"#000000", 0, 0, 0},
        ColorCase{"#a1g.dd", 161, 0, 221},        // a pair starting with a non-hex character reads 0
        ColorCase{"#1z0000", 1, 0, 0},            // a pair stops at its first non-hex character
        ColorCase{"# f0000", 0, 0, 0},            // no skipping of spaces
        ColorCase{"#-10000", 0, 0, 0},            // no signs
        ColorCase{"#a16dda99", 161, 109, 218},    // characters past the seventh are ignored
        ColorCase{"#a16d", 161, 109, 0},          // missing pairs read 0
        ColorCase{"#a16", 161, 6, 0},             // a half pair reads its one digit
        ColorCase{"#", 0, 0, 0},
        ColorCase{"", 0, 0, 0},
        ColorCase{"#中文字符串", 0, 0, 0}));

TEST(ImageWithColorTest, FillsOnePointWithTheColourAndKeepsAnAlphaChannel)
{
    const QImage image = imageWithColor(QColor(10, 20, 30));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.deviceIndependentSize(), QSizeF(1, 1));
    EXPECT_TRUE(image.hasAlphaChannel());
    EXPECT_EQ(image.pixelColor(0, 0), QColor(10, 20, 30));

    const QImage translucent = imageWithColor(QColor(255, 0, 0, 128), QSizeF(4, 2));
    EXPECT_EQ(translucent.deviceIndependentSize(), QSizeF(4, 2));
    EXPECT_NEAR(translucent.pixelColor(3, 1).alpha(), 128, 1);
}

TEST(ImageWithColorTest, IsNullForAnInvalidColourOrAnEmptySide)
{
    EXPECT_TRUE(imageWithColor(QColor(), QSizeF(1, 1)).isNull());
    EXPECT_TRUE(imageWithColor(Qt::red, QSizeF(0, 5)).isNull());
    EXPECT_TRUE(imageWithColor(Qt::red, QSizeF(5, 0)).isNull());
    EXPECT_TRUE(imageWithColor(Qt::red, QSizeF(-1, 5)).isNull());
}

}  // namespace
