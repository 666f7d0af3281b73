#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

class CodeButtonCountdown;
class ViewController;

// Asking the server to send a text-message code, as every code button does.
namespace CodeRequest {

// A signed GET of `path` on the base URL with `params`. The answer's "msg" shows for 2 seconds
// over the screen's view whatever the status, and a "true" starts the countdown; a failure shows
// the network-failure toast for 2 seconds. The request holds the screen, which owns `countdown`,
// until its answer has run.
void send(const std::shared_ptr<ViewController>& screen, CodeButtonCountdown& countdown, const QString& path,
          const QVariantMap& params);

}  // namespace CodeRequest
