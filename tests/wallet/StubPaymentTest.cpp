/*
 * Runs the payment and recharge screens against the local stub server and its sample account, not
 * against scripted fake answers. SetUp points every request at the stub's base URL and switches to
 * the sample account. The tests pay a mission from the balance, first with a wrong and then with
 * the right payment password, and send one Alipay and one WeChat order through the provider
 * doubles. The last test recharges 50 through a local Alipay link that signs with a generated run
 * profile and answers through the application's URL entry, and the stub then credits the balance.
 */
#include "WalletScreenTest.h"

#include "platform/links/LocalAlipayLink.h"
#include "support/StubScripts.h"
#include "support/WithLocalStub.h"
#include "wallet/PaymentSheet.h"
#include "wallet/ProviderNotice.h"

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
    // The balance is shown only after the balance request has been answered, so the test waits for
    // it before reading the label.
    ASSERT_TRUE(waitFor([&] { return screen->yemonge().has_value(); }));
    EXPECT_EQ(screen->YE()->text(), "余额: ¥235.50");
    look("loaded");

    ASSERT_TRUE(tapPay());
    // "000000" is refused with a toast. After that toast ends the pad takes "123456", the accepted
    // password.
    typeDigits("000000");
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"支付密码错误"}; }));
    letToastsEnd(1.0);
    typeDigits("123456");
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"支付成功"}; }));
    letToastsEnd(1.0);
    // A depth of 1 means the payment screen was popped and only the root remains.
    ASSERT_TRUE(waitFor([&] { return stackDepth() == 1; }));
}

TEST_F(StubPaymentTest, TheStubsOrdersReachTheProviders)
{
    auto screen = std::make_shared<PayViewController>();
    screen->setMoney("12.5");
    screen->setMission_id("42");
    nav->pushViewController(screen, true);
    ASSERT_TRUE(waitFor([&] { return screen->yemonge().has_value(); }));

    // No batch id is set in this test; the method row is chosen before each tap on pay.
    ASSERT_TRUE(chooseMethod("支付宝支付"));
    ASSERT_TRUE(tapPay());
    ASSERT_TRUE(waitFor([&] { return alipay->orders.size() == 1; }));
    // Any Alipay status other than "9000" ends in the failure alert, which "OK" dismisses.
    alipayAnswers("6001");
    ASSERT_TRUE(waitFor([&] { return driver().alert().has_value(); }));
    ASSERT_TRUE(driver().tapAlertAction("OK"));
    drain();

    ASSERT_TRUE(chooseMethod("微信支付"));
    ASSERT_TRUE(tapPay());
    ASSERT_TRUE(waitFor([&] { return weChat->payRequests.size() == 1; }));
    // The stub's WeChat order must have produced a prepay id for the pay request to be sent.
    EXPECT_FALSE(weChat->payRequests[0].prepayId.isEmpty());
    EXPECT_EQ(driver().toastTexts(), QStringList{"OK"});
}

TEST_F(StubPaymentTest, ARechargeByAlipayWithTheRunProfilesKeyIsPaidAndCredited)
{
    // The merchant values of a run profile made as scripts/run makes it, and the Alipay of this
    // machine as the client wires it: it checks the order's signature, asks in the window, comes
    // back through the URL entry and tells the stub of the order paid.
    const QString profile = tempPath("stub/run.ini");
    // runProfile writes the profile file; a non-zero exit prints its standard error.
    const auto made = StubScripts::runProfile(profile);
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const Settings run(profile);
    // Only these four merchant values are copied from the run profile into the application's
    // settings.
    for (const char* key : {"alipay/partner", "alipay/seller", "alipay/private_key", "alipay/show_url"})
        settings().setValue(key, run.string(key));
    auto localAlipay = std::make_shared<LocalAlipayLink>(settings());
    // The link's return URL is routed into the application delegate's URL entry.
    localAlipay->setOpenUrl([this](const QString& url) { appDelegate().openURL(QUrl(url)); });
    environment().alipay = localAlipay;
    PaymentSheet::attach(environment());
    ProviderNotice::attach(environment());
    // The balance is read fresh from the stub's user endpoint on each call.
    const auto balance = [this] { return request("v3/vkt/api/user").value("data").toObject().value("balance"); };
    ASSERT_EQ(balance(), QJsonValue("235.50"));

    std::shared_ptr<BaseviewController> wallet;
    auto screen = pushRechargeScreen(wallet);
    ASSERT_TRUE(driver().tap(screen->tf()));
    typeDigits("50");
    ASSERT_TRUE(driver().tapText("支付宝支付"));
    ASSERT_TRUE(waitFor([&] {
        const auto sheet = driver().alert();
        return sheet && sheet->actionSheet && sheet->title == "支付宝支付";
    })) << "Alipay never asked: the order was not signed, or its signature did not verify";
    look("alipay-asks");
    ASSERT_TRUE(driver().tapAlertAction("支付"));

    ASSERT_TRUE(waitFor([&] { return driver().alert() && !driver().alert()->actionSheet; }));
    EXPECT_EQ(driver().alert()->title, "支付结果");
    EXPECT_EQ(driver().alert()->message, "支付结果：成功！");
    look("paid");
    ASSERT_TRUE(driver().tapAlertAction("OK"));
    ASSERT_TRUE(waitFor([&] { return nav->topViewController() == wallet; }));
    // 235.50 plus the 50 typed above gives 285.50. The crediting is waited for with a limit of
    // 10000 instead of the default.
    EXPECT_TRUE(waitFor([&] { return balance() == QJsonValue("285.50"); }, 10000));
    // The local link is removed from the environment again before teardown.
    environment().alipay.reset();
}
