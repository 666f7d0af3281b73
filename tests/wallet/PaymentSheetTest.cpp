/*
 * Drives the wallet's payment screen against LocalWeChatLink and LocalAlipayLink. These links show
 * an action sheet in the window and answer by opening a URL, which the fixture records in `opened`
 * and passes to the app delegate's openURL. Each flow test pushes a pay screen, picks a method,
 * taps pay and answers the sheet. It then checks the URL sent back, the result alert, and the
 * navigation depth after OK. The last test sends requests straight to the links and checks that
 * the ones they refuse are answered with no sheet.
 */
#include "WalletScreenTest.h"

#include "platform/links/LocalAlipayLink.h"
#include "platform/links/LocalWeChatLink.h"
#include "wallet/PaymentSheet.h"

namespace {

// The client as it runs on this machine: the local WeChat and Alipay ask through the sheet in
// the window and come back through the application's URL entry.
class PaymentSheetTest : public WalletScreenTest {
protected:
    void SetUp() override
    {
        WalletScreenTest::SetUp();
        // Every reply from either link passes through this lambda, so `opened` lists the reply
        // URLs in the order they were opened, and the app still receives each one through its URL
        // entry.
        const auto open = [this](const QString& url) {
            opened.append(url);
            appDelegate().openURL(QUrl(url));
        };
        localWeChat = std::make_shared<LocalWeChatLink>();
        // Registering kAppId gives the WeChat reply URLs that scheme, as the cases below expect,
        // e.g. kAppId + "://pay/?ret=0".
        localWeChat->registerApp(MerchantSettings::kAppId);
        localWeChat->setOpenUrl(open);
        environment().weChat = localWeChat;
        localAlipay = std::make_shared<LocalAlipayLink>(settings());
        localAlipay->setOpenUrl(open);
        environment().alipay = localAlipay;
        PaymentSheet::attach(environment());
    }

    void TearDown() override
    {
        localWeChat.reset();
        localAlipay.reset();
        WalletScreenTest::TearDown();
    }

    bool waitForSheet(const QString& title)
    {
        // True only once the current alert is an action sheet with exactly this title; a plain
        // alert or a sheet with another title keeps the wait going.
        return waitFor([&] {
            const auto sheet = driver().alert();
            return sheet && sheet->actionSheet && sheet->title == title;
        });
    }

    std::shared_ptr<LocalWeChatLink> localWeChat;
    std::shared_ptr<LocalAlipayLink> localAlipay;
    QStringList opened;
};

}  // namespace

TEST_F(PaymentSheetTest, ThePersonDecidesTheWeChatPayment)
{
    // One row per sheet choice: the ret code in the reply URL, the result message, and the stack
    // depth left after OK.
    struct Case {
        QString choice;
        QString url;
        QString result;
        std::size_t depthAfter;
    };
    // Paying returns to depth 1; cancelling leaves the pay screen on the stack at depth 2.
    const Case cases[] = {
        {"支付", MerchantSettings::kAppId + "://pay/?ret=0", kWeChatSuccess, 1},
        {"取消", MerchantSettings::kAppId + "://pay/?ret=-2", kWeChatFailure, 2},
    };
    // Set once before the loop for both cases, though each case pushes a new pay screen that
    // orders again.
    answerBalance(0);
    answerWeChatOrder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice.toStdString());
        // Cleared per case so the equality check below sees only this case's reply.
        opened.clear();
        auto screen = pushPayScreen("30");
        ASSERT_TRUE(chooseMethod("微信支付"));
        ASSERT_TRUE(tapPay());
        ASSERT_TRUE(waitForSheet("微信支付"));
        EXPECT_EQ(driver().alert()->actions, QStringList({"支付", "取消"}));
        // The link replies only after the person chooses, so no URL may have been opened while the
        // sheet is up.
        EXPECT_TRUE(opened.isEmpty()) << "nothing comes back before the choice";

        ASSERT_TRUE(driver().tapAlertAction(c.choice));
        // The reply is opened after the tap returns, so it is awaited below instead of expected
        // here.
        EXPECT_TRUE(opened.isEmpty()) << "the application is reopened later, not from inside the tap";
        // A plain alert in place of the sheet means the result is shown; the reply URL must have
        // been opened by then.
        ASSERT_TRUE(waitFor([&] { return driver().alert() && !driver().alert()->actionSheet; }));
        EXPECT_EQ(opened, QStringList{c.url});
        EXPECT_EQ(driver().alert()->message, c.result);
        ASSERT_TRUE(driver().tapAlertAction("OK"));
        ASSERT_TRUE(waitFor([&] { return stackDepth() == c.depthAfter; }));
        // Popping to the root and draining makes the next case start with no pending events.
        nav->popToRootViewController(false);
        drain();
    }
}

