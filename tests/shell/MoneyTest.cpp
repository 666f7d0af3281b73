/*
 * Checks Money's reading of text into whole cents, its two ways of showing cents, and its bounded
 * multiplication; each table is run in a loop that prints the input of a failing case.
 */
#include "shell/Money.h"

#include <gtest/gtest.h>

TEST(MoneyTest, ReadsAmountsInCents)
{
    struct Case {
        const char* text;
        std::optional<qint64> cents;
    };
    // Blanks around the number are ignored, an exponent is read (1e3 gives 100000), less than a
    // cent rounds to 0, and text that is empty, not a number, infinite, NaN or too large gives no
    // value.
    const Case cases[] = {
        {"2.25", 225}, {"3", 300}, {" 7.5 ", 750}, {"0.1", 10}, {"0.004", 0}, {"1e3", 100000},
        {"", std::nullopt}, {"abc", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
        {"1e15", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Money::parseCents(c.text), c.cents) << c.text;
}

TEST(MoneyTest, ShowsOnePlaceWhenExactElseTwo)
{
    struct Case {
        qint64 cents;
        const char* shortText;
        const char* fixedText;
    };
    // shortText drops the second decimal only when it is zero (750 gives 7.5, 705 keeps 7.05);
    // fixedText always shows two, and a negative amount under one unit keeps its sign (-5 gives
    // -0.05).
    const Case cases[] = {
        {1500, "15.0", "15.00"}, {705, "7.05", "7.05"}, {750, "7.5", "7.50"}, {25, "0.25", "0.25"},
        {0, "0.0", "0.00"}, {-5, "-0.05", "-0.05"}, {123456789012, "1234567890.12", "1234567890.12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Money::shortText(c.cents), c.shortText) << c.cents;
        EXPECT_EQ(Money::fixedText(c.cents), c.fixedText) << c.cents;
    }
}

TEST(MoneyTest, ProductsPastTheLimitAreRefused)
{
    EXPECT_EQ(Money::times(250, 6), 1500);
    // Twice kLimit is past the limit, and qint64's largest value times 3 would overflow; both must
    // come back as no value.
    EXPECT_FALSE(Money::times(Money::kLimit, 2).has_value());
    EXPECT_FALSE(Money::times(std::numeric_limits<qint64>::max(), 3).has_value());
}
