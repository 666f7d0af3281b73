/*
 * Hands one request to the HTTP client on the main thread. requestURL hops to the main thread,
 * then send checks the method, starts reachability monitoring if it is stopped, and picks GET,
 * form POST or multipart POST. Both callbacks are folded into one completion, and
 * HttpClient::deliverJson decides which of them to call.
 */
#include "shell/GetData.h"

#include "platform/core/Environment.h"
#include "platform/net/HttpClient.h"
#include "platform/net/MainThread.h"
#include "platform/net/Reachability.h"
#include "shell/GetUrl.h"

void GetData::requestURL(const QString& url, const QString& httpMethod, const QVariantMap& params,
                         const QMap<QString, QByteArray>& file, Success success, Failure fail)
{
    // The callbacks are moved into the task rather than copied; `mutable` lets send take them by
    // move.
    MainThread::run([url, httpMethod, params, file, success = std::move(success), fail = std::move(fail)]() mutable {
        send(url, httpMethod, params, file, std::move(success), std::move(fail));
    });
}

void GetData::send(const QString& url, const QString& httpMethod, const QVariantMap& params,
                   const QMap<QString, QByteArray>& file, Success success, Failure fail)
{
    MainThread::assertCurrent();
    const QString method = httpMethod.toUpper();
    // The check runs after upper-casing, so "get" and "Post" pass. Any other method returns before
    // a completion exists, so neither callback ever runs.
    if (method != QLatin1String("GET") && method != QLatin1String("POST"))
        return;
    if (auto reachability = Environment::current().reachability; reachability && !reachability->isRunning())
        reachability->start();

    auto done = [success = std::move(success), fail = std::move(fail)](const HttpResult& result) {
        HttpClient::deliverJson(result, success, fail);
    };

    HttpClient& http = env::http();
    if (method == QLatin1String("GET")) {
        http.get(url, std::move(done));
        return;
    }

    HttpFormFields fields;
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        fields.append({it.key(), GetUrl::plainValue(it.value())});

    if (file.isEmpty()) {
        http.postForm(url, fields, std::move(done));
        return;
    }
    QList<HttpFilePart> parts;
    for (auto it = file.constBegin(); it != file.constEnd(); ++it)
        parts.append({it.key(), QStringLiteral("header.png"), QStringLiteral("image/png"), it.value()});
    http.postMultipart(url, fields, parts, std::move(done));
}
