#pragma once

#include "platform/net/HttpClient.h"
#include "shell/ApiRequest.h"
#include "support/AppTest.h"
#include "support/TestCertificates.h"
#include "support/WithLocalStub.h"

#include <QJsonObject>
#include <QVariantMap>

#include <memory>
#include <optional>

// The local stub that scripts/run starts, on free ports, with the client's own request code
// pointed at it.
class StubClientTest : public WithLocalStub<AppTest> {
protected:
    void SetUp() override
    {
        WithLocalStub<AppTest>::SetUp();
        const QString bundle = tempPath("ca.pem");
        ASSERT_TRUE(TestCertificates::writeCaBundle(bundle));
        environment().http = std::make_shared<HttpClient>(HttpClient::Options{"localhost", bundle});
    }
    void TearDown() override
    {
        environment().http.reset();
        drain();
        WithLocalStub<AppTest>::TearDown();
    }

    QJsonObject signIn(const QString& username, const QString& password)
    {
        std::optional<QJsonObject> answer;
        ApiRequest::get(ApiRequest::baseUrl(), "v3/vkt/login", {{"username", username}, {"password", password}},
                        [&](const QJsonObject& a) { answer = a; }, [&](const HttpError&) { answer = QJsonObject(); });
        EXPECT_TRUE(waitFor([&] { return answer.has_value(); }));
        return answer.value_or(QJsonObject());
    }
};
