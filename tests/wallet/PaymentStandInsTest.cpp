/*
 * Runs the payment worker ZFViewController against LocalWeChatLink and LocalAlipayLink, whose
 * open-URL hooks hand each reply straight back to the same link's handler. The first test shows
 * that the orders and pay requests the worker signs are accepted. The second captures the log
 * through one payment of each kind and three logged failures. It then checks that no key,
 * signature or signed-string fragment appears in the log.
 */
#include "PaymentWorkerTest.h"
#include "platform/links/LocalAlipayLink.h"
#include "platform/links/LocalWeChatLink.h"

#include "support/LogCapture.h"

#include <QLoggingCategory>

namespace {

// Keeps every WeChat response in arrival order so tests can count and inspect them.
class Responses final : public WeChatLinkDelegate {
public:
    void onResp(const WeChatResponse& response) override { received.append(response); }
    QList<WeChatResponse> received;
};

// The worker against this machine's WeChat and Alipay, which check what they receive and
// answer through the application's URL entry.
class PaymentStandInsTest : public PaymentWorkerTest {
protected:
    void SetUp() override
    {
        PaymentWorkerTest::SetUp();
        auto localWeChat = std::make_shared<LocalWeChatLink>();
        localWeChat->registerApp(MerchantSettings::kAppId);
        // A raw pointer is captured because capturing the shared_ptr would make the link hold a
        // reference to itself.
        localWeChat->setOpenUrl([this, link = localWeChat.get()](const QString& url) {
            link->handleOpenURL(QUrl(url), &weChatAnswers);
        });
        environment().weChat = localWeChat;
        auto localAlipay = std::make_shared<LocalAlipayLink>(settings());
        localAlipay->setOpenUrl([link = localAlipay.get()](const QString& url) {
            // The reply goes back to the link that opened it, with no completion.
            link->processOrderWithPaymentResult(QUrl(url), nullptr);
        });
        environment().alipay = localAlipay;
    }

    void payByWeChat()
    {
        defaultServer().answerJson(path("v3/vkt/wx_pay"),
                            {{"prepay_id", "wx2016prepay42"}, {"nonce_str", "Nonce123"}, {"return_msg", "OK"}});
        ZFViewController::create(screen)->WXDDUrl(weChatUrl(), order("charge", "50"));
    }

    Responses weChatAnswers;
};

}  // namespace

TEST_F(PaymentStandInsTest, TheLocalProvidersAcceptWhatTheWorkerSigns)
{
    answerAlipayTrade(kTradeNo);
    int successes = 0;
    payByAlipay(order("42", "12.5"), &successes);
    ASSERT_TRUE(waitFor([&] { return successes == 1; }));
    // A successful Alipay payment ends without any alert.
    EXPECT_FALSE(driver().alert());

    payByWeChat();
    ASSERT_TRUE(waitFor([&] { return weChatAnswers.received.size() == 1; }));
    EXPECT_EQ(weChatAnswers.received[0].kind, WeChatResponse::Kind::Pay);
    EXPECT_EQ(weChatAnswers.received[0].errCode, WeChatResponse::kSuccess);
}

TEST_F(PaymentStandInsTest, NoKeyNorAnythingSignedReachesTheLog)
{
    const QString key = TestMerchantKeys::merchantKey();
    const QString signedOrder = TestMerchantKeys::signedOrder(orderString(kTradeNo, "12.5"), key);
    // The signature is cut out between &sign=" and the next quote, so its prefix can be searched
    // for in the log.
    const QString signature = signedOrder.section("&sign=\"", 1).section('"', 0, 0);
    ASSERT_FALSE(signature.isEmpty());

    LogCapture log;
    // A payment of each kind, then the failures that are logged: a key that cannot sign, a
    // WeChat request without a merchant key, and a WeChat request the stand-in refuses.
    answerAlipayTrade(kTradeNo);
    int successes = 0;
    payByAlipay(order("42", "12.5"), &successes);
    ASSERT_TRUE(waitFor([&] { return successes == 1; }));
    payByWeChat();
    ASSERT_TRUE(waitFor([&] { return weChatAnswers.received.size() == 1; }));

    // A key that parses but cannot sign makes the worker give up; its release, seen through
    // expired(), marks the attempt done.
    settings().setValue("alipay/private_key", TestMerchantKeys::inconsistentRsaKey());
    const auto refused = payByAlipay(order("42", "12.5"));
    ASSERT_TRUE(waitFor([&] { return refused.expired(); }));
    settings().setValue("alipay/private_key", key);

    // With an empty API key the order is still fetched (the second wx_pay request) but not signed;
    // draining lets the failure be logged.
    settings().setValue("wechat/api_key", "");
    payByWeChat();
    ASSERT_TRUE(waitFor([&] { return defaultServer().requestCount(path("v3/vkt/wx_pay")) == 2; }));
    drain();
    settings().setValue("wechat/api_key", MerchantSettings::kApiKey);

    PayReq forged;
    forged.partnerId = MerchantSettings::kMerchantId;
    forged.prepayId = "wx2016prepay42";
    forged.nonceStr = "Nonce123";
    forged.timeStamp = 1700000000;
    forged.sign = "00000000000000000000000000000000";
    // Sent straight to the environment's link, bypassing the worker; the refusal arrives as a
    // second response carrying kCommonError.
    Environment::current().weChat->sendPayRequest(forged);
    ASSERT_TRUE(waitFor([&] { return weChatAnswers.received.size() == 2; }));
    EXPECT_EQ(weChatAnswers.received[1].errCode, WeChatResponse::kCommonError);

    const QString all = log.all();
    EXPECT_FALSE(all.isEmpty()) << "the failures are logged";
    // Neither end of the key may appear, nor the escaped or decoded signature prefix, nor field
    // names that mark a sign string or order string.
    for (const QString& secret : {MerchantSettings::kApiKey, key.left(40), key.right(40), signature.left(24),
                                  QString::fromLatin1(QByteArray::fromPercentEncoding(signature.toLatin1()).left(24)),
                                  QString("key="), QString("sign="), QString("partner=\""), QString("noncestr=")})
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
}
