#include "HttpTestFixture.h"

#include <QFile>

namespace {

using HttpClientTlsTest = HttpTestFixture;

struct TlsCase {
    const char* name;
    const TestCertificates::Identity& serverCertificate;
    bool addressUrl;   // https://127.0.0.1:port/ instead of https://localhost:port/
    QString apiHost;
    bool passes;
    QString serverName = {};  // the name asked for in the handshake (SNI), when it passes
};

TEST_F(HttpClientTlsTest, CertificateIsCheckedAgainstTheApiHostAlsoForAddressUrls)
{
    const auto& localhost = TestCertificates::localhost();
    const auto& otherName = TestCertificates::leaf("other.example");
    const auto& untrusted = TestCertificates::leaf("localhost", false);
    const TlsCase cases[] = {
        {"address, localhost certificate", localhost, true, "localhost", true, "localhost"},
        {"name, localhost certificate", localhost, false, "localhost", true, "localhost"},
        // An address is no name to ask for: the handshake asks for the API host's.
        {"address, certificate for the API host", otherName, true, "other.example", true, "other.example"},
        {"address, certificate for another name", otherName, true, "localhost", false},
        {"name, certificate for another name", otherName, false, "localhost", false},
        {"address, untrusted issuer", untrusted, true, "localhost", false},
        {"name, untrusted issuer", untrusted, false, "localhost", false},
        // The address is checked against the API host, not against the certificate's name.
        {"address, other API host", localhost, true, "other.example", false},
    };

    for (const TlsCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeApiServer server(c.serverCertificate);
        ASSERT_TRUE(server.start());
        server.setRejectBadSignatures(false);  // plain requests, no signature
        server.answerJson("/index.php/Home/Index/ping", {{"code", 1}});
        setClient(std::make_shared<HttpClient>(HttpClient::Options{c.apiHost, bundlePath()}));

        const QString path = "/index.php/Home/Index/ping?token=secret";
        const HttpResult result = get(c.addressUrl ? server.addressUrl(path) : server.url(path));

        EXPECT_EQ(result.isSuccessStatus(), c.passes) << result.errorText.toStdString();
        EXPECT_EQ(result.transportError, !c.passes);
        // A refused certificate means no request was ever sent.
        EXPECT_EQ(server.requestCount(), c.passes ? 1 : 0);
        if (c.passes) {
            ASSERT_TRUE(server.lastRequest().has_value());
            EXPECT_EQ(server.lastRequest()->serverName, c.serverName);
        }
        if (!c.passes) {
            EXPECT_TRUE(result.errorText.startsWith("TLS")) << result.errorText.toStdString();
            expectNoUrlIn(result.errorText, server.port());
            EXPECT_FALSE(result.errorText.contains("secret"));
        }
        setClient(nullptr);
    }
}

TEST_F(HttpClientTlsTest, OnlyTheBundleMakesTheTestCaTrusted)
{
    FakeApiServer server;
    ASSERT_TRUE(server.start());
    server.setRejectBadSignatures(false);  // plain requests, no signature
    server.answerJson("/ping", {{"code", 1}});

    // Without a bundle the system roots alone cannot vouch for the test CA.
    setClient(std::make_shared<HttpClient>(HttpClient::Options{"localhost", QString()}));
    EXPECT_TRUE(get(server.addressUrl("/ping")).transportError);

    // A bundle of several certificates: every one of them is trusted.
    const QString several = tempPath("several.pem");
    QFile file(several);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(TestCertificates::untrustedCa().certificatePem);
    file.write(TestCertificates::testCa().certificatePem);
    file.close();
    setClient(std::make_shared<HttpClient>(HttpClient::Options{"localhost", several}));
    EXPECT_TRUE(get(server.addressUrl("/ping")).isSuccessStatus());
}

}  // namespace
