#pragma once

#include "support/ApiUiTest.h"
#include "support/FakeAlipayLink.h"
#include "support/FakeGeocoder.h"
#include "support/FakeLocationManager.h"
#include "support/FakeWeChatLink.h"

#include "platform/links/Analytics.h"
#include "platform/links/CrashReporter.h"

// The whole client on a window, against the fake API server: every screen registered, the
// links and device stand-ins replaced by doubles the test drives.
class AppFlowTest : public ApiUiTest {
protected:
    void SetUp() override;
    QList<QPair<QString, QString>> initialSettings() const override;

    // Waits for the window's root to be a screen of type T and returns it.
    template <typename T>
    std::shared_ptr<T> waitForRoot(int timeoutMs = 5000)
    {
        std::shared_ptr<T> root;
        waitFor([&] { return (root = std::dynamic_pointer_cast<T>(window().rootViewController())) != nullptr; },
                timeoutMs);
        return root;
    }

    std::shared_ptr<FakeWeChatLink> weChat;
    std::shared_ptr<FakeAlipayLink> alipay;
    std::shared_ptr<FakeLocationManager> location;
    std::shared_ptr<FakeGeocoder> geocoder;
    std::shared_ptr<CrashReporter> crash;
    std::shared_ptr<Analytics> analytics;
};
