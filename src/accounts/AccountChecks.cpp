/*
 * Each refusal function tests its fields in a fixed order and returns the first refusal it finds,
 * so an attempt with several faults gets only one toast, and a caller acts only when the optional
 * is empty.
 */
#include "accounts/AccountChecks.h"

#include <QRegularExpression>

namespace AccountChecks {

bool isPhoneNumber(const QString& phone)
{
    // Anchored at the very ends: "$" alone would let a trailing line break through.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("1[34578]\\d{9}")),
                                            QRegularExpression::UseUnicodePropertiesOption);
    // For example, "13812345678" matches, "12812345678" fails on its second digit and "1381234567"
    // fails with ten digits. With the Unicode option, \d also matches decimal digits of other
    // scripts, not only ASCII ones.
    return pattern.match(phone).hasMatch();
}

std::optional<Refusal> phoneRefusal(const QString& phone, double seconds)
{
    // Emptiness is tested before the pattern so that an empty field asks for a number instead of
    // reporting a wrong one.
    if (phone.isEmpty())
        return Refusal{QStringLiteral("请输入手机号"), seconds};
    if (!isPhoneNumber(phone))
        return Refusal{QStringLiteral("请输入正确的手机号"), seconds};
    return std::nullopt;
}

std::optional<Refusal> registrationRefusal(const QString& phone, const QString& password, const QString& code)
{
    // The phone is checked first, with a one-second toast, so a bad phone is reported even when
    // the password and code are also missing.
    if (auto refusal = phoneRefusal(phone, 1.0))
        return refusal;
    if (password.isEmpty())
        return Refusal{QStringLiteral("请输入密码"), 1.0};
    if (code.isEmpty())
        return Refusal{QStringLiteral("请输入验证码"), 1.0};
    return std::nullopt;
}

std::optional<Refusal> passwordChangeRefusal(const QString& oldPassword, const QString& newPassword,
                                             const QString& repeated)
{
    if (oldPassword.isEmpty() || newPassword.isEmpty() || repeated.isEmpty())
        return Refusal{QStringLiteral("请输入密码"), 1.0};
    // For example, "abc12" has 5 units and is refused for two seconds. The mismatch test comes
    // after this one, so a short password reports its length even when the repeat differs.
    if (newPassword.size() < 6 || newPassword.size() > 16)
        return Refusal{QStringLiteral("输入六到十六位数密码"), 2.0};
    if (repeated != newPassword)
        return Refusal{QStringLiteral("两次输入密码不同"), 2.0};
    return std::nullopt;
}

}  // namespace AccountChecks
