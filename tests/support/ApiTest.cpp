/*
 * Each test starts its own fake server, writes the test CA bundle into the temporary directory,
 * points the default base URL and CA setting at them, and installs a tracing HTTP client.
 * Tear-down undoes these steps in reverse.
 */
#include "support/ApiTest.h"

#include "platform/net/HttpClient.h"

void ApiTest::SetUp()
{
    AppTest::SetUp();
    m_server = std::make_unique<FakeApiServer>(serverIdentity());
    ASSERT_TRUE(m_server->start());
    const QString bundle = tempPath("ca.pem");
    ASSERT_TRUE(TestCertificates::writeCaBundle(bundle));
    settings().setValue("api/default_base_url", baseUrl());
    settings().setValue("api/ca_bundle", bundle);
    // The client checks certificates against the "api/host" setting, which is "localhost" unless a
    // test overrides initialSettings().
    useHttpClient(settings().string("api/host"));
}

void ApiTest::useHttpClient(const QString& apiHost)
{
    HttpClient::Options options{apiHost, settings().string("api/ca_bundle")};
    options.trace = m_requestLog->hook();
    environment().http = std::make_shared<HttpClient>(std::move(options));
}

void ApiTest::TearDown()
{
    // The client goes first, so that its connections close before the server waits for them.
    environment().http.reset();
    drain();
    m_server->stop();
    AppTest::TearDown();
}

QString ApiTest::baseUrl() const
{
    return m_server->url("/index.php/");
}

QString ApiTest::addressBaseUrl() const
{
    return m_server->addressUrl("/index.php/");
}
