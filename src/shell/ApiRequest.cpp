#include "shell/ApiRequest.h"

#include "platform/core/Environment.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/net/MainThread.h"
#include "platform/net/RequestGate.h"
#include "shell/GetUrl.h"

namespace ApiRequest {

QString defaultBaseUrl()
{
    return env::settings().string(QStringLiteral("api/default_base_url"));
}

QString baseUrl()
{
    const QString ip = env::defaults().string(QStringLiteral("IP"));
    return ip.isEmpty() ? defaultBaseUrl() : ip;
}

QVariantMap sessionParams()
{
    QVariantMap params;
    const auto token = env::defaults().object(QStringLiteral("KTOKEN"));
    if (token && !token->isNull())
        params.insert(QStringLiteral("token"), env::defaults().string(QStringLiteral("KTOKEN")));
    return params;
}

void get(const QString& base, const QString& path, QVariantMap params, GetData::Success success,
         GetData::Failure fail)
{
    // The caller asked for the stored base URL; while the API host's address is being looked
    // up, the request waits and is built on the base URL stored then.
    const bool storedBase = base == baseUrl();
    // The one hop of the request: from here down to the socket, everything runs on the main
    // thread.
    MainThread::run([storedBase, base, path, params = std::move(params), success = std::move(success),
                     fail = std::move(fail)]() mutable {
        env::http().gate().whenOpen([storedBase, base, path, params = std::move(params),
                                     success = std::move(success), fail = std::move(fail)]() mutable {
            const QString url = GetUrl().getRequestWithUrL((storedBase ? baseUrl() : base) + path, &params);
            GetData::send(url, QStringLiteral("GET"), {}, {}, std::move(success), std::move(fail));
        });
    });
}

}  // namespace ApiRequest
