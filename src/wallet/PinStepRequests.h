#pragma once

#include "shell/ApiRequest.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class BaseviewController;

// The request every payment-password screen sends and how it reads the answer: a "true" answer
// shows "msg" for `okSeconds` and then runs `afterOk` on the screen if it is still there; any
// other answer shows "msg" for 2 seconds and then runs `afterRefusal` likewise; a failure shows
// the network-failure text for 2 seconds. `done` runs on the screen once nothing more of this
// submission is under way (after the toast that leads on, else with the answer). With
// `checksSession` a session that is over ends everything at the answer.
struct PinStepRequest {
    QString path;
    QVariantMap params;
    // Passwords among the parameters: hidden from the log while the request is out.
    QStringList secrets;
    double okSeconds = 1.0;
    bool checksSession = false;
    std::function<void(BaseviewController&)> afterOk;
    std::function<void(BaseviewController&)> afterRefusal;
    std::function<void(BaseviewController&)> done;
};

void sendPinStepRequest(const std::shared_ptr<BaseviewController>& screen, PinStepRequest request);
