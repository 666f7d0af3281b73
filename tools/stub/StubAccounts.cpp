/*
 * Keeps the run's enterprise accounts and sample students in memory and answers the account
 * endpoints. answer routes each request by its api path, and an empty reply tells the caller that
 * another area should answer. Sign-up is stateful: sendCode stores the fixed code under
 * "purpose:phone", checkCode marks a sign-up phone as verified, and signUp consumes both. A
 * password reset reuses the stored "forget" code. Session tokens live in the account records:
 * login issues one when the slot is empty, logout clears it, and userForToken maps a token back to
 * an account id.
 */
#include "StubAccounts.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QRegularExpression>

namespace {

struct City {
    const char* id;
    const char* name;
};
struct Province {
    const char* id;
    const char* name;
    std::initializer_list<City> cities;
};

// Region table served by regions and used by signUp to check that the chosen city belongs to the
// chosen province.
const Province kProvinces[] = {
    {"310000", "上海市", {{"310101", "黄浦区"}, {"310104", "徐汇区"}, {"310105", "长宁区"}, {"310106", "静安区"},
                          {"310115", "浦东新区"}}},
    {"110000", "北京市", {{"110101", "东城区"}, {"110102", "西城区"}, {"110105", "朝阳区"}, {"110108", "海淀区"}}},
    {"440000", "广东省", {{"440100", "广州市"}, {"440300", "深圳市"}, {"440400", "珠海市"}, {"440600", "佛山市"},
                          {"441900", "东莞市"}}},
    {"330000", "浙江省", {{"330100", "杭州市"}, {"330200", "宁波市"}, {"330300", "温州市"}, {"330600", "绍兴市"}}},
    {"510000", "四川省", {{"510100", "成都市"}, {"510700", "绵阳市"}, {"511100", "乐山市"}}},
};

// Linear search by id; unknown ids give nullptr, which callers treat as "no such province".
const Province* provinceById(const QString& id)
{
    for (const Province& province : kProvinces)
        if (id == QLatin1String(province.id))
            return &province;
    return nullptr;
}

// The anchored pattern must match the whole string: a "1" followed by exactly ten digits, eleven
// in all; spaces or a leading "+" fail.
bool looksLikePhone(const QString& phone)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("1[0-9]{10}")));
    return pattern.match(phone).hasMatch();
}

// The seed is hashed to 32 hexadecimal characters with MD5, so a username and session number
// always give the same token. Session 0 is the token tokenFor gives, and each later session
// appends "#n", so a new sign-in after sign-out gets a token different from every earlier one.
QString sessionToken(const QString& username, int session)
{
    const QString seed = session == 0 ? username + "@quillora-stub" : username + "@quillora-stub#" + QString::number(session);
    return QString::fromLatin1(QCryptographicHash::hash(seed.toUtf8(), QCryptographicHash::Md5).toHex());
}

}  // namespace

// The sample account is built from "account.data" plus "account.password". It starts with its
// first token, so it counts as signed in before any login.
StubAccounts::StubAccounts(StubWorld& world, const QJsonObject& sample)
    : StubArea(world)
{
    const QJsonObject account = sample.value("account").toObject();
    QJsonObject record = account.value("data").toObject();
    record.insert("password", account.value("password"));
    record.insert("token", tokenFor(record.value("username").toString()));
    m_accounts.append(record);
    for (const QJsonValue& student : sample.value("students").toArray())
        m_students.append(student.toObject());
}

QString StubAccounts::tokenFor(const QString& username)
{
    return sessionToken(username, 0);
}

qint64 StubAccounts::userForToken(const QString& token) const
{
    // The early return matters: signed-out accounts hold an empty token, and without it an empty
    // token would match them.
    if (token.isEmpty())
        return 0;
    for (const QJsonObject& account : m_accounts)
        if (account.value("token").toString() == token)
            return account.value("id").toInteger();
    return 0;
}

