#include "WalletScreenTest.h"

#include "platform/ui/Keyboard.h"

#include <ostream>
#include <tuple>

namespace {

enum class Screen { Pay, Recharge };
enum class Provider { Alipay, WeChat };
// How it ends: the provider pays, the provider refuses, or the order itself fails.
enum class Outcome { Paid, Refused, OrderFailed };

using Case = std::tuple<Screen, Provider, Outcome>;

void PrintTo(Screen screen, std::ostream* out) { *out << (screen == Screen::Pay ? "payment screen" : "recharge screen"); }
void PrintTo(Provider provider, std::ostream* out) { *out << (provider == Provider::Alipay ? "Alipay" : "WeChat Pay"); }
void PrintTo(Outcome outcome, std::ostream* out)
{
    const char* names[] = {"paid", "refused", "order failed"};
    *out << names[static_cast<int>(outcome)];
}

const QString kAmount = "12.5";
const QString kLoadFailed = "加载失败，请检查网络设置";

// The payment screen and the recharge screen pay through Alipay and WeChat Pay the same way
// (their ProviderPayment); every provider and outcome runs on both. The payment screen pays
// for mission 42 of batch b-77 and a success goes back to the root of its stack; the recharge
// screen pays for "charge" and a success goes back one screen, to the wallet.
class ProviderPaymentScreensTest : public WalletScreenTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        WalletScreenTest::SetUp();
        std::tie(m_screen, m_provider, m_outcome) = GetParam();
        if (m_screen == Screen::Pay) {
            answerBalance(0);
            m_pay = pushPayScreen(kAmount, "42", "b-77");
        } else {
            m_recharge = pushRechargeScreen(m_wallet);
            ASSERT_TRUE(driver().tap(m_recharge->tf()));
            typeDigits(kAmount);
        }
    }

    void TearDown() override
    {
        m_pay.reset();
        m_recharge.reset();
        m_wallet.reset();
        WalletScreenTest::TearDown();
    }

    bool byAlipay() const { return m_provider == Provider::Alipay; }
    QString method() const { return byAlipay() ? "支付宝支付" : "微信支付"; }
    QString orderPath() const { return byAlipay() ? "v3/vkt/alipay" : "v3/vkt/wx_pay"; }
    // What the order is for: the mission (not the batch) on the payment screen.
    QString orderedFor() const { return m_screen == Screen::Pay ? "42" : "charge"; }

    std::shared_ptr<ViewController> screen() const
    {
        return m_pay ? std::static_pointer_cast<ViewController>(m_pay) : m_recharge;
    }
    std::shared_ptr<ViewController> successScreen() const
    {
        return m_screen == Screen::Pay ? std::static_pointer_cast<ViewController>(home) : m_wallet;
    }
    bool isPaying() const { return m_pay ? m_pay->isPaying() : m_recharge->isPaying(); }

    // A person's way to pay by the provider: its row and "立即支付" on the payment screen, its
    // row alone on the recharge screen.
    bool tapProvider()
    {
        if (m_screen == Screen::Pay)
            return chooseMethod(method()) && tapPay();
        return driver().tapText(method());
    }

    void answerOrder()
    {
        if (byAlipay())
            answerAlipayTrade();
        else
            answerWeChatOrder();
    }
    // Payments the provider was handed.
    qsizetype handedToProvider() const
    {
        return byAlipay() ? alipay->orders.size() : weChat->payRequests.size();
    }
    // The provider's result, through the application's URL entry.
    void providerAnswers(bool paid)
    {
        if (byAlipay())
            alipayAnswers(paid ? "9000" : "6001");
        else
            ASSERT_TRUE(weChatAnswers(paid ? 0 : -2));
    }
    QString resultText(bool paid) const
    {
        if (byAlipay())
            return paid ? "支付结果：成功！" : "支付结果：失败！";
        return paid ? kWeChatSuccess : kWeChatFailure;
    }

    // The result alert, read and dismissed.
    void dismissResult(bool paid)
    {
        ASSERT_TRUE(waitFor([&] { return driver().alert().has_value(); }));
        const auto alert = driver().alert();
        EXPECT_EQ(alert->title, "支付结果");
        EXPECT_EQ(alert->message, resultText(paid));
        EXPECT_EQ(alert->actions, QStringList{"OK"});
        look(paid ? "paid" : "refused");
        EXPECT_EQ(nav->topViewController(), screen()) << "the screen stays until the alert is dismissed";
        ASSERT_TRUE(driver().tapAlertAction("OK"));
    }

    Screen m_screen = Screen::Pay;
    Provider m_provider = Provider::Alipay;
    Outcome m_outcome = Outcome::Paid;
    std::shared_ptr<PayViewController> m_pay;
    std::shared_ptr<RechargeViewController> m_recharge;
    std::shared_ptr<BaseviewController> m_wallet;
};

