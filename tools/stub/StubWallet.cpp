/*
 * Keeps one purse per account, made on first use from the sample's "wallet" object, and answers
 * the wallet paths by matching request.api. Every balance change goes through record, which also
 * puts a row at the head of the ledger. Provider orders wait in m_pendingOrders under their trade
 * number until a payment notice settles them, either crediting a recharge or marking a mission
 * paid.
 */
#include "StubWallet.h"

#include "StubAccounts.h"
#include "StubMissions.h"
#include "StubMoney.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {
const char* const kNoticePath = "v3/vkt/pay_notify/notify";
// An order with this batch id is a recharge of the purse rather than the payment for a mission.
const char* const kRechargeBatch = "charge";
}  // namespace

StubWallet::StubWallet(StubWorld& world, const QJsonObject& sample)
    : StubArea(world)
    , m_sample(sample.value("wallet").toObject())
{
}

StubWallet::Purse& StubWallet::purse(qint64 userId)
{
    auto it = m_purses.find(userId);
    if (it == m_purses.end()) {
        Purse purse;
        // llround turns "12.34" into 1234 cents, where truncating 1233.999… would lose one; a
        // missing balance gives 0.
        purse.balanceCents = std::llround(m_sample.value("balance").toString().toDouble() * 100.0);
        purse.payPassword = m_sample.value("pay_password").toString();
        // Seeding before the insert puts the sample rows below any row that record later prepends.
        seedLedger(purse);
        it = m_purses.insert(userId, purse);
    }
    return *it;
}

