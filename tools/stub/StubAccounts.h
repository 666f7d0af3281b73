#pragma once

#include "StubArea.h"

#include <QJsonObject>
#include <QList>

// The enterprise accounts of the run (the sample one from the answers file, then every account
// registered in the run) and the students who take missions and chat. Sign-in by password or by
// session token; a token is fixed per phone number.
class StubAccounts : public StubArea {
public:
    StubAccounts(StubWorld& world, const QJsonObject& sample);

    QJsonObject answer(const StubRequest& request) override;
    QStringList openEndpoints() const override;

    static QString tokenFor(const QString& username);
    // The account whose token this is; 0 for none.
    qint64 userForToken(const QString& token) const;

    // An account's record ("id", "username", "nickname", "school_id", "home_address",
    // "head_pic"; never the password); empty when unknown.
    QJsonObject account(qint64 userId) const;
    void updateAccount(qint64 userId, const QJsonObject& changes);

    // The students of the sample: "id", "nickname", "real_name", "head_pic", "sex", "age",
    // "school", "phone"… as the sample file gives them.
    const QList<QJsonObject>& students() const { return m_students; }
    QJsonObject student(qint64 userId) const;

private:
    QJsonObject login(const StubRequest& request) const;

    QList<QJsonObject> m_accounts;  // with "password"
    QList<QJsonObject> m_students;
};
