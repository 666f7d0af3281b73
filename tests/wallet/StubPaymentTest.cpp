#include "WalletScreenTest.h"

#include "support/WithLocalStub.h"

namespace {

// The payment screen against the local stub that scripts/run starts, with its sample account.
class StubPaymentTest : public WithLocalStub<WalletScreenTest> {
protected:
    void SetUp() override
    {
        WithLocalStub<WalletScreenTest>::SetUp();
        // Every request goes to the stub, as after start-up against it.
        env::defaults().set("IP", ApiRequest::defaultBaseUrl());
        useSampleAccount();
    }
};

}  // namespace

TEST_F(StubPaymentTest, TheSampleAccountPaysFromItsBalanceWithItsPaymentPassword)
{
    auto screen = std::make_shared<PayViewController>();
    screen->setMoney("120.0");
    screen->setMission_id("42");
    screen->setBatch_id("42");
    nav->pushViewController(screen, true);
    ASSERT_TRUE(waitFor([&] { return screen->yemonge().has_value(); }));
    EXPECT_EQ(screen->YE()->text(), "余额: ¥235.50");
    look("loaded");

    ASSERT_TRUE(tapPay());
    typeDigits("000000");
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"支付密码错误"}; }));
    letToastsEnd(1.0);
    typeDigits("123456");
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"支付成功"}; }));
    letToastsEnd(1.0);
    ASSERT_TRUE(waitFor([&] { return stackDepth() == 1; }));
}

TEST_F(StubPaymentTest, TheStubsOrdersReachTheProviders)
{
    auto screen = std::make_shared<PayViewController>();
    screen->setMoney("12.5");
    screen->setMission_id("42");
    nav->pushViewController(screen, true);
    ASSERT_TRUE(waitFor([&] { return screen->yemonge().has_value(); }));

    ASSERT_TRUE(chooseMethod("支付宝支付"));
    ASSERT_TRUE(tapPay());
    ASSERT_TRUE(waitFor([&] { return alipay->orders.size() == 1; }));
    alipayAnswers("6001");
    ASSERT_TRUE(waitFor([&] { return driver().alert().has_value(); }));
    ASSERT_TRUE(driver().tapAlertAction("OK"));
    drain();

    ASSERT_TRUE(chooseMethod("微信支付"));
    ASSERT_TRUE(tapPay());
    ASSERT_TRUE(waitFor([&] { return weChat->payRequests.size() == 1; }));
    EXPECT_FALSE(weChat->payRequests[0].prepayId.isEmpty());
    EXPECT_EQ(driver().toastTexts(), QStringList{"OK"});
}
