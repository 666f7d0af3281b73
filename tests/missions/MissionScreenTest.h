#pragma once

#include "OpenedScreen.h"
#include "platform/ui/Toast.h"
#include "platform/ui/ViewController.h"
#include "support/SignedInStackTest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariantMap>

#include <memory>

// The mission screens in a phone window against the fake API server, signed in, with the
// screens of other areas that they open standing in.
class MissionScreenTest : public SignedInStackTest {
protected:
    void SetUp() override
    {
        SignedInStackTest::SetUp();
        for (const char* name : {"Task_DetailsViewController", "PayViewController"})
            OpenedScreen::stand(QString::fromLatin1(name));
    }

    // Makes `screen` the root of the stack in place of the plain one.
    void showAsRoot(std::shared_ptr<ViewController> screen) { nav->setViewControllers({std::move(screen)}); }

    static QJsonObject envelope(const QString& status, const QString& message, const QJsonValue& data = QJsonValue::Undefined)
    {
        QJsonObject answer{{"status", status}, {"msg", message}, {"is_login", 1}};
        if (!data.isUndefined())
            answer.insert("data", data);
        return answer;
    }

    // What the requests to an API path carried, as the server received them, oldest first.
    QList<FakeRequest> sent(const QString& apiPath) { return server().requests(path(apiPath)); }
    // Answers to an API path whose handlers have run.
    int handled(const QString& apiPath) { return requestLog().handled(path(apiPath)); }

    // Lets the toasts standing now run out.
    void letToastsEnd(double seconds = 1.0)
    {
        scheduler().advance(seconds);
        drain();
    }
};
