#pragma once

#include "StubApi.h"
#include "platform/core/Environment.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "shell/ApiRequest.h"
#include "support/LocalStub.h"
#include "support/TestCertificates.h"

#include <QJsonObject>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// Adds to a fixture the local stub that scripts/run starts, on free ports, with the client's API
// requests and picture uploads pointed at it. For binaries that link the shell and stub_servers.
template <class Base>
class WithLocalStub : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        m_stub = startLocalStub(this->tempPath("stub"));
        ASSERT_TRUE(m_stub);
        this->settings().setValue("api/default_base_url",
                                  QString("https://localhost:%1/index.php/").arg(m_stub->apiPort()));
        this->settings().setValue("pictures/upload_url", QString("http://localhost:%1/upload").arg(m_stub->storePort()));
    }

    void TearDown() override
    {
        if (m_ownHttpClient) {
            this->environment().http.reset();
            this->drain();
        }
        Base::TearDown();
        if (m_stub)
            m_stub->stop();
    }

    // For fixtures without an HTTP client of their own: one that trusts the test CA, which
    // signed the stub's certificate for "localhost".
    void useOwnHttpClient()
    {
        const QString bundle = this->tempPath("ca.pem");
        ASSERT_TRUE(TestCertificates::writeCaBundle(bundle));
        this->environment().http = std::make_shared<HttpClient>(HttpClient::Options{"localhost", bundle});
        m_ownHttpClient = true;
    }

    StubServers& stub() { return *m_stub; }

    // The session of the stub's sample account (13800000000 / 123456), as after its sign-in.
    static void useSampleAccount() { env::defaults().set("KTOKEN", StubApi::tokenFor("13800000000")); }

    // One signed GET, as the screens send it, with the stored session token when `signedIn`;
    // an empty answer when the request fails.
    QJsonObject request(const QString& api, QVariantMap params = {}, bool signedIn = true)
    {
        if (signedIn)
            params.insert(ApiRequest::sessionParams());
        std::optional<QJsonObject> answer;
        ApiRequest::get(ApiRequest::baseUrl(), api, params, [&](const QJsonObject& a) { answer = a; },
                        [&](const HttpError&) { answer = QJsonObject(); });
        EXPECT_TRUE(this->waitFor([&] { return answer.has_value(); }, 10000));
        return answer.value_or(QJsonObject());
    }

private:
    std::unique_ptr<StubServers> m_stub;
    bool m_ownHttpClient = false;
};
