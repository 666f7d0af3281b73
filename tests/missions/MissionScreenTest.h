#pragma once

#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toast.h"
#include "platform/ui/ViewController.h"
#include "shell/BaseviewController.h"
#include "shell/ScreenRegistry.h"
#include "support/ApiUiTest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariantMap>

#include <memory>

// A screen of another area, registered under that area's class name: it keeps what its
// opener set, so that a test sees what was pushed.
class OpenedScreen : public ViewController {
public:
    OpenedScreen(QString className, QVariantMap properties)
        : className(std::move(className))
        , properties(std::move(properties))
    {
        setTitle(this->properties.value("title").toString());
    }
    QString className;
    QVariantMap properties;
};

// The mission screens in a phone window against the fake API server, signed in with a token.
class MissionScreenTest : public ApiUiTest {
protected:
    static constexpr const char* kToken = "tok-14";

    void SetUp() override
    {
        ApiUiTest::SetUp();
        env::defaults().set("KTOKEN", QString::fromLatin1(kToken));
        for (const char* name : {"Task_DetailsViewController", "PayViewController"}) {
            const QString className = QString::fromLatin1(name);
            ScreenRegistry::registerClass(className, [className](const QVariantMap& properties) {
                return std::make_shared<OpenedScreen>(className, properties);
            });
        }
    }

    void TearDown() override
    {
        nav.reset();
        ApiUiTest::TearDown();
    }

    // Shows `root` as the root of a navigation stack in the window.
    void showInStack(std::shared_ptr<ViewController> root)
    {
        nav = std::make_shared<NavigationController>(std::move(root));
        window().setRootViewController(nav);
    }

    static QJsonObject envelope(const QString& status, const QString& message, const QJsonValue& data = QJsonValue::Undefined)
    {
        QJsonObject answer{{"status", status}, {"msg", message}, {"is_login", 1}};
        if (!data.isUndefined())
            answer.insert("data", data);
        return answer;
    }

    // What the requests to an API path carried, oldest first.
    QList<FakeRequest> sent(const QString& apiPath) { return server().requests(path(apiPath)); }

    // Lets the toasts standing now run out.
    void letToastsEnd(double seconds = 1.0)
    {
        scheduler().advance(seconds);
        drain();
    }

    // Requests the application started to an API path, counted where they start.
    int started(const QString& apiPath) { return requestLog().started(path(apiPath)); }
    // Answers to an API path whose handlers have run.
    int handled(const QString& apiPath) { return requestLog().handled(path(apiPath)); }

    std::shared_ptr<NavigationController> nav;
};
