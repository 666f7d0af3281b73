/*
 * Builds the stub's areas from the answers file and routes each request through them. A request
 * outside "/index.php/" is refused. The server time is answered before any signature check, and
 * every other request must match its signature. The rest runs under one mutex: the token is mapped
 * to a user id, areas are asked in order until one gives a non-empty answer, and then come upload
 * tokens, then scripted answers from the file, and then a refusal.
 */
#include "StubApi.h"

#include "StubAccounts.h"
#include "StubChat.h"
#include "StubMessages.h"
#include "StubMissionDetail.h"
#include "StubMissionLists.h"
#include "StubMissions.h"
#include "StubPartners.h"
#include "StubPublishing.h"
#include "StubSignature.h"
#include "StubWallet.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>

namespace {
const char* const kPrefix = "/index.php/";
}  // namespace

StubApi::StubApi(const QString& answersFile, const QString& pictureBase)
{
    QFile file(answersFile);
    // An unreadable or missing file leaves m_sample empty, so only built-in behaviour remains.
    if (file.open(QIODevice::ReadOnly))
        m_sample = QJsonDocument::fromJson(file.readAll()).object();
    if (!pictureBase.isEmpty()) {
        QJsonObject wallet = m_sample.value("wallet").toObject();
        // When pictureBase is given, it replaces the wallet's "qiniu_url" in the sample, which
        // then goes to the wallet area.
        wallet.insert("qiniu_url", pictureBase);
        m_sample.insert("wallet", wallet);
    }

    // The accounts and wallet areas take a reference to m_world while it is still empty. It is
    // filled in below, before any request can arrive.
    m_accounts = std::make_unique<StubAccounts>(m_world, m_sample);
    m_wallet = std::make_unique<StubWallet>(m_world, m_sample);
    const qint64 sampleOwner = m_sample.value("account").toObject().value("data").toObject().value("id").toInteger();
    m_missions = std::make_unique<StubMissions>(m_accounts->students(), sampleOwner);
    m_messages = std::make_unique<StubMessages>(m_accounts->students(), sampleOwner, QDateTime::currentSecsSinceEpoch());
    m_world = {m_accounts.get(), m_wallet.get(), m_missions.get(), m_messages.get()};

    // Order matters, because the first area to return a non-empty answer wins.
    m_areas = {m_accounts.get(), m_wallet.get()};
    // Areas of their own, one line each: m_ownAreas.push_back(std::make_unique<StubX>(m_world));
    m_ownAreas.push_back(std::make_unique<StubMissionLists>(m_world, m_sample));
    m_ownAreas.push_back(std::make_unique<StubMissionDetail>(m_world, m_sample));
    m_ownAreas.push_back(std::make_unique<StubPartners>(m_world));
    m_ownAreas.push_back(std::make_unique<StubPublishing>(m_world));
    m_ownAreas.push_back(std::make_unique<StubChat>(m_world));
    for (const auto& area : m_ownAreas)
        m_areas.push_back(area.get());
}

StubApi::~StubApi() = default;

QString StubApi::tokenFor(const QString& username)
{
    return StubAccounts::tokenFor(username);
}

QJsonObject StubApi::answer(const QString& base, const QString& path, const Query& query, const QString& method,
                            const Query& form)
{
    if (!path.startsWith(kPrefix))
        return StubReply::refusal("未知接口");
    // api is the path after the prefix, e.g. "/index.php/v3/vkt/login" gives "v3/vkt/login".
    // userId starts at 0 until the token is resolved.
    StubRequest request{base, path.mid(int(strlen(kPrefix))), method, query, form, 0};

    // Answered before the signature check, without the lock.
    if (request.api == "v3/vkt/index/get_timestamp")
        return {{"status", "true"}, {"timestamp", QDateTime::currentSecsSinceEpoch()}};

    if (!StubSignature::matches(base, path, query))
        return StubReply::refusal("签名错误");

    std::lock_guard lock(m_mutex);
    request.userId = m_accounts->userForToken(request.value("token"));
    for (StubArea* area : m_areas) {
        // Without a valid token, an area is asked only for its open endpoints.
        if (request.userId == 0 && !area->openEndpoints().contains(request.api))
            continue;
        if (QJsonObject answer = area->answer(request); !answer.isEmpty())
            return answer;
    }
    if (request.userId == 0)
        return StubReply::expired();

    // Each upload token carries a counter, so no two are the same in a run.
    if (request.api == "v3/app_index/echo_qiniu_token")
        return {{"status", "true"}, {"is_login", 1}, {"uptoken", QString("stub-uptoken-%1").arg(++m_uploadTokens)}};

    // Scripted answers are looked up by api under the file's "answers" object and used only when
    // the value is an object.
    const QJsonValue scripted = m_sample.value("answers").toObject().value(request.api);
    if (scripted.isObject())
        return scripted.toObject();
    return StubReply::refusal("未知接口");
}
