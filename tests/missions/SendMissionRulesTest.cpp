/*
 * Checks the pure rules behind composing a mission, with no screen involved. From a Draft they
 * count the total in whole cents and format it, derive the money field sent, step the commission
 * and places texts, read places with saturation, return the first failing check's message, and
 * read a mission id out of a JSON value. Each table row runs under SCOPED_TRACE, so a failing row
 * is reported by its name.
 */
#include "missions/SendMissionRules.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

using namespace SendMissionRules;

namespace {

// The defaults for places, description and web link pass every check, so a case that sets only
// kind, schools and commission tests those fields alone.
Draft draft(int kind, int schools, const QString& commission, const QString& places = "2",
            const QString& describe = "帮忙取快递", const QString& webLink = "http://a.example/")
{
    Draft d;
    d.kind = kind;
    d.schools = schools;
    d.commission = commission;
    d.places = places;
    d.describe = describe;
    d.webLink = webLink;
    return d;
}

}  // namespace

TEST(SendMissionRulesTest, TotalsAndTheAmountForOneSchoolCountWholeCents)
{
    struct Case {
        const char* name;
        Draft draft;
        QString total;              // as the label and the payment screen show it
        // The money field is the commission for kind 1 and the commission times places otherwise,
        // e.g. 2.5 x 3 = 7.50; nullopt when the commission can't be counted. The total multiplies
        // it by the schools, 7.50 x 2 = 15.0, and reads 0.0 once it overflows, though money may
        // still be given.
        std::optional<QString> money;
    };
    const Case cases[] = {
        {"no school yet", draft(2, 0, "2"), "0.0", "4.00"},
        {"kind 2: 2.5 x 3 places x 2 schools", draft(2, 2, "2.5", "3"), "15.0", "7.50"},
        {"kind 1 sends the commission as counted", draft(1, 2, "3"), "6.0", "3.00"},
        {"kind 1 sends the cents the total counts", draft(1, 1, "2.555"), "2.56", "2.56"},
        {"kind 1 with blanks around", draft(1, 1, " 3.5 "), "3.5", "3.50"},
        {"cents that single precision loses", draft(3, 3, "2.35", "3"), "21.15", "7.05"},
        {"places read from their leading digits", draft(2, 1, "2", "4人"), "8.0", "8.00"},
        {"a commission past any amount", draft(2, 1, "1000000000000000"), "0.0", std::nullopt},
        {"a total past any amount", draft(2, 20, "1000000000", "100"), "0.0", "100000000000.00"},
        {"no number", draft(1, 2, "abc"), "0.0", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(amountText(totalCents(c.draft)), c.total);
        EXPECT_EQ(moneyField(c.draft), c.money);
    }
}

TEST(SendMissionRulesTest, SteppersMoveByOneAndStopAtTheirMinimums)
{
    struct Case {
        const char* name;
        bool commission;
        QString text;
        int direction;
        std::optional<QString> result;
        bool refused;
    };
    // Commission steps keep at least one decimal and any cents (2.25 + 1 = 3.25). A step is
    // refused only when the result would fall below 2, so 3.5 - 1 is allowed and 2.5 - 1 is not. A
    // number too large to count yields no text and no refusal.
    const Case cases[] = {
        {"3 + 1 shows one place", true, "3", 1, "4.0", false},
        {"2.25 + 1 keeps its cents", true, "2.25", 1, "3.25", false},
        {"3.5 - 1", true, "3.5", -1, "2.5", false},
        {"3 - 1", true, "3", -1, "2.0", false},
        {"2.5 cannot be lowered", true, "2.5", -1, std::nullopt, true},
        {"2 cannot be lowered", true, "2", -1, std::nullopt, true},
        {"no number counts as 0", true, "", 1, "1.0", false},
        {"too large to count is left alone", true, "1e300", 1, std::nullopt, false},
        {"places 2 cannot be lowered", false, "2", -1, std::nullopt, true},
        {"places 3 - 1", false, "3", -1, "2", false},
        {"places 2 + 1", false, "2", 1, "3", false},
        {"places past any number are held", false, "99999999999999999999", 1, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Step step = c.commission ? stepCommission(c.text, c.direction) : stepPlaces(c.text, c.direction);
        EXPECT_EQ(step.text, c.result);
        EXPECT_EQ(step.refused, c.refused);
    }
}

TEST(SendMissionRulesTest, PlacesAreReadWithSaturation)
{
    EXPECT_EQ(places("3"), 3);
    EXPECT_EQ(places("  12abc"), 12);
    EXPECT_EQ(places("2.5"), 2);
    EXPECT_EQ(places(""), 0);
    // Only the leading integer counts. The negative side clamps at minus the maximum, one above
    // qint64's minimum.
    EXPECT_EQ(places("99999999999999999999"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(places("-99999999999999999999"), -std::numeric_limits<qint64>::max());
    EXPECT_DOUBLE_EQ(placesValue("2.5"), 2.5);
    EXPECT_DOUBLE_EQ(placesValue("x"), 0.0);
}

TEST(SendMissionRulesTest, TheFirstFailingCheckGivesItsMessage)
{
    struct Case {
        const char* name;
        Draft draft;
        std::optional<QString> failure;
    };
    const QString prompt = QString::fromUtf8(kDescribePrompt);
    // Only the first failure is returned, in the order school, description, commission, places,
    // then web link for kind 3. Blanks of any width leave the description empty, but line breaks
    // count as text, and 1.995 fails as typed though it would round to 2.00.
    const Case cases[] = {
        {"fine", draft(3, 1, "2"), std::nullopt},
        {"no school before anything else", draft(3, 0, "1", "1.5", "", ""), "请输入学校"},
        {"untouched prompt", draft(2, 1, "1", "1", prompt), prompt},
        {"spaces of any width and tabs", draft(2, 1, "2", "2", QString::fromUtf8(" \t\u3000 ")), prompt},
        {"line breaks are a description", draft(1, 1, "2", "2", "\n\n"), std::nullopt},
        {"commission below 2", draft(1, 1, "1.99"), "金额不能小于2元"},
        {"commission below 2 as typed, 2.00 once rounded", draft(1, 1, "1.995"), "金额不能小于2元"},
        {"the same on a multi-taker mission", draft(2, 1, "1.995"), "金额不能小于2元"},
        {"commission of 2 and a fraction of a cent", draft(1, 1, "2.004"), std::nullopt},
        {"commission not an amount", draft(1, 1, "2.5.1"), "金额不能小于2元"},
        {"commission too large to count", draft(2, 1, "1000000000000000"), "金额不能小于2元"},
        {"total too large to count", draft(2, 20, "1000000000", "100"), "金额不能小于2元"},
        {"empty places", draft(2, 1, "2", ""), "人数不能小于2"},
        {"places with a decimal point", draft(2, 1, "2", "2.5"), "人数不能为小数"},
        {"kind 3 without a web link, after the other checks", draft(3, 1, "2", "2", "x", ""), "请输入网址"},
        {"kind 2 needs no web link", draft(2, 1, "2", "2", "x", ""), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(firstFailure(c.draft), c.failure);
    }
}

TEST(SendMissionRulesTest, TheMissionIdIsATextOrANumberWithEveryDigit)
{
    // Whole numbers give every digit with no exponent or decimal part, and a nonempty string is
    // kept as it is.
    EXPECT_EQ(missionId(QJsonValue(12345678)), "12345678");
    EXPECT_EQ(missionId(QJsonValue(5001.0)), "5001");
    EXPECT_EQ(missionId(QJsonValue("m-77")), "m-77");
    for (const QJsonValue& none : {QJsonValue(), QJsonValue(QJsonValue::Undefined), QJsonValue(""),
                                   QJsonValue(QJsonObject{{"id", 1}}), QJsonValue(QJsonArray{1}), QJsonValue(true)})
        EXPECT_EQ(missionId(none), std::nullopt);
}
