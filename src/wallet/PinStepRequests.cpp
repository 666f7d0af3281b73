/*
 * Sends one payment-password request and turns its answer into toasts and follow-up steps on the
 * screen. The passwords are registered with the log scrubber before the request goes and removed
 * again on the answer or on the failure. Every step that waits for a toast reaches the screen only
 * through a weak pointer, so it is dropped if the screen has gone by then.
 */
#include "wallet/PinStepRequests.h"

#include "platform/core/LogScrubber.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Toast.h"
#include "shell/ApiResponse.h"
#include "shell/BaseviewController.h"
#include "shell/Session.h"

void sendPinStepRequest(const std::shared_ptr<BaseviewController>& screen, PinStepRequest request)
{
    std::weak_ptr<BaseviewController> weak = screen;
    // Builds a toast's completion: `step` and then `done`, each only when set, and neither when
    // the screen no longer exists.
    auto then = [weak](const std::function<void(BaseviewController&)>& step,
                       const std::function<void(BaseviewController&)>& done) {
        return [weak, step, done] {
            auto live = weak.lock();
            if (!live)
                return;
            if (step)
                step(*live);
            if (done)
                done(*live);
        };
    };
    const QString path = request.path;
    const QVariantMap params = request.params;
    LogScrubber::addSecrets(request.secrets);
    auto forget = [secrets = request.secrets] {
        for (const QString& secret : secrets)
            LogScrubber::removeSecret(secret);
    };
    ApiRequest::get(ApiRequest::baseUrl(), path, params,
        [screen, request, then, forget](const QJsonObject& answer) {
            forget();
            // An expired session stops here: no toast is shown and `done` does not run.
            if (request.checksSession && Session::reactToExpiry(answer))
                return;
            const QString message = ApiResponse::message(answer);
            if (ApiResponse::isSuccess(answer)) {
                Toast::showText(screen->view(), message, request.okSeconds, then(request.afterOk, request.done));
                return;
            }
            // On a refusal `done` runs at once, with the answer, before the toast rather than
            // after it.
            if (request.done)
                request.done(*screen);
            Toast::showText(screen->view(), message, 2.0, then(request.afterRefusal, {}));
        },
        [screen, request, forget](const HttpError&) {
            forget();
            if (request.done)
                request.done(*screen);
            Toast::showText(screen->view(), QString::fromUtf8(ApiRequest::kNetworkFailureText), 2.0);
        });
}
