/*
 * Sends a code request and uses the answer to show a toast and, on success, start the button's
 * countdown.
 */
#include "shell/CodeRequest.h"

#include "platform/net/HttpClient.h"
#include "platform/ui/Toast.h"
#include "platform/ui/ViewController.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/widgets/CodeButtonCountdown.h"

namespace CodeRequest {

void send(const std::shared_ptr<ViewController>& screen, CodeButtonCountdown& countdown, const QString& path,
          const QVariantMap& params)
{
    // A reference cannot be captured by a later callback, so a pointer is captured next to
    // `screen`, and the header's ownership rule keeps it valid until the answer runs.
    CodeButtonCountdown* counting = &countdown;
    ApiRequest::get(ApiRequest::baseUrl(), path, params,
        [screen, counting](const QJsonObject& answer) {
            Toast::showText(screen->view(), ApiResponse::message(answer), 2.0);
            if (ApiResponse::isSuccess(answer))
                counting->start();
        },
        [screen](const HttpError&) {
            Toast::showText(screen->view(), QString::fromUtf8(ApiRequest::kNetworkFailureText), 2.0);
        });
}

}  // namespace CodeRequest
