#pragma once

#include "app/ScreenCatalog.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/RemoteImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toast.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "shell/ScreenRegistry.h"
#include "shell/Session.h"
#include "support/ApiUiTest.h"
#include "support/FakeCameraPermission.h"
#include "support/FakeCameraPicker.h"
#include "support/FakeObjectStore.h"
#include "support/FakePhotoPicker.h"
#include "support/LookAt.h"
#include "support/WithStoredIp.h"

#include <QJsonArray>

// An answer in the API's envelope, signed in.
inline QJsonObject envelope(const QString& status, const QString& message, const QJsonValue& data = {})
{
    QJsonObject object{{"status", status}, {"msg", message}, {"is_login", 1}};
    if (!data.isUndefined() && !data.isNull())
        object.insert("data", data);
    return object;
}

// A screen of another area, standing in for the real one: it keeps the properties its opener
// gave.
class OpenedScreen : public ViewController {
public:
    explicit OpenedScreen(QVariantMap properties)
        : properties(std::move(properties))
    {
        setTitle(this->properties.value("title").toString());
    }
    QVariantMap properties;
};

// The accounts screens in the phone window against the fake API server and object store,
// with every screen of the catalogue registered, the wallet as a stand-in, and the device
// doubles the test scripts. The base URL stored under "IP" and the configured default base URL
// lead to two servers; each request is scripted, held and read on the one it must reach.
class AccountsTest : public WithStoredIp<ApiUiTest> {
protected:
    void SetUp() override
    {
        WithStoredIp<ApiUiTest>::SetUp();
        ScreenCatalog::registerAll();
        ScreenRegistry::registerClass(QStringLiteral("MoneyViewController"),
                                      [](const QVariantMap& properties) -> std::shared_ptr<ViewController> {
                                          return std::make_shared<OpenedScreen>(properties);
                                      });
        ASSERT_TRUE(store.start());
        settings().setValue("pictures/upload_url", store.uploadUrl());
        settings().setValue("pictures/host", store.host());
        environment().imageLoader = std::make_shared<RemoteImageLoader>(RemoteImageLoader::Options{tempPath("images")});
        cameraPermission = std::make_shared<FakeCameraPermission>();
        environment().cameraPermission = cameraPermission;
        environment().makePhotoPicker = [this](int maximumCount) {
            auto picker = std::make_shared<FakePhotoPicker>(maximumCount, libraryPictures);
            photoPickers.append(picker);
            return picker;
        };
        environment().makeCameraPicker = [this] {
            auto picker = std::make_shared<FakeCameraPicker>(cameraShot);
            return picker;
        };
    }

    void TearDown() override
    {
        window().setRootViewController(nullptr);
        drain();
        environment().imageLoader.reset();
        store.stop();
        WithStoredIp<ApiUiTest>::TearDown();
    }

    // ---- The fake servers

    // The requests sent to the configured default base URL; every other one goes to "IP".
    static bool onDefaultBase(const QString& api)
    {
        return api == "v3/my/advice" || api == "v3/app_index/echo_qiniu_token" || api == "v3/vkt/index/user_view";
    }
    // The server that `api` must reach.
    FakeApiServer& serverOf(const QString& api) { return onDefaultBase(api) ? defaultServer() : server(); }

    void answer(const QString& api, const QJsonObject& object) { serverOf(api).answer(path(api), FakeResponse::json(object)); }
    void answer(const QString& api, const FakeResponse& response) { serverOf(api).answer(path(api), response); }
    void answerOnce(const QString& api, const QJsonObject& object)
    {
        serverOf(api).answerOnce(path(api), FakeResponse::json(object));
    }
    void answerOnce(const QString& api, const FakeResponse& response) { serverOf(api).answerOnce(path(api), response); }
    // Answers for `api` wait at the server until released: a request in flight for as long as
    // the test needs.
    void hold(const QString& api) { serverOf(api).hold(path(api)); }
    void release(const QString& api) { serverOf(api).release(path(api)); }
    void releaseOne(const QString& api) { serverOf(api).releaseOne(path(api)); }
    bool waitForHeld(const QString& api, int count = 1)
    {
        return waitFor([&] { return serverOf(api).heldAnswers(path(api)) >= count; });
    }
    // Waits until the client has handled `count` answers (or failures) for `api` in all.
    bool waitForHandled(const QString& api, int count)
    {
        return waitFor([&] { return requestLog().handled(path(api)) >= count; });
    }
    // Requests for `api` that the client started, counted where they start: a request that
    // has not reached the server yet counts too.
    int requests(const QString& api) { return requestLog().started(path(api)); }
    // The last request for `api` as the server saw it, once every started one has arrived.
    std::optional<FakeRequest> lastRequest(const QString& api)
    {
        const int started = requests(api);
        EXPECT_TRUE(waitFor([&] { return serverOf(api).requestCount(path(api)) >= started; }));
        return serverOf(api).lastRequest(path(api));
    }
    // One submission at a time: taps `text` twice, the second time while the answer to the
    // first request for `api` is held at the server, then lets the answer go. Gives how many
    // requests for `api` the two taps started.
    int tapTwiceInFlight(const QString& text, const QString& api)
    {
        const int before = requests(api);
        hold(api);
        EXPECT_TRUE(driver().tapText(text));
        EXPECT_TRUE(waitForHeld(api));
        EXPECT_TRUE(driver().tapText(text));
        drain();
        const int started = requests(api) - before;
        release(api);
        return started;
    }
    // The request's query pairs other than the signature's, in order.
    static QStringList keysOf(const FakeRequest& request)
    {
        QStringList keys;
        for (const auto& [key, value] : request.query)
            if (key != "sig" && key != "timestamp")
                keys << key;
        return keys;
    }

    // ---- The window

    // A navigation stack whose root is `root`, as the window's root.
    std::shared_ptr<NavigationController> showInStack(std::shared_ptr<ViewController> root)
    {
        auto stack = std::make_shared<NavigationController>(std::move(root));
        window().setRootViewController(stack);
        drain();
        return stack;
    }
    std::shared_ptr<NavigationController> rootStack() const
    {
        return std::dynamic_pointer_cast<NavigationController>(const_cast<AccountsTest*>(this)->window().rootViewController());
    }
    template <typename T>
    std::shared_ptr<T> top()
    {
        return std::dynamic_pointer_cast<T>(driver().topViewController());
    }
    template <typename T>
    bool waitForTop()
    {
        return waitFor([this] { return top<T>() != nullptr; });
    }
    // Lets the toasts standing now run out.
    void letToastsEnd(double seconds = 2.0)
    {
        scheduler().advance(seconds);
        drain();
    }
    bool toastShows(const QString& text) { return driver().toastTexts().contains(text); }

    // A moment a person looks at the window (see lookAt).
    void look(const QString& moment, const QStringList& freeTexts = {})
    {
        drain();
        lookAt(driver(), moment, freeTexts);
    }

    FakeObjectStore store;
    std::shared_ptr<FakeCameraPermission> cameraPermission;
    QList<QImage> libraryPictures;
    QImage cameraShot;
    QList<std::shared_ptr<FakePhotoPicker>> photoPickers;
};
