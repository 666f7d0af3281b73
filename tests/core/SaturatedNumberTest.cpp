/*
 * Tests SaturatedNumber, which turns JSON values, doubles, texts and variants into an optional
 * qint64. Values past the range are held at plus or minus the largest qint64, so the lowest qint64
 * never results. Fractions are truncated toward zero and true counts as 1. Empty or non-numeric
 * text, infinite or NaN text, null, undefined and arrays give no value.
 */
#include "platform/core/SaturatedNumber.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr qint64 kMost = std::numeric_limits<qint64>::max();

QJsonValue parsed(const char* json)
{
    // QJsonDocument parses only an object or an array, so each scalar is wrapped as member "v" and
    // read back out.
    return QJsonDocument::fromJson(QByteArray(R"({"v":)") + json + "}").object().value("v");
}

}  // namespace

TEST(SaturatedNumberTest, ServerValuesPastTheRangeAreHeldAtItsEnds)
{
    struct Case {
        const char* json;
        std::optional<qint64> expected;
    };
    // Text is read exactly where a double would round: "9007199254740993" stays odd. Text that
    // overflows, such as "1e400", saturates, while "inf" and "nan" are no number.
    const Case cases[] = {
        {"1e300", kMost},
        {"-1e300", -kMost},
        {"9223372036854775808", kMost},                  // 2^63
        {"-9223372036854775808", -kMost},                // -2^63: the range is symmetric
        {R"("9223372036854775808")", kMost},
        {R"("-99999999999999999999999")", -kMost},
        {R"("99999999999")", 99999999999},
        {R"("9007199254740993")", 9007199254740993},     // past a double's precision, read exactly
        {R"("1e3")", 1000},
        {R"(" -12.9 ")", -12},
        {R"("1e400")", kMost},
        {"12.9", 12},
        {"true", 1},
        {R"("")", std::nullopt},
        {"null", std::nullopt},
        {R"("abc")", std::nullopt},
        {R"("12abc")", std::nullopt},
        {R"("inf")", std::nullopt},
        {R"("nan")", std::nullopt},
        {"[1]", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaturatedNumber::fromJson(parsed(c.json)), c.expected) << c.json;
    EXPECT_FALSE(SaturatedNumber::fromJson(QJsonValue(QJsonValue::Undefined)).has_value());
}

TEST(SaturatedNumberTest, DoublesAreTruncatedAndNaNIsNoNumber)
{
    EXPECT_EQ(SaturatedNumber::fromDouble(std::nan("")), std::nullopt);
    EXPECT_EQ(SaturatedNumber::fromDouble(HUGE_VAL), kMost);
    EXPECT_EQ(SaturatedNumber::fromDouble(-HUGE_VAL), -kMost);
    // Truncation is toward zero, so -0.99 gives 0.
    EXPECT_EQ(SaturatedNumber::fromDouble(-0.99), 0);
    // The largest double below 2^63 is still a whole number in range.
    EXPECT_EQ(SaturatedNumber::fromDouble(9223372036854774784.0), 9223372036854774784LL);
}

TEST(SaturatedNumberTest, IntegerTextsAndLeadingNumbers)
{
    // integerText accepts surrounding spaces and a plus sign but rejects fractions, exponents and
    // a lone sign.
    EXPECT_EQ(SaturatedNumber::integerText(u" +42 "), 42);
    EXPECT_EQ(SaturatedNumber::integerText(u"99999999999999999999"), kMost);
    EXPECT_EQ(SaturatedNumber::integerText(u"1.5"), std::nullopt);
    EXPECT_EQ(SaturatedNumber::integerText(u"1e3"), std::nullopt);
    EXPECT_EQ(SaturatedNumber::integerText(u"-"), std::nullopt);

    // leading reads the digits at the start and ignores the rest; with no digits it gives 0 rather
    // than no value.
    EXPECT_EQ(SaturatedNumber::leading(u"12d"), 12);
    EXPECT_EQ(SaturatedNumber::leading(u" -3d"), -3);
    EXPECT_EQ(SaturatedNumber::leading(u"d"), 0);
    EXPECT_EQ(SaturatedNumber::leading(u"-99999999999999999999d"), -kMost);
    EXPECT_EQ(SaturatedNumber::leading(u"١٢"), 0);  // digits of other scripts are not ours

    // toInt clamps a qint64 to the int range at both ends.
    EXPECT_EQ(SaturatedNumber::toInt(kMost), std::numeric_limits<int>::max());
    EXPECT_EQ(SaturatedNumber::toInt(-kMost), std::numeric_limits<int>::min());
    EXPECT_EQ(SaturatedNumber::toInt(-7), -7);
}

TEST(SaturatedNumberTest, StoredValuesOfEveryKind)
{
    // The lowest qint64 and the largest quint64 both saturate, and the text "1.9" truncates to 1.
    EXPECT_EQ(SaturatedNumber::fromVariant(QVariant(1e300)), kMost);
    EXPECT_EQ(SaturatedNumber::fromVariant(QVariant(std::numeric_limits<qint64>::min())), -kMost);
    EXPECT_EQ(SaturatedNumber::fromVariant(QVariant(std::numeric_limits<quint64>::max())), kMost);
    EXPECT_EQ(SaturatedNumber::fromVariant(QVariant(QStringLiteral("1.9"))), 1);
    EXPECT_EQ(SaturatedNumber::fromVariant(QVariant(true)), 1);
    EXPECT_EQ(SaturatedNumber::fromVariant(QVariant(QVariantList{1})), std::nullopt);
    EXPECT_EQ(SaturatedNumber::fromVariant(QVariant()), std::nullopt);
}
