#include "StubApi.h"

#include "StubSignature.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>

namespace {

const char* const kPrefix = "/index.php/";

QString value(const StubApi::Query& query, const QString& key)
{
    for (const auto& [k, v] : query)
        if (k == key)
            return v;
    return {};
}

QJsonObject refusal(const QString& message)
{
    return {{"status", "false"}, {"msg", message}, {"is_login", 1}};
}

}  // namespace

StubApi::StubApi(const QString& answersFile)
{
    QFile file(answersFile);
    if (file.open(QIODevice::ReadOnly))
        m_answers = QJsonDocument::fromJson(file.readAll()).object();
}

QString StubApi::tokenFor(const QString& username)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((username + "@quillora-stub").toUtf8(), QCryptographicHash::Md5).toHex());
}

QJsonObject StubApi::account() const
{
    return m_answers.value("account").toObject();
}

QJsonObject StubApi::answer(const QString& base, const QString& path, const Query& query)
{
    if (!path.startsWith(kPrefix))
        return refusal("未知接口");
    const QString api = path.mid(int(strlen(kPrefix)));

    if (api == "v3/vkt/index/get_timestamp")
        return {{"status", "true"}, {"timestamp", QDateTime::currentSecsSinceEpoch()}};

    if (!StubSignature::matches(base, path, query))
        return refusal("签名错误");

    if (api == "v3/vkt/login")
        return login(query);

    const QString token = value(query, "token");
    const QString username = account().value("data").toObject().value("username").toString();
    if (token != tokenFor(username))
        return {{"status", "false"}, {"msg", "请重新登录"}, {"is_login", 0}};

    if (api == "v3/app_index/echo_qiniu_token") {
        std::lock_guard lock(m_mutex);
        return {{"status", "true"}, {"is_login", 1},
                {"uptoken", QString("stub-uptoken-%1").arg(++m_uploadTokens)}};
    }

    if (const QJsonObject computed = wallet(api, query); !computed.isEmpty())
        return computed;

    const QJsonValue scripted = m_answers.value("answers").toObject().value(api);
    if (scripted.isObject())
        return scripted.toObject();
    return refusal("未知接口");
}

QJsonObject StubApi::wallet(const QString& api, const Query& query)
{
    const QJsonObject sample = m_answers.value("wallet").toObject();
    if (api == "v3/vkt/api/user") {
        QJsonObject data = account().value("data").toObject();
        data.insert("balance", sample.value("balance"));
        data.insert("head_pic", sample.value("head_pic"));
        return {{"status", "true"}, {"msg", ""}, {"is_login", 1}, {"data", data},
                {"qiniu_url", sample.value("qiniu_url")}, {"big_endurl", sample.value("big_endurl")}};
    }
    if (api == "v3/vkt/api/balance_pay") {
        if (value(query, "batch_id").isEmpty())
            return refusal("任务不存在");
        if (value(query, "pay_password") != sample.value("pay_password").toString())
            return refusal("支付密码错误");
        return {{"status", "true"}, {"msg", "支付成功"}, {"is_login", 1}};
    }
    if (api == "v3/vkt/wx_pay" || api == "v3/vkt/alipay") {
        int order = 0;
        {
            std::lock_guard lock(m_mutex);
            order = ++m_orders;
        }
        const QString stamp = QDateTime::currentDateTime().toString("yyyyMMddHHmmss");
        if (api == "v3/vkt/alipay")
            return {{"status", "true"}, {"msg", ""}, {"is_login", 1},
                    {"data", QJsonObject{{"out_trade_id", QString("%1%2").arg(stamp).arg(order, 3, 10, QChar('0'))}}}};
        const QString nonce = QString::fromLatin1(
            QCryptographicHash::hash((stamp + QString::number(order)).toUtf8(), QCryptographicHash::Md5).toHex().left(16));
        return {{"return_code", "SUCCESS"}, {"return_msg", "OK"},
                {"prepay_id", QString("wx%1%2").arg(stamp).arg(order, 3, 10, QChar('0'))}, {"nonce_str", nonce}};
    }
    return {};
}

QJsonObject StubApi::login(const Query& query)
{
    const QJsonObject sample = account();
    const QJsonObject data = sample.value("data").toObject();
    const QString username = data.value("username").toString();
    const QString token = value(query, "token");
    const bool byToken = !token.isEmpty() && token == tokenFor(username);
    const bool byPassword = value(query, "username") == username
                            && value(query, "password") == sample.value("password").toString();
    if (!byToken && !byPassword)
        return refusal("账号或密码错误");
    return {{"status", "true"}, {"msg", "登录成功"}, {"is_login", 1},
            {"token", tokenFor(username)}, {"data", data}};
}
