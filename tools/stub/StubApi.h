#pragma once

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <mutex>

// The sample API server's answers. Paths are below "/index.php/". Sign-in and the server time
// are computed; every other path answers from the sample file, or with a refusal.
class StubApi {
public:
    using Query = QList<QPair<QString, QString>>;

    explicit StubApi(const QString& answersFile);

    // `base` is "https://" + the Host header: the URL the client signed with.
    QJsonObject answer(const QString& base, const QString& path, const Query& query);

    static QString tokenFor(const QString& username);

private:
    QJsonObject login(const Query& query);
    QJsonObject account() const;
    // The wallet's endpoints: the account with its balance, the balance payment, the
    // provider orders. Empty for any other path.
    QJsonObject wallet(const QString& api, const Query& query);

    QJsonObject m_answers;
    std::mutex m_mutex;
    int m_uploadTokens = 0;
    int m_orders = 0;
};