TEST_F(PaymentSheetTest, ThePersonDecidesTheAlipayPayment)
{
    struct Case {
        QString choice;
        QString status;
        QString message;
        std::size_t depthAfter;
    };
    // The Alipay result arrives as resultStatus 9000 for 支付 and 6001 for 取消 inside the reply.
    const Case cases[] = {
        {"支付", "9000", "支付结果：成功！", 1},
        {"取消", "6001", "支付结果：失败！", 2},
    };
    answerBalance(0);
    answerAlipayTrade();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice.toStdString());
        opened.clear();
        auto screen = pushPayScreen("12.5");
        ASSERT_TRUE(chooseMethod("支付宝支付"));
        ASSERT_TRUE(tapPay());
        ASSERT_TRUE(waitForSheet("支付宝支付"));
        ASSERT_TRUE(driver().tapAlertAction(c.choice));
        ASSERT_TRUE(waitFor([&] { return driver().alert() && !driver().alert()->actionSheet; }));
        // Alipay replies on the merchant scheme under safepay. The result JSON is percent-encoded
        // in the URL, so it is decoded before resultStatus is searched.
        ASSERT_EQ(opened.size(), 1);
        EXPECT_TRUE(opened[0].startsWith(MerchantSettings::kScheme + "://safepay/?"));
        EXPECT_TRUE(QUrl::fromPercentEncoding(opened[0].toUtf8()).contains("\"resultStatus\":\"" + c.status + "\""));
        EXPECT_EQ(driver().alert()->message, c.message);
        ASSERT_TRUE(driver().tapAlertAction("OK"));
        ASSERT_TRUE(waitFor([&] { return stackDepth() == c.depthAfter; }));
        nav->popToRootViewController(false);
        drain();
    }
}

// Neither request comes from the screen. The WeChat one carries a fixed sign, and the Alipay order
// is signed with TestMerchantKeys::otherKey(). Each must be answered without a sheet: ret=-1 for
// WeChat and resultStatus 4000 for Alipay.
TEST_F(PaymentSheetTest, ARequestTheStandInRefusesIsAnsweredWithoutASheet)
{
    PayReq forged;
    forged.partnerId = MerchantSettings::kMerchantId;
    forged.prepayId = "wx2016prepay42";
    forged.nonceStr = "Nonce123";
    forged.timeStamp = 1700000000;
    forged.sign = "00000000000000000000000000000000";
    // The send itself reports success; the refusal comes back later as a reply URL.
    ASSERT_TRUE(localWeChat->sendPayRequest(forged));
    drain();
    // An alert may be showing, but not an action sheet.
    EXPECT_FALSE(driver().alert() && driver().alert()->actionSheet);
    ASSERT_TRUE(waitFor([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{MerchantSettings::kAppId + "://pay/?ret=-1"});

    opened.clear();
    localAlipay->payOrder(TestMerchantKeys::signedOrder("partner=\"1\"", TestMerchantKeys::otherKey()),
                          MerchantSettings::kScheme, [](const QVariantMap&) {});
    drain();
    EXPECT_FALSE(driver().alert() && driver().alert()->actionSheet);
    ASSERT_TRUE(waitFor([&] { return !opened.isEmpty(); }));
    EXPECT_TRUE(QUrl::fromPercentEncoding(opened[0].toUtf8()).contains("\"resultStatus\":\"4000\""));
}