// The returned pointer points into m_accounts and must not be kept across an append to that list,
// which may move its records.
QJsonObject* StubAccounts::recordForUsername(const QString& username)
{
    for (QJsonObject& account : m_accounts)
        if (account.value("username").toString() == username)
            return &account;
    return nullptr;
}

QJsonObject* StubAccounts::recordForId(qint64 userId)
{
    for (QJsonObject& account : m_accounts)
        if (account.value("id").toInteger() == userId)
            return &account;
    return nullptr;
}

// The loop works on a copy, so removing the password and token leaves the stored record whole.
QJsonObject StubAccounts::account(qint64 userId) const
{
    for (QJsonObject account : m_accounts) {
        if (account.value("id").toInteger() == userId) {
            account.remove("password");
            account.remove("token");
            return account;
        }
    }
    return {};
}

// An unknown id is ignored; each key in changes replaces or adds a field without any check.
void StubAccounts::updateAccount(qint64 userId, const QJsonObject& changes)
{
    if (QJsonObject* account = recordForId(userId))
        for (auto it = changes.begin(); it != changes.end(); ++it)
            account->insert(it.key(), it.value());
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
    return {"v3/vkt/login",
            "v3/vkt/sigup/send_sigup_code",
            "v3/vkt/sigup/check_sigup_msg_code",
            "v3/vkt/sigup/get_province",
            "v3/vkt/sigup/sigup",
            "v3/vkt/sigup/send_forget_password_code",
            "v3/vkt/sigup/change_password"};
}

// The open endpoints come first and are answered whatever the userId. Every later branch needs a
// signed-in user, and an empty object for an unknown path lets the caller try the next area.
QJsonObject StubAccounts::answer(const StubRequest& request)
{
    const QString& api = request.api;
    if (api == "v3/vkt/login")
        return login(request);
    if (api == "v3/vkt/sigup/send_sigup_code")
        return sendCode(request, "sigup");
    if (api == "v3/vkt/sigup/send_forget_password_code")
        return sendCode(request, "forget");
    if (api == "v3/vkt/sigup/check_sigup_msg_code")
        return checkCode(request);
    if (api == "v3/vkt/sigup/get_province")
        return regions(request);
    if (api == "v3/vkt/sigup/sigup")
        return signUp(request);
    if (api == "v3/vkt/sigup/change_password")
        return resetPassword(request);
    // The rest need a signed-in account.
    if (request.userId == 0)
        return {};
    if (api == "v3/vkt/api/change_password_by_old")
        return changePassword(request);
    if (api == "v3/vkt/api/edit_info")
        return editInfo(request);
    if (api == "v3/login/logout")
        return logout(request);
    if (api == "v3/my/advice")
        return sendAdvice(request);
    return {};
}

// ---- Signing in and out

QJsonObject StubAccounts::login(const StubRequest& request)
{
    // An account matches either by a non-empty token equal to its own, or by username and password
    // together.
    const QString token = request.value("token");
    for (QJsonObject& record : m_accounts) {
        const QString username = record.value("username").toString();
        const bool byToken = !token.isEmpty() && token == record.value("token").toString();
        const bool byPassword = request.value("username") == username
                                && request.value("password") == record.value("password").toString();
        if (!byToken && !byPassword)
            continue;
        // A signed-out account gets a token of its own for the new session.
        if (record.value("token").toString().isEmpty())
            record.insert("token", sessionToken(username, ++m_sessions));
        // The reply carries the public record from account() and adds the session token next to
        // it.
        QJsonObject answer = StubReply::ok(account(record.value("id").toInteger()), "登录成功");
        answer.insert("token", record.value("token"));
        return answer;
    }
    return StubReply::refusal("账号或密码错误");
}

QJsonObject StubAccounts::logout(const StubRequest& request)
{
    // The reply is ok even when the id is unknown. Clearing the token makes userForToken stop
    // finding this account.
    if (QJsonObject* record = recordForId(request.userId))
        record->insert("token", QString());
    return StubReply::ok(QJsonValue::Undefined, "退出成功");
}

