/*
 * Looks up a request's parameters by key, the query first and then the form, and builds the three
 * JSON envelopes that the areas answer with.
 */
#include "StubRequest.h"

namespace {
// Returns a pointer to the first pair with the key, so a repeated key yields its first value, and
// null tells an absent key apart from an empty value.
const QString* find(const StubQuery& pairs, const QString& key)
{
    for (const auto& pair : pairs)
        if (pair.first == key)
            return &pair.second;
    return nullptr;
}
}  // namespace

QString StubRequest::value(const QString& key) const
{
    if (const QString* v = find(query, key))
        return *v;
    if (const QString* v = find(form, key))
        return *v;
    return QString();
}

bool StubRequest::has(const QString& key) const
{
    return find(query, key) || find(form, key);
}

namespace StubReply {

QJsonObject ok(const QJsonValue& data, const QString& message)
{
    QJsonObject answer{{"status", "true"}, {"msg", message}, {"is_login", 1}};
    if (!data.isUndefined())
        answer.insert("data", data);
    return answer;
}

QJsonObject refusal(const QString& message)
{
    return {{"status", "false"}, {"msg", message}, {"is_login", 1}};
}

QJsonObject expired()
{
    return {{"status", "false"}, {"msg", "请重新登录"}, {"is_login", 0}};
}

}  // namespace StubReply
