#pragma once

#include "StubArea.h"
#include "StubRequest.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

class StubAccounts;
class StubMessages;
class StubMissions;
class StubWallet;

// The sample API server's answers. Paths are below "/index.php/". Every request but the server
// time must carry a valid signature; every endpoint but an area's open ones needs a session
// token. One lock serialises the requests, so the areas keep plain state.
class StubApi {
public:
    using Query = StubQuery;

    // `pictureBase` ("http://localhost:PORT/"), when given, is where the answers say pictures
    // are: the picture store the stub runs beside the API.
    explicit StubApi(const QString& answersFile, const QString& pictureBase = QString());
    ~StubApi();

    // `base` is "https://" + the Host header: the URL the client signed with. `form` holds the
    // fields of a POST body.
    QJsonObject answer(const QString& base, const QString& path, const Query& query,
                       const QString& method = QStringLiteral("GET"), const Query& form = {});

    static QString tokenFor(const QString& username);

private:
    QJsonObject m_sample;
    std::unique_ptr<StubAccounts> m_accounts;
    std::unique_ptr<StubWallet> m_wallet;
    std::unique_ptr<StubMissions> m_missions;
    std::unique_ptr<StubMessages> m_messages;
    StubWorld m_world;
    // The areas that answer endpoints, asked in order.
    std::vector<StubArea*> m_areas;
    std::vector<std::unique_ptr<StubArea>> m_ownAreas;
    std::mutex m_mutex;
    int m_uploadTokens = 0;
};
