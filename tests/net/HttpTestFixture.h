#pragma once

#include "platform/net/HttpClient.h"
#include "support/AppTest.h"
#include "support/FakeApiServer.h"
#include "support/TestCertificates.h"

#include <memory>
#include <optional>

// A client that trusts the test CA, and helpers that run one request to its end.
class HttpTestFixture : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_bundlePath = tempPath("test-ca.pem");
        ASSERT_TRUE(TestCertificates::writeCaBundle(m_bundlePath));
    }

    void TearDown() override
    {
        // The client goes first, so that its idle connections are closed before a server stops.
        m_client.reset();
        AppTest::TearDown();
    }

    QString bundlePath() const { return m_bundlePath; }

    HttpClient& client()
    {
        if (!m_client)
            m_client = std::make_shared<HttpClient>(HttpClient::Options{"localhost", m_bundlePath});
        return *m_client;
    }
    void setClient(std::shared_ptr<HttpClient> client) { m_client = std::move(client); }
    std::shared_ptr<HttpClient> sharedClient() { client(); return m_client; }

    using Start = std::function<void(HttpClient&, HttpClient::ResultHandler)>;

    // Starts a request and waits for its result; a missing result fails the test.
    HttpResult run(const Start& start)
    {
        auto got = std::make_shared<std::optional<HttpResult>>();
        start(client(), [got](const HttpResult& result) { *got = result; });
        EXPECT_TRUE(waitFor([&] { return got->has_value(); }, 15000)) << "no result arrived";
        return got->value_or(HttpResult{});
    }

    HttpResult get(const QString& url)
    {
        return run([&](HttpClient& http, HttpClient::ResultHandler done) { http.get(url, std::move(done)); });
    }

private:
    QString m_bundlePath;
    std::shared_ptr<HttpClient> m_client;
};

// The fixture with a running FakeApiServer for plain, unsigned requests.
class ServedHttpTest : public HttpTestFixture {
protected:
    void SetUp() override
    {
        HttpTestFixture::SetUp();
        ASSERT_TRUE(server.start());
        server.setRejectBadSignatures(false);  // plain requests, no signature
    }
    void TearDown() override
    {
        HttpTestFixture::TearDown();
        server.stop();
    }

    FakeApiServer server;
};

// The reasons the client gives must not quote where the request went.
inline void expectNoUrlIn(const QString& text, int port)
{
    EXPECT_FALSE(text.contains("127.0.0.1")) << text.toStdString();
    EXPECT_FALSE(text.contains("localhost")) << text.toStdString();
    EXPECT_FALSE(text.contains(QString::number(port))) << text.toStdString();
    EXPECT_FALSE(text.contains("https")) << text.toStdString();
}
