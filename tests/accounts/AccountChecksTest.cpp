/*
 * Tests the pure input checks in AccountChecks. The checks decide which strings pass as a mobile
 * number and tell an empty phone apart from a malformed one. They also fix the order in which
 * registration and password-change checks refuse, each refusal carrying a text and a display time
 * in seconds. The tables print their inputs, so a failing row can be found.
 */
#include "accounts/AccountChecks.h"

#include <gtest/gtest.h>

using AccountChecks::Refusal;

namespace {
const QString kNoPhone = "请输入手机号";
const QString kBadPhone = "请输入正确的手机号";
}  // namespace

// Per the table, a number passes only as exactly eleven ASCII digits starting with 1 and then 3,
// 4, 5, 7 or 8; whitespace anywhere, including a trailing line break, fails, so the check trims
// nothing.
TEST(AccountChecksTest, OnlyAWholeElevenDigitMobileNumberPasses)
{
    struct Case {
        QString phone;
        bool passes;
    };
    const Case cases[] = {
        {"13800138000", true},
        {"14712345678", true},
        {"15012345678", true},
        {"17012345678", true},
        {"18912345678", true},
        {"12800138000", false},   // second digit 2
        {"16800138000", false},   // second digit 6
        {"19800138000", false},
        {"23800138000", false},   // not starting with 1
        {"1380013800", false},    // ten digits
        {"138001380001", false},  // twelve digits
        {"138 0013800", false},   // a space inside
        {" 13800138000", false},  // a space before
        {"13800138000 ", false},  // a space after
        {"13800138000\n", false}, // a trailing line break
        {"1380013800a", false},
        {"", false},
    };
    // The phone is printed in quotes so that leading or trailing spaces show in a failure message.
    for (const auto& c : cases)
        EXPECT_EQ(AccountChecks::isPhoneNumber(c.phone), c.passes) << '"' << c.phone.toStdString() << '"';
}

TEST(AccountChecksTest, AnEmptyPhoneIsToldApartFromAWrongOne)
{
    // The seconds in the refusal are the ones passed in, unchanged: 2.0 in gives 2.0 out.
    EXPECT_EQ(AccountChecks::phoneRefusal("", 2.0), (Refusal{kNoPhone, 2.0}));
    EXPECT_EQ(AccountChecks::phoneRefusal("12345", 1.0), (Refusal{kBadPhone, 1.0}));
    EXPECT_EQ(AccountChecks::phoneRefusal("13800138000", 1.0), std::nullopt);
}

// The first failing field decides: "1380013800" with a password and a code still gives the phone
// refusal, never a later one.
TEST(AccountChecksTest, RegistrationChecksThePhoneThenThePasswordThenTheCode)
{
    struct Case {
        QString phone, password, code;
        std::optional<QString> refusal;
    };
    const Case cases[] = {
        {"", "", "", kNoPhone},
        {"1380013800", "", "", kBadPhone},
        {"1380013800", "secret", "1234", kBadPhone},
        {"13800138000", "", "", "请输入密码"},
        {"13800138000", "", "1234", "请输入密码"},
        {"13800138000", "secret", "", "请输入验证码"},
        {"13800138000", " ", "0", std::nullopt},  // no check of the password's length or content
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.phone.toStdString() << " / " << c.password.toStdString() << " / "
                                        << c.code.toStdString());
        const auto refusal = AccountChecks::registrationRefusal(c.phone, c.password, c.code);
        ASSERT_EQ(refusal.has_value(), c.refusal.has_value());
        if (refusal) {
            EXPECT_EQ(refusal->text, *c.refusal);
            // Every registration refusal shows for one second.
            EXPECT_EQ(refusal->seconds, 1.0);
        }
    }
}

TEST(AccountChecksTest, APasswordChangeNeedsAllThreeANewPasswordOfSixToSixteenUnitsTypedTwice)
{
    struct Case {
        QString oldPassword, newPassword, repeated;
        std::optional<Refusal> refusal;
    };
    // An empty field is refused for one second; a wrong length or a mismatch is refused for two.
    const Refusal empty{"请输入密码", 1.0};
    const Refusal length{"输入六到十六位数密码", 2.0};
    const Refusal mismatch{"两次输入密码不同", 2.0};
    const QString sixteen(16, 'a');
    const QString seventeen(17, 'a');
    // "😀" is a surrogate pair, so QString::size counts it as two UTF-16 units: 4 + 2 = 6, which
    // reaches the lower bound. The length rule counts code units, not characters.
    const QString emoji = QString::fromUtf8("abcd😀");  // four letters and one character outside the basic plane
    ASSERT_EQ(emoji.size(), 6);
    const Case cases[] = {
        {"", "123456", "123456", empty},
        {"old", "", "123456", empty},
        {"old", "123456", "", empty},
        {"old", "12345", "12345", length},
        {"old", "123456", "123456", std::nullopt},
        {"old", sixteen, sixteen, std::nullopt},
        {"old", seventeen, seventeen, length},
        {"old", emoji, emoji, std::nullopt},
        {"old", "abcde", "abcdf", length},  // the length is checked before the repetition
        {"old", "123456", "123457", mismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.newPassword.toStdString() << " / " << c.repeated.toStdString());
        EXPECT_EQ(AccountChecks::passwordChangeRefusal(c.oldPassword, c.newPassword, c.repeated), c.refusal);
    }
}
