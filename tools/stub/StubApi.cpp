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

    const QJsonValue scripted = m_answers.value("answers").toObject().value(api);
    if (scripted.isObject())
        return scripted.toObject();
    return refusal("未知接口");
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
