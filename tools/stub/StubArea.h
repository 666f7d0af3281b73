#pragma once

#include "StubRequest.h"

#include <QJsonObject>
#include <QStringList>

class StubAccounts;
class StubMessages;
class StubMissions;
class StubWallet;

// The stub's areas, so that one area's action shows in another's answers (a balance payment
// moves a mission on, a registered account can sign in…). Every call runs under the API's one
// lock.
struct StubWorld {
    StubAccounts* accounts = nullptr;
    StubWallet* wallet = nullptr;
    StubMissions* missions = nullptr;
    StubMessages* messages = nullptr;
};

// One area of the API: the endpoints it answers, from the state it keeps for the run.
class StubArea {
public:
    explicit StubArea(StubWorld& world) : m_world(world) {}
    virtual ~StubArea() = default;

    // The answer to a request for one of this area's endpoints; an empty object for any other
    // path. Requests without a valid token reach an area only for its open endpoints.
    virtual QJsonObject answer(const StubRequest& request) = 0;
    // Endpoints answered without a session token (sign-up, password reset…).
    virtual QStringList openEndpoints() const { return {}; }

protected:
    StubWorld& world() const { return m_world; }

private:
    StubWorld& m_world;
};
