#include "StubServers.h"

#include "StubAccounts.h"
#include "StubApi.h"
#include "StubDns.h"
#include "StubHostile.h"
#include "StubStore.h"

#include <QJsonDocument>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>

namespace {

// The pairs of the URL's own query. httplib also puts the fields of a url-encoded POST body
// among the parameters; the signature covers the URL only, so those are kept apart.
StubApi::Query queryOf(const httplib::Request& request)
{
    StubApi::Query query;
    const std::string& target = request.target;
    const auto question = target.find('?');
    if (question == std::string::npos)
        return query;
    httplib::Params params;
    httplib::detail::parse_query_text(target.substr(question + 1), params);
    for (const auto& [key, value] : params)
        query.append({QString::fromStdString(key), QString::fromStdString(value)});
    return query;
}

StubApi::Query formOf(const httplib::Request& request)
{
    StubApi::Query form;
    if (request.method != "POST")
        return form;
    if (request.is_multipart_form_data()) {
        for (const auto& [name, file] : request.files)
            if (file.filename.empty())
                form.append({QString::fromStdString(name), QString::fromStdString(file.content)});
        return form;
    }
    httplib::Params params;
    httplib::detail::parse_query_text(request.body, params);
    for (const auto& [key, value] : params)
        form.append({QString::fromStdString(key), QString::fromStdString(value)});
    return form;
}

// Sends an answer: after its delay, its status and body, or a connection that closes before or in
// the middle of the body it announced.
void send(httplib::Response& response, const StubHostile::Answer& answer)
{
    if (answer.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
    response.status = answer.status;
    const std::string body = answer.body.toStdString();
    if (answer.drop == StubHostile::Answer::Drop::None) {
        response.set_content(body, answer.contentType.toStdString());
        return;
    }
    const size_t sent = answer.drop == StubHostile::Answer::Drop::InBody ? body.size() / 2 : 0;
    response.set_content_provider(std::max<size_t>(body.size(), 1), answer.contentType.toStdString(),
                                  [body, sent](size_t offset, size_t, httplib::DataSink& sink) {
                                      if (offset >= sent)
                                          return false;
                                      sink.write(body.data() + offset, sent - offset);
                                      return true;
                                  });
}

QString requestName(const httplib::Request& request)
{
    return QString::fromStdString(request.method + ' ' + request.path);
}

template <typename Server>
int bind(Server& server, int port)
{
    // SO_REUSEADDR alone: a port that the last run left in TIME_WAIT binds again, one that a
    // running stub listens on does not (httplib's default, SO_REUSEPORT, would let a second stub
    // share the port with the first and take half of its connections).
    server.set_socket_options([](socket_t socket) {
        int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    if (port == 0)
        return server.bind_to_any_port("127.0.0.1");
    return server.bind_to_port("127.0.0.1", port) ? port : -1;
}

template <typename Server>
bool waitUntilListening(Server& server)
{
    // stop() does nothing to a server that is not listening yet.
    for (int i = 0; i < 5000 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server.is_running();
}

}  // namespace

StubServers::StubServers(Options options)
    : m_options(std::move(options))
    , m_store(std::make_unique<StubStore>(m_options.dataDir + "/pictures"))
    , m_hostile(m_options.hostileSeed ? std::make_unique<StubHostile>(*m_options.hostileSeed) : nullptr)
{
}

StubServers::~StubServers()
{
    stop();
}

const QStringList& StubServers::dnsNames()
{
    static const QStringList names{QStringLiteral("localhost"), QStringLiteral("api.quillora.test")};
    return names;
}

int StubServers::dnsPort() const
{
    return m_dns ? m_dns->port() : 0;
}

bool StubServers::start(int apiPort, int storePort, int dnsPort)
{
    // A certificate that cannot be read ends the start before any port is taken.
    m_apiServer = std::make_unique<httplib::SSLServer>(m_options.certificateFile.toLocal8Bit().constData(),
                                                       m_options.keyFile.toLocal8Bit().constData());
    m_storeServer = std::make_unique<httplib::Server>();
    if (!m_apiServer->is_valid())
        return false;

    if (dnsPort >= 0) {
        try {
            m_dns = std::make_unique<StubDns>(static_cast<quint16>(dnsPort));
        } catch (const std::exception&) {
            return false;
        }
        for (const QString& name : dnsNames())
            m_dns->setAddresses(name, {QStringLiteral("127.0.0.1")});
    }

    const bool log = m_options.log;
    auto serveApi = [this, log](const httplib::Request& request, httplib::Response& response) {
        const QString base = "https://" + QString::fromStdString(request.get_header_value("Host"));
        const QJsonObject answer = m_api->answer(base, QString::fromStdString(request.path), queryOf(request),
                                                QString::fromStdString(request.method), formOf(request));
        if (log) {
            std::printf("api   %s %s -> %s\n", request.method.c_str(), request.path.c_str(),
                        answer.value("status").toString().toUtf8().constData());
            std::fflush(stdout);
        }
        if (m_hostile)
            return send(response, m_hostile->api(requestName(request), answer));
        response.set_content(QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString(),
                             "application/json; charset=utf-8");
    };
    // The user agreement: a page, not a JSON answer, fetched without a signature.
    m_apiServer->Get("/index.php/v3/vkt/index/user_view", [this, log](const httplib::Request& request,
                                                                      httplib::Response& response) {
        if (log) {
            std::printf("api   GET /index.php/v3/vkt/index/user_view -> page\n");
            std::fflush(stdout);
        }
        if (m_hostile)
            return send(response, m_hostile->page(requestName(request), StubAccounts::agreementPage()));
        response.set_content(StubAccounts::agreementPage().toStdString(), "text/html; charset=utf-8");
    });
    m_apiServer->Get(".*", serveApi);
    m_apiServer->Post(".*", serveApi);

    m_storeServer->Post("/upload", [this, log](const httplib::Request& request, httplib::Response& response) {
        auto field = [&](const char* name) {
            return request.has_file(name) ? request.get_file_value(name).content : std::string();
        };
        const std::string file = field("file");
        int status = 0;
        const QByteArray body = m_store->upload(QString::fromStdString(field("token")),
                                                QString::fromStdString(field("key")),
                                                QByteArray(file.data(), qsizetype(file.size())), &status);
        if (log) {
            std::printf("store POST /upload -> %d\n", status);
            std::fflush(stdout);
        }
        if (m_hostile)
            return send(response, m_hostile->upload(requestName(request), status, body));
        response.status = status;
        response.set_content(body.toStdString(), "application/json");
    });
    m_storeServer->Get(R"(/([^/?]+))", [this](const httplib::Request& request, httplib::Response& response) {
        // The processing query is the whole text after "?" ("imageView2/1/w/80/h/80/interlace/1").
        const std::string& target = request.target;
        const auto question = target.find('?');
        const QString query = question == std::string::npos
            ? QString()
            : QString::fromStdString(httplib::detail::decode_url(target.substr(question + 1), false));
        const auto bytes = m_store->picture(QString::fromStdString(request.matches[1]), query);
        if (m_hostile) {
            const QByteArray type = bytes && bytes->startsWith("\x89PNG") ? "image/png" : "image/jpeg";
            return send(response, m_hostile->picture(QString::fromStdString("GET " + target), bytes, type));
        }
        if (!bytes) {
            response.status = 404;
            return;
        }
        const bool png = bytes->startsWith("\x89PNG");
        response.set_content(bytes->toStdString(), png ? "image/png" : "image/jpeg");
    });

    m_apiPort = bind(*m_apiServer, apiPort);
    m_storePort = bind(*m_storeServer, storePort);
    if (m_apiPort <= 0 || m_storePort <= 0)
        return false;
    // The answers name the picture store by the port it got.
    m_api = std::make_unique<StubApi>(m_options.answersFile, QString("http://localhost:%1/").arg(m_storePort));
    m_apiThread = std::thread([this] { m_apiServer->listen_after_bind(); });
    m_storeThread = std::thread([this] { m_storeServer->listen_after_bind(); });
    return waitUntilListening(*m_apiServer) && waitUntilListening(*m_storeServer);
}

void StubServers::requestStop()
{
    if (m_apiServer)
        m_apiServer->stop();
    if (m_storeServer)
        m_storeServer->stop();
}

void StubServers::stop()
{
    requestStop();
    wait();
}

void StubServers::wait()
{
    if (m_apiThread.joinable())
        m_apiThread.join();
    if (m_storeThread.joinable())
        m_storeThread.join();
    // The DNS server has no loop of its own to wait on: it serves until the others have stopped.
    if (m_dns)
        m_dns->stop();
}
