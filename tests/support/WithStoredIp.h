#pragma once

#include "platform/core/UserDefaults.h"
#include "support/FakeApiServer.h"

#include <memory>

// Adds to a fixture with a fake API server what start-up leaves on the phone: a base URL stored
// under "IP" that is not the configured default base URL. Requests on "IP" reach server(), as
// before; the few that must go to the configured absolute base reach defaultServer(), a second
// fake server. A request sent to the wrong base finds nothing scripted where it lands.
template <class Base>
class WithStoredIp : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        m_defaultServer = std::make_unique<FakeApiServer>(this->serverIdentity());
        ASSERT_TRUE(m_defaultServer->start());
        this->settings().setValue("api/default_base_url", defaultBaseUrl());
        env::defaults().set("IP", this->baseUrl());
    }

    void TearDown() override
    {
        // The client goes first, so that its connections close before the server waits for them.
        this->environment().http.reset();
        this->drain();
        if (m_defaultServer)
            m_defaultServer->stop();
        Base::TearDown();
    }

    // The server behind the configured default base URL.
    FakeApiServer& defaultServer() { return *m_defaultServer; }
    // "https://localhost:PORT/index.php/" of defaultServer(); baseUrl() is the one under "IP".
    QString defaultBaseUrl() const { return m_defaultServer->url("/index.php/"); }

private:
    std::unique_ptr<FakeApiServer> m_defaultServer;
};
