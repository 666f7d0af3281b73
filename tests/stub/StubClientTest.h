#pragma once

#include "platform/net/HttpClient.h"
#include "shell/ApiRequest.h"
#include "support/AppTest.h"
#include "support/LocalStub.h"
#include "support/TestCertificates.h"

#include <QJsonObject>
#include <QVariantMap>

#include <memory>
#include <optional>

// The local stub that scripts/run starts, on free ports, with the client's own request code
// pointed at it.
class StubClientTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        servers = startLocalStub(tempPath("stub"));
        ASSERT_TRUE(servers);
        const QString bundle = tempPath("ca.pem");
        ASSERT_TRUE(TestCertificates::writeCaBundle(bundle));
        settings().setValue("api/default_base_url", QString("https://localhost:%1/index.php/").arg(servers->apiPort()));
        settings().setValue("pictures/upload_url", QString("http://localhost:%1/upload").arg(servers->storePort()));
        environment().http = std::make_shared<HttpClient>(HttpClient::Options{"localhost", bundle});
    }
    void TearDown() override
    {
        environment().http.reset();
        drain();
        servers->stop();
        AppTest::TearDown();
    }

    QJsonObject signIn(const QString& username, const QString& password)
    {
        std::optional<QJsonObject> answer;
        ApiRequest::get(ApiRequest::baseUrl(), "v3/vkt/login", {{"username", username}, {"password", password}},
                        [&](const QJsonObject& a) { answer = a; }, [&](const HttpError&) { answer = QJsonObject(); });
        EXPECT_TRUE(waitFor([&] { return answer.has_value(); }));
        return answer.value_or(QJsonObject());
    }

    // One signed GET with the session token, as the screens send it.
    QJsonObject request(const QString& api, QVariantMap params = {})
    {
        params.insert(ApiRequest::sessionParams());
        std::optional<QJsonObject> answer;
        ApiRequest::get(ApiRequest::baseUrl(), api, params, [&](const QJsonObject& a) { answer = a; },
                        [&](const HttpError&) { answer = QJsonObject(); });
        EXPECT_TRUE(waitFor([&] { return answer.has_value(); }));
        return answer.value_or(QJsonObject());
    }

    std::unique_ptr<StubServers> servers;
};
