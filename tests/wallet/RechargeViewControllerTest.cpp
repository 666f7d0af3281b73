#include "WalletScreenTest.h"

#include "platform/ui/Keyboard.h"
#include "wallet/RechargeViewController.h"

#include <QTest>

namespace {

// The recharge screen pushed from a wallet screen, which a success returns to.
class RechargeViewControllerTest : public WalletScreenTest {
protected:
    void SetUp() override
    {
        WalletScreenTest::SetUp();
        wallet = std::make_shared<BaseviewController>();
        wallet->setTitle("我的钱包");
        nav->pushViewController(wallet, false);
        screen = std::make_shared<RechargeViewController>();
        nav->pushViewController(screen, true);
        drain();
    }

    void TearDown() override
    {
        screen.reset();
        wallet.reset();
        WalletScreenTest::TearDown();
    }

    // Types the amount on the decimal pad.
    void typeAmount(const QString& amount)
    {
        ASSERT_TRUE(driver().tap(screen->tf()));
        typeDigits(amount);
    }

    std::shared_ptr<BaseviewController> wallet;
    std::shared_ptr<RechargeViewController> screen;
};

}  // namespace

TEST_F(RechargeViewControllerTest, ShowsSixPresetsAndTheMethodsWeChatFirst)
{
    EXPECT_EQ(driver().navigationBarTitle(), "充值");
    EXPECT_TRUE(driver().findByText("充值金额:"));
    EXPECT_TRUE(driver().findByText("选择充值金额"));
    QStringList titles;
    for (Button* button : screen->btnArray())
        titles << button->title();
    EXPECT_EQ(titles, QStringList({"50", "100", "150", "200", "300", "500"}));
    EXPECT_EQ(screen->btnArray()[4]->tag(), 104);

    TableView* table = screen->tableview();
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    QStringList rows;
    for (int row = 0; row < 2; ++row) {
        TableViewCell* cell = table->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell);
        rows << cell->textLabel()->text();
        EXPECT_EQ(table->rectForRowAtIndexPath({0, row}).height(), 50);
    }
    EXPECT_EQ(rows, QStringList({"微信支付", "支付宝支付"}));
    // The rows start right under the presets.
    QWidget* first = driver().findByText("微信支付");
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->mapTo(&window(), QPoint(0, 0)).y(), 305, 25);
    EXPECT_EQ(server().requestCount(), 0) << "the screen loads nothing";
}

TEST_F(RechargeViewControllerTest, APresetFillsTheAmountAndStandsOutAlone)
{
    const auto presets = screen->btnArray();
    ASSERT_TRUE(driver().tap(presets[1]));
    EXPECT_EQ(screen->tf()->text(), "100");
    ASSERT_TRUE(driver().tap(presets[5]));
    EXPECT_EQ(screen->tf()->text(), "500");
    for (int i = 0; i < presets.size(); ++i) {
        EXPECT_EQ(presets[i]->backgroundColor(),
                  i == 5 ? RechargeViewController::kChosenPresetColor : RechargeViewController::kPresetColor)
            << "preset " << i;
    }

    // Typing afterwards keeps the highlight.
    typeAmount("5");
    EXPECT_EQ(screen->tf()->text(), "5005");
    EXPECT_EQ(presets[5]->backgroundColor(), RechargeViewController::kChosenPresetColor);
}

TEST_F(RechargeViewControllerTest, TheAmountIsCheckedBeforeAnyOrder)
{
    struct Case {
        QString amount;
        QString toast;
        double seconds;
    };
    const Case cases[] = {
        {"0", "金额不能为0元", 1.0},
        {"0.0", "金额不能为0元", 1.0},
        {"0.00", "金额不能为0元", 1.0},
        {"", "请输入金额", 2.0},
        {"  ", "请输入金额", 2.0},
        {"\t \t", "请输入金额", 2.0},
    };
    for (const auto& c : cases) {
        for (const QString method : {"微信支付", "支付宝支付"}) {
            SCOPED_TRACE(("\"" + c.amount + "\" " + method).toStdString());
            screen->tf()->setText(c.amount);
            ASSERT_TRUE(driver().tapText(method));
            drain();
            EXPECT_EQ(driver().toastTexts(), QStringList{c.toast});
            scheduler().advance(c.seconds - 0.1);
            drain();
            EXPECT_EQ(driver().toastTexts(), QStringList{c.toast});
            letToastsEnd(0.2);
            EXPECT_TRUE(driver().toastTexts().isEmpty());
        }
    }
    EXPECT_EQ(server().requestCount(), 0);
    EXPECT_TRUE(alipay->orders.isEmpty());
}

