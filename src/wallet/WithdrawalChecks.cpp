/*
 * Validates the withdrawal form in a fixed order and returns the first message that applies; the
 * amount and the balance are compared as cents, read by leadingCents through Money::parseCents.
 */
#include "wallet/WithdrawalChecks.h"

#include "shell/Money.h"

#include <QRegularExpression>

namespace WithdrawalChecks {

namespace {

// Spaces and tabs at both ends go; other white space stays.
bool blank(const QString& text)
{
    for (const QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    return true;
}

}  // namespace

std::optional<qint64> leadingCents(const QString& text)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?(\\d+(\\.\\d*)?|\\.\\d+))"));
    const QRegularExpressionMatch match = leading.match(text);
    // No leading number, including an empty or blank text, counts as 0 cents rather than as a
    // failure.
    if (!match.hasMatch())
        return 0;
    return Money::parseCents(match.captured(1));
}

std::optional<QString> firstFailure(const Form& form)
{
    if (form.amount == QLatin1String("0") || form.amount == QLatin1String("0.0"))
        return QStringLiteral("提现金额不能为0");
    const auto amount = leadingCents(form.amount);
    const auto balance = leadingCents(form.balance);
    // A balance too large to count skips the comparison, while an empty balance reads 0 and so
    // refuses any positive amount.
    if (!amount || (balance && *amount > *balance))
        return QStringLiteral("转出金额大于已有金额");
    if (blank(form.amount))
        return QStringLiteral("请输入转出金额");
    if (blank(form.account))
        return QStringLiteral("请输入支付宝账号");
    if (blank(form.name))
        return QStringLiteral("请输入账户姓名");
    if (blank(form.password))
        return QStringLiteral("请输入支付密码");
    return std::nullopt;
}

}  // namespace WithdrawalChecks
