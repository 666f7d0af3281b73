#pragma once

#include "support/AppTest.h"
#include "support/FakeApiServer.h"
#include "support/RequestLog.h"

#include <memory>

// AppTest with a running FakeApiServer and the application's HTTP client trusting its CA.
// The default base URL is the server's "https://localhost:PORT/index.php/". The client reports
// to requestLog() every request it is asked for: check "nothing was sent" there, where requests
// start, not at the server, which records them only once they have travelled.
class ApiTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The certificate the server presents; "localhost" unless a test needs another name.
    virtual TestCertificates::Identity serverIdentity() const { return TestCertificates::localhost(); }

    FakeApiServer& server() { return *m_server; }
    const RequestLog& requestLog() const { return *m_requestLog; }
    // Replaces the application's HTTP client with one that checks certificates against
    // `apiHost`, still trusting the test CA and reporting to requestLog().
    void useHttpClient(const QString& apiHost);
    // "https://localhost:PORT/index.php/"
    QString baseUrl() const;
    // The same base with the host replaced by 127.0.0.1, as start-up stores it under "IP".
    QString addressBaseUrl() const;
    // The path a request for `apiPath` ("v3/vkt/login") reaches on the server.
    static QString path(const QString& apiPath) { return "/index.php/" + apiPath; }

private:
    std::unique_ptr<FakeApiServer> m_server;
    std::shared_ptr<RequestLog> m_requestLog = std::make_shared<RequestLog>();
};
