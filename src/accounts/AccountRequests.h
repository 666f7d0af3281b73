#pragma once

#include "shell/GetData.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class ViewController;

// Requests of the accounts screens that carry passwords, and the sign-in that ends sign-up and
// the password reset. Signed GETs on the base URL; the session token goes only where the caller
// puts it among the parameters (sign-up and the reset go without it).
namespace AccountRequests {

// Sends `path` with `params`. The `secrets` (passwords) are hidden from the log until the
// answer or the failure has arrived.
void send(const QString& path, const QVariantMap& params, const QStringList& secrets, GetData::Success success,
          GetData::Failure fail);

// Signs in with a phone number and a password that were just set: on "true" the sign-in
// completion (the tab bar replaces the whole stack); otherwise the answer's "msg", or the
// network-failure text, in a 2-second toast over the screen, and `failed` runs.
void signIn(const std::shared_ptr<ViewController>& screen, const QString& phone, const QString& password,
            std::function<void()> failed);

// The network-failure toast (2 seconds) over the screen's view.
void showNetworkFailure(ViewController& screen, double seconds = 2.0);

}  // namespace AccountRequests
