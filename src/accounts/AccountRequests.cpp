/*
 * Sends the account requests that carry passwords. send registers the passwords with the log
 * scrubber before the request goes out and removes them in whichever callback comes back, before
 * the caller's handler runs. signIn builds on send: on success it hands the answer to the session,
 * otherwise it shows a toast and calls the caller's fallback.
 */
#include "accounts/AccountRequests.h"

#include "platform/core/LogScrubber.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Toast.h"
#include "platform/ui/ViewController.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/Session.h"

namespace AccountRequests {

void send(const QString& path, const QVariantMap& params, const QStringList& secrets, GetData::Success success,
          GetData::Failure fail)
{
    // The passwords are hidden from the log before the request is built, so they are covered from
    // the first log line that could show them.
    LogScrubber::addSecrets(secrets);
    auto forget = [secrets] {
        for (const QString& secret : secrets)
            LogScrubber::removeSecret(secret);
    };
    // Each callback holds its own copy of forget. Whichever one runs removes the secrets, even
    // when the caller passed no handler for that outcome.
    ApiRequest::get(ApiRequest::baseUrl(), path, params,
        [forget, success = std::move(success)](const QJsonObject& answer) {
            forget();
            if (success)
                success(answer);
        },
        [forget, fail = std::move(fail)](const HttpError& error) {
            forget();
            if (fail)
                fail(error);
        });
}

void signIn(const std::shared_ptr<ViewController>& screen, const QString& phone, const QString& password,
            std::function<void()> failed)
{
    QVariantMap params;
    params.insert(QStringLiteral("username"), phone);
    params.insert(QStringLiteral("password"), password);
    send(QStringLiteral("v3/vkt/login"), params, {password},
        [screen, failed](const QJsonObject& answer) {
            // On success, failed is not called; the session's completion takes over from this
            // screen.
            if (ApiResponse::isSuccess(answer)) {
                Session::signInCompletion(answer);
                return;
            }
            // The screen is held by a shared pointer in this callback, so it still exists when the
            // toast is shown over its view.
            Toast::showText(screen->view(), ApiResponse::message(answer), 2.0);
            if (failed)
                failed();
        },
        [screen, failed](const HttpError&) {
            // A transport failure shows only the generic network text and no server message, then
            // lets the caller re-enable its controls through failed.
            showNetworkFailure(*screen);
            if (failed)
                failed();
        });
}

void showNetworkFailure(ViewController& screen, double seconds)
{
    Toast::showText(screen.view(), QString::fromUtf8(ApiRequest::kNetworkFailureText), seconds);
}

}  // namespace AccountRequests
