#include "StubWallet.h"

#include "StubAccounts.h"
#include "StubMissions.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <cmath>

namespace {
QString yuan(qint64 cents)
{
    return QString::asprintf("%lld.%02lld", static_cast<long long>(cents / 100), static_cast<long long>(std::llabs(cents % 100)));
}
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
        purse.balanceCents = std::llround(m_sample.value("balance").toString().toDouble() * 100.0);
        purse.payPassword = m_sample.value("pay_password").toString();
        it = m_purses.insert(userId, purse);
    }
    return *it;
}

void StubWallet::record(qint64 userId, qint64 cents, const QString& badge, const QString& description)
{
    Purse& p = purse(userId);
    p.balanceCents += cents;
    p.ledger.prepend({{"text", badge},
                      {"mission_describe", description},
                      {"handle_time", QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm")},
                      {"handle_money", (cents >= 0 ? "+" : "-") + yuan(std::llabs(cents))},
                      {"direction", cents >= 0 ? "in" : "out"}});
}

QJsonObject StubWallet::answer(const StubRequest& request)
{
    if (request.api == "v3/vkt/api/user")
        return user(request);
    if (request.api == "v3/vkt/api/balance_pay")
        return balancePay(request);
    if (request.api == "v3/vkt/wx_pay" || request.api == "v3/vkt/alipay")
        return providerOrder(request);
    return {};
}

QJsonObject StubWallet::user(const StubRequest& request)
{
    QJsonObject data = world().accounts->account(request.userId);
    data.insert("balance", yuan(purse(request.userId).balanceCents));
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
    if (const auto mission = missions.findByBatch(request.userId, batch)) {
        if (mission->value("pay_status").toString() != "0")
            return StubReply::refusal("该任务已支付");
        const qint64 cost = StubMissions::totalCents(*mission);
        if (cost > p.balanceCents)
            return StubReply::refusal("您的余额不足请充值");
        record(request.userId, -cost, "支出", "发布任务：" + mission->value("mission_describe").toString().left(20));
        missions.markPaid(request.userId, batch);
    }
    return StubReply::ok(QJsonValue::Undefined, "支付成功");
}

QJsonObject StubWallet::providerOrder(const StubRequest& request)
{
    const int order = ++m_orders;
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMddHHmmss");
    if (request.api == "v3/vkt/alipay")
        return StubReply::ok(QJsonObject{{"out_trade_id", QString("%1%2").arg(stamp).arg(order, 3, 10, QChar('0'))}});
    const QString nonce = QString::fromLatin1(
        QCryptographicHash::hash((stamp + QString::number(order)).toUtf8(), QCryptographicHash::Md5).toHex().left(16));
    return {{"return_code", "SUCCESS"}, {"return_msg", "OK"},
            {"prepay_id", QString("wx%1%2").arg(stamp).arg(order, 3, 10, QChar('0'))}, {"nonce_str", nonce}};
}