TEST_F(RechargeViewControllerTest, AnAlipayRechargeSendsChargeAndItsSuccessReturnsToTheWallet)
{
    answerAlipayTrade();
    typeAmount("12.5");
    ASSERT_TRUE(driver().tapText("支付宝支付"));
    ASSERT_TRUE(waitFor([&] { return alipay->orders.size() == 1; }));
    const FakeRequest order = *server().lastRequest(path("v3/vkt/alipay"));
    EXPECT_EQ(order.queryValue("batch_id"), "charge");
    EXPECT_EQ(order.queryValue("body"), "alipay");
    EXPECT_EQ(order.queryValue("pay_money"), "12.5");
    EXPECT_EQ(order.queryValue("token"), "tok-123");
    EXPECT_TRUE(alipay->orders[0].first.contains("total_fee=\"12.5\""));
    EXPECT_EQ(alipay->orders[0].second, MerchantSettings::kScheme);

    alipayAnswers("9000");
    ASSERT_TRUE(waitFor([&] { return driver().alert().has_value(); }));
    EXPECT_EQ(driver().alert()->title, "支付结果");
    EXPECT_EQ(driver().alert()->message, "支付结果：成功！");
    ASSERT_TRUE(driver().tapAlertAction("OK"));
    ASSERT_TRUE(waitFor([&] { return nav->topViewController() == wallet; }));
    EXPECT_EQ(stackDepth(), 2u) << "one screen back, to the wallet";
    EXPECT_FALSE(window().keyboard()->isShown()) << "editing ends";
}

TEST_F(RechargeViewControllerTest, AFailedAlipayRechargeAlertsAndStays)
{
    answerAlipayTrade();
    ASSERT_TRUE(driver().tap(screen->btnArray()[0]));
    ASSERT_TRUE(driver().tapText("支付宝支付"));
    ASSERT_TRUE(waitFor([&] { return alipay->hasPendingPayment(); }));
    alipayAnswers("6001");
    ASSERT_TRUE(waitFor([&] { return driver().alert().has_value(); }));
    EXPECT_EQ(driver().alert()->message, "支付结果：失败！");
    ASSERT_TRUE(driver().tapAlertAction("OK"));
    drain();
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_FALSE(screen->isPaying());
}

TEST_F(RechargeViewControllerTest, AWeChatRechargeReturnsToTheWalletOnlyOnItsOwnSuccess)
{
    answerWeChatOrder();
    ASSERT_TRUE(driver().tap(screen->btnArray()[2]));

    // A success that is not this screen's changes nothing.
    env::notifications().post("WXpayresult", kWeChatSuccess);
    drain();
    EXPECT_EQ(nav->topViewController(), screen);

    ASSERT_TRUE(driver().tapText("微信支付"));
    ASSERT_TRUE(waitFor([&] { return weChat->payRequests.size() == 1; }));
    const FakeRequest order = *server().lastRequest(path("v3/vkt/wx_pay"));
    EXPECT_EQ(order.queryValue("batch_id"), "charge");
    EXPECT_EQ(order.queryValue("body"), "wxpay");
    EXPECT_EQ(order.queryValue("pay_money"), "150");

    // A second tap while WeChat has the payment starts no second order.
    ASSERT_TRUE(driver().tapText("微信支付"));
    drain();
    EXPECT_EQ(requests("v3/vkt/wx_pay"), 1);

    env::notifications().post("WXpayresult", QString("分享成功"));
    drain();
    EXPECT_EQ(nav->topViewController(), screen);

    ASSERT_TRUE(weChatAnswers(0));
    ASSERT_TRUE(waitFor([&] { return driver().alert().has_value(); }));
    ASSERT_TRUE(driver().tapAlertAction("OK"));
    ASSERT_TRUE(waitFor([&] { return nav->topViewController() == wallet; }));
}

TEST_F(RechargeViewControllerTest, AFailedWeChatRechargeStaysAndCanBeTriedAgain)
{
    answerWeChatOrder();
    typeAmount("20");
    ASSERT_TRUE(driver().tapText("微信支付"));
    ASSERT_TRUE(waitFor([&] { return weChat->payRequests.size() == 1; }));
    ASSERT_TRUE(weChatAnswers(-2));
    ASSERT_TRUE(waitFor([&] { return driver().alert().has_value(); }));
    EXPECT_EQ(driver().alert()->message, kWeChatFailure);
    ASSERT_TRUE(driver().tapAlertAction("OK"));
    drain();
    EXPECT_EQ(nav->topViewController(), screen);

    ASSERT_TRUE(driver().tapText("微信支付"));
    ASSERT_TRUE(waitFor([&] { return weChat->payRequests.size() == 2; }));
}

TEST_F(RechargeViewControllerTest, TheDoneKeyClosesTheKeyboard)
{
    ASSERT_TRUE(driver().tap(screen->tf()));
    ASSERT_TRUE(window().keyboard()->isShown());
    EXPECT_FALSE(driver().findByName("keyboardReturn")) << "the decimal pad has no return key";
    screen->tf()->setFocus();
    QTest::keyClick(screen->tf(), Qt::Key_Return);
    drain();
    EXPECT_FALSE(window().keyboard()->isShown());
}
