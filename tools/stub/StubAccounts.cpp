#include "StubAccounts.h"

#include <QCryptographicHash>
#include <QJsonArray>

StubAccounts::StubAccounts(StubWorld& world, const QJsonObject& sample)
    : StubArea(world)
{
    const QJsonObject account = sample.value("account").toObject();
    QJsonObject record = account.value("data").toObject();
    record.insert("password", account.value("password"));
    m_accounts.append(record);
    for (const QJsonValue& student : sample.value("students").toArray())
        m_students.append(student.toObject());
}

QString StubAccounts::tokenFor(const QString& username)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((username + "@quillora-stub").toUtf8(), QCryptographicHash::Md5).toHex());
}

qint64 StubAccounts::userForToken(const QString& token) const
{
    if (token.isEmpty())
        return 0;
    for (const QJsonObject& account : m_accounts)
        if (tokenFor(account.value("username").toString()) == token)
            return account.value("id").toInteger();
    return 0;
}

QJsonObject StubAccounts::account(qint64 userId) const
{
    for (QJsonObject account : m_accounts) {
        if (account.value("id").toInteger() == userId) {
            account.remove("password");
            return account;
        }
    }
    return {};
}

void StubAccounts::updateAccount(qint64 userId, const QJsonObject& changes)
{
    for (QJsonObject& account : m_accounts) {
        if (account.value("id").toInteger() != userId)
            continue;
        for (auto it = changes.begin(); it != changes.end(); ++it)
            account.insert(it.key(), it.value());
    }
}

QJsonObject StubAccounts::student(qint64 userId) const
{
    for (const QJsonObject& student : m_students)
        if (student.value("id").toInteger() == userId)
            return student;
    return {};
}

QStringList StubAccounts::openEndpoints() const
{
    return {"v3/vkt/login"};
}

QJsonObject StubAccounts::answer(const StubRequest& request)
{
    if (request.api == "v3/vkt/login")
        return login(request);
    return {};
}

QJsonObject StubAccounts::login(const StubRequest& request) const
{
    const QString token = request.value("token");
    for (const QJsonObject& record : m_accounts) {
        const QString username = record.value("username").toString();
        const bool byToken = !token.isEmpty() && token == tokenFor(username);
        const bool byPassword = request.value("username") == username
                                && request.value("password") == record.value("password").toString();
        if (!byToken && !byPassword)
            continue;
        QJsonObject answer = StubReply::ok(account(record.value("id").toInteger()), "登录成功");
        answer.insert("token", tokenFor(username));
        return answer;
    }
    return StubReply::refusal("账号或密码错误");
}