void StubWallet::record(qint64 userId, qint64 cents, const QString& badge, const QString& description)
{
    Purse& p = purse(userId);
    // Positive cents credit the purse and negative cents debit it; the callers check the balance
    // before debiting.
    p.balanceCents += cents;
    // handle_money takes its sign from cents and its amount from the absolute value, so -1250 is
    // shown as "-" followed by yuan(1250).
    p.ledger.prepend({{"text", badge},
                      {"mission_describe", description},
                      {"handle_time", QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm")},
                      {"handle_money", (cents >= 0 ? "+" : "-") + StubMoney::yuan(std::llabs(cents))},
                      {"direction", cents >= 0 ? "in" : "out"}});
}

QStringList StubWallet::openEndpoints() const
{
    // The providers' notices come from the providers, without a session.
    return {kNoticePath};
}

QJsonObject StubWallet::answer(const StubRequest& request)
{
    // The notice path is checked first; a path that no branch matches gives an empty object.
    if (request.api == kNoticePath)
        return paymentNotice(request);
    if (request.api == "v3/vkt/api/user")
        return user(request);
    if (request.api == "v3/vkt/api/balance_pay")
        return balancePay(request);
    if (request.api == "v3/vkt/wx_pay" || request.api == "v3/vkt/alipay")
        return providerOrder(request);
    if (request.api == "v3/vkt/api/my_purse_in_and_out")
        return ledgerPage(request);
    if (request.api == "v3/vkt/api/balance_to_cash")
        return withdraw(request);
    if (request.api.startsWith("v3/my_purse/"))
        return payPassword(request);
    return {};
}

void StubWallet::seedLedger(Purse& purse) const
{
    // A few dozen movements each way over the last weeks, newest first.
    const char* const income[] = {"账户充值", "任务退款：未被抢单", "任务退款：取消报名"};
    const char* const spending[] = {"发布任务：校园问卷调查", "发布任务：代取快递", "发布任务：活动拍照", "提现到支付宝"};
    const QDateTime now = QDateTime::currentDateTime();
    // Even rows are income and odd rows spending, 32 of each; row 1 moves 393 cents, and the age
    // grows from 5 hours for row 0 to 572 hours for row 63, so the list runs newest first.
    for (int i = 0; i < 64; ++i) {
        const bool in = i % 2 == 0;
        const qint64 cents = 100 + (i * 293) % 9000;
        purse.ledger.append({{"text", in ? "收入" : "支出"},
                             {"mission_describe", in ? income[i % 3] : spending[i % 4]},
                             {"handle_time", now.addSecs(-3600LL * (5 + i * 9)).toString("yyyy-MM-dd HH:mm")},
                             {"handle_money", (in ? "+" : "-") + StubMoney::yuan(cents)},
                             {"direction", in ? "in" : "out"}});
    }
}

QJsonObject StubWallet::ledgerPage(const StubRequest& request)
{
    constexpr int kPageSize = 10;
    // Any type other than "out" lists income.
    const QString direction = request.value("type") == "out" ? "out" : "in";
    // Pages count from 0; a missing, negative or non-numeric page gives the first page.
    const int page = std::max(0, request.value("page").toInt());
    QJsonArray rows;
    int index = 0;
    for (const QJsonObject& row : purse(request.userId).ledger) {
        if (row.value("direction").toString() != direction)
            continue;
        // index counts only rows of the chosen direction, so page 1 holds that direction's 11th to
        // 20th rows; a page past the end gives an empty list.
        if (index / kPageSize == page) {
            QJsonObject shown = row;
            // direction is only used for filtering and is removed from the copy that is sent, not
            // from the ledger.
            shown.remove("direction");
            rows.append(shown);
        }
        ++index;
    }
    return StubReply::ok(rows);
}

QJsonObject StubWallet::withdraw(const StubRequest& request)
{
    Purse& p = purse(request.userId);
    if (request.value("pay_password") != p.payPassword)
        return StubReply::refusal("支付密码错误");
    // "0.5" gives 50 cents; a non-numeric amount gives 0 and is refused.
    const auto cents = std::llround(request.value("money").toDouble() * 100.0);
    if (cents <= 0)
        return StubReply::refusal("提现金额有误");
    if (cents > p.balanceCents)
        return StubReply::refusal("余额不足");
    record(request.userId, -cents, "支出", "提现到支付宝 " + request.value("phone"));
    return StubReply::ok(QJsonValue::Undefined, "提现申请已提交，预计一个工作日到账");
}

QJsonObject StubWallet::payPassword(const StubRequest& request)
{
    Purse& p = purse(request.userId);
    const QString api = request.api.mid(QString("v3/my_purse/").size());
    static const QRegularExpression sixDigitsPattern("^\\d{6}$");
    auto sixDigits = [](const QString& text) { return sixDigitsPattern.match(text).hasMatch(); };
    if (api == "check_pay_password")
        return request.value("pay_password") == p.payPassword ? StubReply::ok(QJsonValue::Undefined, "验证成功")
                                                              : StubReply::refusal("支付密码错误");
    if (api == "change_pay_password") {
        if (request.value("old_pay_password") != p.payPassword)
            return StubReply::refusal("原支付密码错误");
        if (!sixDigits(request.value("new_pay_password")))
            return StubReply::refusal("支付密码须为6位数字");
        p.payPassword = request.value("new_pay_password");
        return StubReply::ok(QJsonValue::Undefined, "修改成功");
    }
    if (api == "send_forget_pay_password_msg") {
        if (request.value("phone") != world().accounts->account(request.userId).value("username").toString())
            return StubReply::refusal("手机号与账号不符");
        // The phone stays in the list for the wallet's life; forget_pay_password only checks that
        // it is there, together with a fixed code.
        m_codesSent.append(request.value("phone"));
        return StubReply::ok(QJsonValue::Undefined, "验证码已发送");
    }
    if (api == "forget_pay_password") {
        if (!m_codesSent.contains(request.value("phone")) || request.value("code") != "1234")
            return StubReply::refusal("验证码错误");
        if (!sixDigits(request.value("pay_password")))
            return StubReply::refusal("支付密码须为6位数字");
        p.payPassword = request.value("pay_password");
        return StubReply::ok(QJsonValue::Undefined, "支付密码已重置");
    }
    return {};
}

QJsonObject StubWallet::user(const StubRequest& request)
{
    QJsonObject data = world().accounts->account(request.userId);
    data.insert("balance", StubMoney::yuan(purse(request.userId).balanceCents));
    // The sample head picture is used only when the account has none.
    if (!data.contains("head_pic"))
        data.insert("head_pic", m_sample.value("head_pic"));
    QJsonObject answer = StubReply::ok(data);
    answer.insert("qiniu_url", m_sample.value("qiniu_url"));
    answer.insert("big_endurl", m_sample.value("big_endurl"));
    return answer;
}

QJsonObject StubWallet::balancePay(const StubRequest& request)
{
    const QString batch = request.value("batch_id");
    if (batch.isEmpty())
        return StubReply::refusal("任务不存在");
    Purse& p = purse(request.userId);
    if (request.value("pay_password") != p.payPassword)
        return StubReply::refusal("支付密码错误");
    // A mission of the run is paid for in full; an unknown batch is taken as paid (the sample).
    StubMissions& missions = *world().missions;
    // A batch that is not found is not charged, but the answer still reports it as paid.
    if (const auto mission = missions.findByBatch(request.userId, batch)) {
        // Only a mission whose pay_status is "0" is charged; any other value is refused.
        if (mission->value("pay_status").toString() != "0")
            return StubReply::refusal("该任务已支付");
        const qint64 cost = missions.batchCents(request.userId, batch);
        if (cost > p.balanceCents)
            return StubReply::refusal("您的余额不足请充值");
        // The debit is recorded before the mission is marked paid; its description keeps the first
        // 20 characters.
        record(request.userId, -cost, "支出", "发布任务：" + mission->value("mission_describe").toString().left(20));
        missions.markPaid(request.userId, batch);
    }
    return StubReply::ok(QJsonValue::Undefined, "支付成功");
}

QJsonObject StubWallet::providerOrder(const StubRequest& request)
{
    // One counter numbers the orders of both providers and is padded to three digits, so order 7
    // ends the number with "007".
    const int order = ++m_orders;
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMddHHmmss");
    const bool alipay = request.api == "v3/vkt/alipay";
    // Negative amounts become 0; amountInNotice is set only for the Alipay path, so only its
    // notices are checked against total_fee.
    const PendingOrder pending{request.userId, std::max<qint64>(StubMoney::cents(request.value("pay_money")), 0),
                               request.value("batch_id"), alipay};
    if (alipay) {
        // The trade number is 14 digits of local time followed by the padded order number.
        const QString tradeNo = QString("%1%2").arg(stamp).arg(order, 3, 10, QChar('0'));
        m_pendingOrders.insert(tradeNo, pending);
        return StubReply::ok(QJsonObject{{"out_trade_id", tradeNo}});
    }
    const QString nonce = QString::fromLatin1(
        QCryptographicHash::hash((stamp + QString::number(order)).toUtf8(), QCryptographicHash::Md5).toHex().left(16));
    const QString prepayId = QString("wx%1%2").arg(stamp).arg(order, 3, 10, QChar('0'));
    m_pendingOrders.insert(prepayId, pending);
    // This answer carries no status or msg, only the provider's fields.
    return {{"return_code", "SUCCESS"}, {"return_msg", "OK"}, {"prepay_id", prepayId}, {"nonce_str", nonce}};
}

QJsonObject StubWallet::paymentNotice(const StubRequest& request)
{
    // Each order is paid once; a repeated or unknown notice changes nothing.
    const auto pending = m_pendingOrders.find(request.value("out_trade_no"));
    // A notice whose trade_status is not TRADE_SUCCESS leaves its order waiting.
    if (pending == m_pendingOrders.end() || request.value("trade_status") != "TRADE_SUCCESS")
        return StubReply::refusal("订单不存在");
    // A notice for another amount than the order's pays nothing; the order waits for its own.
    if (pending->amountInNotice && StubMoney::cents(request.value("total_fee")) != pending->cents)
        return StubReply::refusal("订单金额不符");
    const PendingOrder order = *pending;
    m_pendingOrders.erase(pending);
    // A recharge credits the purse; any other batch is marked paid with no debit from the purse.
    if (order.batchId == kRechargeBatch)
        record(order.userId, order.cents, "收入", "账户充值");
    else
        world().missions->markPaid(order.userId, order.batchId);
    return StubReply::ok(QJsonValue::Undefined, "success");
}
