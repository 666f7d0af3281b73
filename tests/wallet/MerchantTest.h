#pragma once

#include "MerchantSettings.h"
#include "platform/core/UserDefaults.h"
#include "support/ApiUiTest.h"
#include "support/FakeAlipayLink.h"
#include "support/FakeWeChatLink.h"
#include "support/WithStoredIp.h"

// A signed-in session in the phone window with this test's merchant settings, against the
// fake API servers and the provider doubles. The base URL stored under "IP" and the configured
// default base URL lead to two servers; the provider orders go to the default base.
class MerchantTest : public WithStoredIp<ApiUiTest> {
protected:
    QList<QPair<QString, QString>> initialSettings() const override
    {
        return ApiUiTest::initialSettings() + MerchantSettings::values();
    }

    void SetUp() override
    {
        WithStoredIp<ApiUiTest>::SetUp();
        environment().defaults->set("KTOKEN", "tok-123");
        weChat = std::make_shared<FakeWeChatLink>();
        weChat->registerApp(MerchantSettings::kAppId);
        environment().weChat = weChat;
        alipay = std::make_shared<FakeAlipayLink>(MerchantSettings::kScheme);
        environment().alipay = alipay;
    }

    void TearDown() override
    {
        environment().weChat.reset();
        environment().alipay.reset();
        weChat.reset();
        alipay.reset();
        WithStoredIp<ApiUiTest>::TearDown();
    }

    // The server that a request for `apiPath` must reach: the provider orders go to the
    // configured default base URL, everything else to "IP".
    FakeApiServer& serverOf(const QString& apiPath)
    {
        return apiPath == "v3/vkt/alipay" || apiPath == "v3/vkt/wx_pay" ? defaultServer() : server();
    }

    std::shared_ptr<FakeWeChatLink> weChat;
    std::shared_ptr<FakeAlipayLink> alipay;
};
