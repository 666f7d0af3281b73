#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <functional>

struct HttpError;

// Sends one request through the HTTP client and hands back, later and on the main thread,
// either the parsed JSON dictionary or the error. Holds no state between calls.
class GetData {
public:
    using Success = std::function<void(const QJsonObject&)>;
    using Failure = std::function<void(const HttpError&)>;

    // An entry of the request path: may be called from any thread, and goes to the main thread
    // first (see send). `httpMethod` is "GET" or "POST" in any case; any other method sends
    // nothing and calls neither block. `params` are form fields of a POST (a GET carries its
    // parameters in the signed URL). `file` maps part names to picture data and makes a POST
    // multipart.
    static void requestURL(const QString& url, const QString& httpMethod, const QVariantMap& params,
                           const QMap<QString, QByteArray>& file, Success success, Failure fail);

    // The same below the entries, on the main thread only (ApiRequest, once its request is
    // signed): it starts the reachability monitor if it is not running and hands the request
    // to the HTTP client at once.
    static void send(const QString& url, const QString& httpMethod, const QVariantMap& params,
                     const QMap<QString, QByteArray>& file, Success success, Failure fail);
};