TEST_P(ProviderPaymentScreensTest, OneOrderAtATimeAndTheProvidersResultDecides)
{
    look("ready");
    answerOrder();
    if (m_outcome == Outcome::OrderFailed)
        defaultServer().answer(path(orderPath()), FakeResponse::dropped());

    // Nothing of this screen waits: a WeChat success from elsewhere leaves it where it is.
    env::notifications().post("WXpayresult", kWeChatSuccess);
    drain();
    EXPECT_EQ(nav->topViewController(), screen());

    // While the order is at the server, a second tap starts nothing.
    holdAnswers(orderPath());
    ASSERT_TRUE(tapProvider());
    EXPECT_EQ(started(orderPath()), 1);
    ASSERT_TRUE(waitUntilHeld(orderPath()));
    EXPECT_TRUE(isPaying());
    ASSERT_TRUE(tapProvider());
    drain();
    EXPECT_EQ(started(orderPath()), 1) << "tapped again while the order is fetched";
    releaseAnswers(orderPath());

    const FakeRequest order = *defaultServer().lastRequest(path(orderPath()));
    EXPECT_TRUE(order.signatureValid);
    EXPECT_EQ(order.queryValue("batch_id"), orderedFor());
    EXPECT_EQ(order.queryValue("body"), byAlipay() ? "alipay" : "wxpay");
    EXPECT_EQ(order.queryValue("pay_money"), kAmount);
    EXPECT_EQ(order.queryValue("token"), "tok-123");

    if (m_outcome == Outcome::OrderFailed) {
        // A failed order ends the wait at once; the next tap orders again.
        ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{kLoadFailed}; }));
        look("order failed");
        EXPECT_FALSE(isPaying());
        EXPECT_EQ(handedToProvider(), 0);
        letToastsEnd();
        answerOrder();
        ASSERT_TRUE(tapProvider());
        EXPECT_EQ(started(orderPath()), 2);
        ASSERT_TRUE(waitFor([&] { return handedToProvider() == 1; }));
        return;
    }

    ASSERT_TRUE(waitFor([&] { return handedToProvider() == 1; }));
    if (byAlipay()) {
        EXPECT_TRUE(alipay->orders[0].first.contains("total_fee=\"" + kAmount + "\""));
        EXPECT_EQ(alipay->orders[0].second, MerchantSettings::kScheme);
    } else {
        EXPECT_EQ(weChat->payRequests[0].prepayId, "wx2016prepay42");
        EXPECT_EQ(driver().toastTexts(), QStringList{"OK"}) << "the order answer's message";
    }
    look("with the provider");

    // While the provider has the payment, a tap starts nothing, and results that are not a
    // payment's pass by.
    ASSERT_TRUE(tapProvider());
    drain();
    EXPECT_EQ(started(orderPath()), 1) << "tapped again while the provider has the payment";
    EXPECT_EQ(handedToProvider(), 1);
    for (const QString share : {"分享成功", "分享失败"})
        env::notifications().post("WXpayresult", share);
    drain();
    EXPECT_EQ(nav->topViewController(), screen());
    EXPECT_TRUE(isPaying());

    const bool paid = m_outcome == Outcome::Paid;
    providerAnswers(paid);
    dismissResult(paid);
    if (paid) {
        ASSERT_TRUE(waitFor([&] { return nav->topViewController() == successScreen(); }));
        EXPECT_FALSE(window().keyboard()->isShown()) << "editing ends";
        return;
    }

    drain();
    EXPECT_EQ(nav->topViewController(), screen());
    EXPECT_FALSE(isPaying());
    // The wait is over: a success posted now belongs to somebody else.
    env::notifications().post("WXpayresult", kWeChatSuccess);
    drain();
    EXPECT_EQ(nav->topViewController(), screen());

    // Another try orders again, and may succeed.
    ASSERT_TRUE(tapProvider());
    EXPECT_EQ(started(orderPath()), 2);
    ASSERT_TRUE(waitFor([&] { return handedToProvider() == 2; }));
    providerAnswers(true);
    dismissResult(true);
    ASSERT_TRUE(waitFor([&] { return nav->topViewController() == successScreen(); }));
}

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    const auto [screen, provider, outcome] = info.param;
    const char* outcomes[] = {"Paid", "Refused", "OrderFailed"};
    return std::string(screen == Screen::Pay ? "Pay" : "Recharge") + (provider == Provider::Alipay ? "Alipay" : "WeChat")
         + outcomes[static_cast<int>(outcome)];
}

INSTANTIATE_TEST_SUITE_P(PayAndRecharge, ProviderPaymentScreensTest,
                         ::testing::Combine(::testing::Values(Screen::Pay, Screen::Recharge),
                                            ::testing::Values(Provider::Alipay, Provider::WeChat),
                                            ::testing::Values(Outcome::Paid, Outcome::Refused, Outcome::OrderFailed)),
                         caseName);

}  // namespace