// ---- Text-message codes

QJsonObject StubAccounts::sendCode(const StubRequest& request, const QString& purpose)
{
    const QString phone = request.value("phone");
    if (!looksLikePhone(phone))
        return StubReply::refusal("手机号格式不正确");
    // The registration check decides by purpose: a sign-up code needs a new phone, and a reset
    // code needs a registered one.
    const bool registered = recordForUsername(phone) != nullptr;
    if (purpose == "sigup" && registered)
        return StubReply::refusal("该手机号已注册");
    if (purpose == "forget" && !registered)
        return StubReply::refusal("该手机号未注册");
    // A second request for the same purpose and phone replaces the stored entry, e.g. key "sigup:"
    // followed by the phone.
    m_codes.insert(purpose + ':' + phone, QString::fromLatin1(kSampleCode));
    return StubReply::ok(QJsonValue::Undefined, "验证码已发送");
}

bool StubAccounts::codeMatches(const QString& phone, const QString& purpose, const QString& code) const
{
    const auto sent = m_codes.constFind(purpose + ':' + phone);
    // An empty code never matches, and neither does a phone that was never sent a code for this
    // purpose.
    return sent != m_codes.constEnd() && !code.isEmpty() && *sent == code;
}

QJsonObject StubAccounts::checkCode(const StubRequest& request)
{
    const QString phone = request.value("phone");
    const QString type = request.value("type");
    if (type != "sigup" && type != "forget")
        return StubReply::refusal("验证类型错误");
    if (!codeMatches(phone, type, request.value("code")))
        return StubReply::refusal("验证码错误");
    // Only a sign-up check marks the phone verified. A "forget" code stays stored so that
    // resetPassword can check it again.
    if (type == "sigup")
        m_verified.insert(phone);
    return StubReply::ok(QJsonValue::Undefined, "验证成功");
}

// ---- Registration

QJsonObject StubAccounts::regions(const StubRequest& request) const
{
    QJsonArray rows;
    // Without province_id the reply lists the provinces. With an unknown id it is still ok, with
    // an empty array.
    if (!request.has("province_id")) {
        for (const Province& province : kProvinces)
            rows.append(QJsonObject{{"pr_id", province.id}, {"pr_province", province.name}});
        return StubReply::ok(rows);
    }
    if (const Province* province = provinceById(request.value("province_id")))
        for (const City& city : province->cities)
            rows.append(QJsonObject{{"ci_id", city.id}, {"ci_province", province->id}, {"ci_city", city.name}});
    return StubReply::ok(rows);
}

QJsonObject StubAccounts::signUp(const StubRequest& request)
{
    const QString phone = request.value("phone");
    const QString password = request.value("password");
    // The checks run in order: already registered, not verified, empty password, blank company,
    // and a province or city outside the table. Only the first failure is reported.
    if (recordForUsername(phone))
        return StubReply::refusal("该手机号已注册");
    if (!m_verified.contains(phone))
        return StubReply::refusal("请先验证手机号");
    if (password.isEmpty())
        return StubReply::refusal("请输入密码");
    const QString company = request.value("company_name").trimmed();
    if (company.isEmpty())
        return StubReply::refusal("请输入企业名称");
    const Province* province = provinceById(request.value("province_id"));
    QString cityName;
    if (province)
        for (const City& city : province->cities)
            if (request.value("city_id") == QLatin1String(city.id))
                cityName = city.name;
    if (!province || cityName.isEmpty())
        return StubReply::refusal("请选择省份和城市");

    // Ids count up from 2001 for accounts registered in the run. The token is empty, so the new
    // account must sign in before it can use the protected endpoints.
    QJsonObject record{{"id", m_nextId++},
                       {"username", phone},
                       {"nickname", company},
                       {"school_id", 0},
                       {"home_address", QString::fromUtf8(province->name) + cityName},
                       {"email", request.value("email")},
                       {"password", password},
                       {"token", QString()}};
    m_accounts.append(record);
    // Verification and code are consumed, so another sign-up for this phone needs a new code.
    m_verified.remove(phone);
    m_codes.remove("sigup:" + phone);
    return StubReply::ok(QJsonValue::Undefined, "注册成功");
}

