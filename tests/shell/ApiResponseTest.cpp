/*
 * Checks ApiResponse's readers of the server's JSON envelope. status counts as success as the text
 * "true" but not as a boolean, in other casing or as a number. is_login accepts numbers and
 * numeric texts and clamps values beyond the qint64 range, and sessionExpired follows from it.
 * message reads a text msg and gives an empty text otherwise.
 */
#include "shell/ApiResponse.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

namespace {
// Text that does not parse to a JSON object gives an empty object here.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}
}  // namespace

TEST(ApiResponseTest, StatusIsSuccessOnlyAsTheTextTrue)
{
    const std::pair<const char*, bool> cases[] = {
        {R"({"status":"true"})", true},
        {R"({"status":true})", false},
        {R"({"status":"True"})", false},
        {R"({"status":"false"})", false},
        {R"({"status":1})", false},
        {R"({})", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ApiResponse::isSuccess(json(text)), expected) << text;
}

TEST(ApiResponseTest, IsLoginReadsNumbersAndNumericTexts)
{
    const std::pair<const char*, qint64> cases[] = {
        {R"({"is_login":1})", 1},
        {R"({"is_login":"1"})", 1},
        {R"({"is_login":0})", 0},
        {R"({"is_login":"0"})", 0},
        {R"({"is_login":" 2 "})", 2},
        {R"({"is_login":"yes"})", 0},
        {R"({"is_login":null})", 0},
        {R"({})", 0},
        // Past the range of a whole number: held at its ends, never a cast out of range.
        {R"({"is_login":1e300})", std::numeric_limits<qint64>::max()},
        {R"({"is_login":-1e300})", -std::numeric_limits<qint64>::max()},
        {R"({"is_login":"99999999999999999999"})", std::numeric_limits<qint64>::max()},
        {R"({"is_login":0.5})", 0},
    };
    // The same input also drives sessionExpired, which holds exactly when isLogin gives 0,
    // including unreadable values and 0.5, which reads as 0.
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ApiResponse::isLogin(json(text)), expected) << text;
        EXPECT_EQ(ApiResponse::sessionExpired(json(text)), expected == 0) << text;
    }
    EXPECT_EQ(ApiResponse::message(json(R"({"msg":"密码错误"})")), QString::fromUtf8("密码错误"));
    EXPECT_EQ(ApiResponse::message(json(R"({"msg":3})")), "");
}
