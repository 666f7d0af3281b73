#pragma once

#include "StubArea.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>

// The enterprise accounts of the run (the sample one from the answers file, then every account
// registered in the run) and the students who take missions and chat. Sign-in by password or by
// session token; registration with a text-message code (always "1234" here), the provinces and
// cities it chooses from, the reset and the change of the login password, the profile changes,
// feedback and sign-out. An account's session token holds until it signs out; the next sign-in
// then issues a new one.
class StubAccounts : public StubArea {
public:
    // The code every text message of the stub carries.
    static constexpr const char* kSampleCode = "1234";

    StubAccounts(StubWorld& world, const QJsonObject& sample);

    QJsonObject answer(const StubRequest& request) override;
    QStringList openEndpoints() const override;

    // The first session token of an account (until its first sign-out).
    static QString tokenFor(const QString& username);
    // The account whose token this is; 0 for none.
    qint64 userForToken(const QString& token) const;

    // An account's record ("id", "username", "nickname", "school_id", "home_address",
    // "head_pic" once set; never the password nor the token); empty when unknown.
    QJsonObject account(qint64 userId) const;
    void updateAccount(qint64 userId, const QJsonObject& changes);

    // The students of the sample: "id", "nickname", "real_name", "head_pic", "sex", "age",
    // "school", "phone"… as the sample file gives them.
    const QList<QJsonObject>& students() const { return m_students; }
    QJsonObject student(qint64 userId) const;

    // The feedback sent in the run, oldest first.
    const QStringList& advice() const { return m_advice; }

    // The user agreement page ("v3/vkt/index/user_view"), HTML.
    static QByteArray agreementPage();

private:
    QJsonObject* recordForUsername(const QString& username);
    QJsonObject* recordForId(qint64 userId);
    QJsonObject login(const StubRequest& request);
    QJsonObject sendCode(const StubRequest& request, const QString& purpose);
    QJsonObject checkCode(const StubRequest& request);
    QJsonObject regions(const StubRequest& request) const;
    QJsonObject signUp(const StubRequest& request);
    QJsonObject resetPassword(const StubRequest& request);
    QJsonObject changePassword(const StubRequest& request);
    QJsonObject editInfo(const StubRequest& request);
    QJsonObject logout(const StubRequest& request);
    QJsonObject sendAdvice(const StubRequest& request);
    // Whether `code` is the code sent to `phone` for `purpose` ("sigup", "forget").
    bool codeMatches(const QString& phone, const QString& purpose, const QString& code) const;

    QList<QJsonObject> m_accounts;  // with "password" and "token" ("" once signed out)
    QList<QJsonObject> m_students;
    // Codes sent, by purpose and phone number.
    QHash<QString, QString> m_codes;
    // Phone numbers whose sign-up code the server has accepted.
    QSet<QString> m_verified;
    QStringList m_advice;
    qint64 m_nextId = 2001;
    int m_sessions = 0;
};
