#pragma once

#include "platform/core/UserDefaults.h"
#include "support/FakeApiServer.h"

#include <QString>

// Answers that arrive after newer ones, in an order the test sets and no clock. While the
// stored base URL ("IP") points to this second server, requests go to it and wait there for
// their answers; home() points the base URL back to the test's own server, whose answers come
// at once, and release() then lets the older answers arrive last.
class LateServer {
public:
    // `homeBase` is the test's own base URL.
    LateServer(UserDefaults& defaults, QString homeBase)
        : m_defaults(defaults)
        , m_homeBase(std::move(homeBase))
    {
    }
    ~LateServer() { m_server.stop(); }

    LateServer(const LateServer&) = delete;
    LateServer& operator=(const LateServer&) = delete;

    // Starts the server with `response` held back for the API path, and sends the requests made
    // from now on to it.
    bool start(const QString& apiPath, const FakeResponse& response)
    {
        if (!m_server.start())
            return false;
        m_path = QStringLiteral("/index.php/") + apiPath;
        m_server.answer(m_path, response);
        m_server.hold(m_path);
        m_defaults.set(QStringLiteral("IP"), m_server.url(QStringLiteral("/index.php/")));
        return true;
    }
    // Requests that have reached this server and wait for their answers.
    int waiting() const { return m_server.heldAnswers(m_path); }
    // Requests made from now on go to the test's own server.
    void home() { m_defaults.set(QStringLiteral("IP"), m_homeBase); }
    // The held answers go out.
    void release() { m_server.release(m_path); }

    FakeApiServer& server() { return m_server; }

private:
    UserDefaults& m_defaults;
    QString m_homeBase;
    QString m_path;
    FakeApiServer m_server;
};
