#pragma once

#include "shell/GetData.h"

#include <QString>
#include <QVariantMap>

class QWidget;

// The loading overlay's request: the busy spinner goes over `view` (a navigation stack's view),
// the request is built and handed to the HTTP client on a background queue, and the spinner
// is hidden on the main thread as soon as it has been handed over, not when the answer comes.
// The answer or the failure arrives on the main thread, as for ApiRequest::get, and the blocks
// (with whatever they hold, such as the screen that asked) are let go on the main thread too,
// also when the worker is the last to hold them.
namespace OverlayRequest {

void get(QWidget* view, const QString& base, const QString& path, QVariantMap params, GetData::Success success,
         GetData::Failure fail);

}  // namespace OverlayRequest