// ---- Passwords

QJsonObject StubAccounts::resetPassword(const StubRequest& request)
{
    const QString phone = request.value("phone");
    QJsonObject* record = recordForUsername(phone);
    if (!record)
        return StubReply::refusal("该手机号未注册");
    if (!codeMatches(phone, "forget", request.value("code")))
        return StubReply::refusal("验证码错误");
    // Any non-empty password is accepted here; the 6 to 16 length rule applies only to
    // changePassword.
    const QString password = request.value("password");
    if (password.isEmpty())
        return StubReply::refusal("请输入密码");
    record->insert("password", password);
    // Removing the code means a second reset needs a new code.
    m_codes.remove("forget:" + phone);
    return StubReply::ok(QJsonValue::Undefined, "密码已重置");
}

QJsonObject StubAccounts::changePassword(const StubRequest& request)
{
    QJsonObject* record = recordForId(request.userId);
    if (!record)
        return StubReply::expired();
    if (request.value("old_pass") != record->value("password").toString())
        return StubReply::refusal("旧密码错误");
    const QString password = request.value("new_pass");
    // Length is counted in QString units, e.g. "abc123" (6) passes and "abc12" (5) is refused.
    if (password.size() < 6 || password.size() > 16)
        return StubReply::refusal("新密码应为6至16位");
    record->insert("password", password);
    return StubReply::ok(QJsonValue::Undefined, "密码修改成功");
}

// ---- The profile and feedback

QJsonObject StubAccounts::editInfo(const StubRequest& request)
{
    const QString type = request.value("type");
    const QString data = request.value("data");
    // Only "pic" and "nickname" are accepted. The nickname is checked trimmed but stored as sent.
    if (type == "pic") {
        if (data.isEmpty())
            return StubReply::refusal("头像上传失败");
        updateAccount(request.userId, {{"head_pic", data}});
        return StubReply::ok(QJsonValue::Undefined, "头像修改成功");
    }
    if (type == "nickname") {
        if (data.trimmed().isEmpty())
            return StubReply::refusal("企业名称不能为空");
        updateAccount(request.userId, {{"nickname", data}});
        return StubReply::ok(QJsonValue::Undefined, "修改成功");
    }
    return StubReply::refusal("未知的修改类型");
}

QJsonObject StubAccounts::sendAdvice(const StubRequest& request)
{
    // Advice is kept even when it is empty.
    m_advice.append(request.value("advice"));
    return StubReply::ok(QJsonValue::Undefined, "感谢您的反馈，我们会尽快处理");
}

QByteArray StubAccounts::agreementPage()
{
    // Static HTML served as the user agreement page.
    return QByteArrayLiteral(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Quillora用户协议</title></head>\n<body>\n"
        "<h3>Quillora用户协议</h3>\n"
        "<p>欢迎使用Quillora企业版。企业在本平台发布任务前，请仔细阅读本协议。</p>\n"
        "<p>一、企业应保证所提交的企业名称、联系方式等信息真实有效，并对账号下的一切行为负责。</p>\n"
        "<p>二、企业发布的任务应合法合规，任务描述、报酬与名额应清楚明确，不得发布虚假或违法信息。</p>\n"
        "<p>三、任务报酬在发布时预付至平台，任务完成并经企业确认后支付给接单学生，未使用部分退回企业钱包。</p>\n"
        "<p>四、平台有权对违反本协议的任务进行下架处理，情节严重的将冻结账号。</p>\n"
        "<p>五、本协议的解释权归Quillora所有。如有疑问，请通过“意见反馈”联系我们。</p>\n"
        "</body></html>\n");
}
