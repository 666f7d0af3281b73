#pragma once

#include "MerchantSettings.h"
#include "platform/core/UserDefaults.h"
#include "support/ApiUiTest.h"
#include "support/FakeAlipayLink.h"
#include "support/FakeWeChatLink.h"

// A signed-in session in the phone window with this test's merchant settings, against the
// fake API server and the provider doubles.
class MerchantTest : public ApiUiTest {
protected:
    QList<QPair<QString, QString>> initialSettings() const override
    {
        return ApiUiTest::initialSettings() + MerchantSettings::values();
    }

    void SetUp() override
    {
        ApiUiTest::SetUp();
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
        ApiUiTest::TearDown();
    }

    std::shared_ptr<FakeWeChatLink> weChat;
    std::shared_ptr<FakeAlipayLink> alipay;
};
