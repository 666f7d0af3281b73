#pragma once

#include "shell/GetData.h"

#include <QString>
#include <QVariantMap>

// The request pattern every screen follows: base URL + path, the session token when one is
// stored, the request's own parameters, the signed URL, a GET.
namespace ApiRequest {

// The text every screen shows when a request gets no usable answer.
inline constexpr const char* kNetworkFailureText = "网络请求超时";

// The base URL stored under "IP", or the configured default base URL when there is none.
QString baseUrl();
// The configured default base URL (the few requests that do not use "IP").
QString defaultBaseUrl();
// A new parameter set holding "token" when "KTOKEN" holds a value that is not null.
QVariantMap sessionParams();

// Signs `base + path` with `params` and sends it as a GET. The entry screens use: it may be
// called from any thread, and is where the request goes over to the main thread, once; the
// gate, the signing, GetData and the HTTP client below it run there. A
// request on the stored base URL (`baseUrl()`) made while the API host's address is still being
// looked up at start-up waits for it, and goes out on the base URL stored then.
void get(const QString& base, const QString& path, QVariantMap params, GetData::Success success,
         GetData::Failure fail);

}  // namespace ApiRequest
