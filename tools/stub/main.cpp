// quillora-stub: the local API server, picture store and nothing else, for running the client
// on this machine. Ctrl-C stops it.
#include "StubApi.h"
#include "StubStore.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QStringList>

#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <thread>

namespace {

httplib::Server* g_store = nullptr;
httplib::SSLServer* g_api = nullptr;

void stopAll(int)
{
    if (g_api)
        g_api->stop();
    if (g_store)
        g_store->stop();
}

QString option(const QStringList& args, const QString& name, const QString& fallback)
{
    const auto at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
}

StubApi::Query queryOf(const httplib::Request& request)
{
    StubApi::Query query;
    for (const auto& [key, value] : request.params)
        query.append({QString::fromStdString(key), QString::fromStdString(value)});
    return query;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int apiPort = option(args, "--api-port", "8443").toInt();
    const int storePort = option(args, "--store-port", "8081").toInt();
    const QString cert = option(args, "--cert", "server.pem");
    const QString key = option(args, "--key", "server.key");
    const QString answers = option(args, "--answers", "answers.json");
    const QString data = option(args, "--data", "stub-data");

    StubApi api(answers);
    StubStore store(data + "/pictures");

    httplib::SSLServer apiServer(cert.toLocal8Bit().constData(), key.toLocal8Bit().constData());
    if (!apiServer.is_valid()) {
        std::fprintf(stderr, "quillora-stub: cannot load the certificate or key\n");
        return 1;
    }
    auto serveApi = [&api](const httplib::Request& request, httplib::Response& response) {
        const QString base = "https://" + QString::fromStdString(request.get_header_value("Host"));
        const QJsonObject answer = api.answer(base, QString::fromStdString(request.path), queryOf(request));
        std::printf("api   %s %s -> %s\n", request.method.c_str(), request.path.c_str(),
                    answer.value("status").toString().toUtf8().constData());
        std::fflush(stdout);
        response.set_content(QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString(),
                             "application/json; charset=utf-8");
    };
    apiServer.Get(".*", serveApi);
    apiServer.Post(".*", serveApi);

    httplib::Server storeServer;
    storeServer.Post("/upload", [&store](const httplib::Request& request, httplib::Response& response) {
        auto field = [&](const char* name) {
            return request.has_file(name) ? request.get_file_value(name).content : std::string();
        };
        const std::string file = field("file");
        int status = 0;
        const QByteArray body = store.upload(QString::fromStdString(field("token")),
                                             QString::fromStdString(field("key")),
                                             QByteArray(file.data(), qsizetype(file.size())), &status);
        std::printf("store POST /upload -> %d\n", status);
        std::fflush(stdout);
        response.status = status;
        response.set_content(body.toStdString(), "application/json");
    });
    storeServer.Get(R"(/([^/?]+))", [&store](const httplib::Request& request, httplib::Response& response) {
        const auto bytes = store.picture(QString::fromStdString(request.matches[1]));
        if (!bytes) {
            response.status = 404;
            return;
        }
        const bool png = bytes->startsWith("\x89PNG");
        response.set_content(bytes->toStdString(), png ? "image/png" : "image/jpeg");
    });

    g_api = &apiServer;
    g_store = &storeServer;
    std::signal(SIGINT, stopAll);
    std::signal(SIGTERM, stopAll);

    std::thread storeThread([&] { storeServer.listen("127.0.0.1", storePort); });
    std::printf("quillora-stub: API https://localhost:%d/index.php/, pictures http://localhost:%d/\n",
                apiPort, storePort);
    std::fflush(stdout);
    apiServer.listen("127.0.0.1", apiPort);
    storeServer.stop();
    storeThread.join();
    return 0;
}
