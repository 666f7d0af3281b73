#include "AppFlowTest.h"

#include "platform/core/NotificationCenter.h"
#include "platform/links/LinkUrls.h"
#include "shell/AppDelegate.h"

class UrlEntryTest : public AppFlowTest {
protected:
    void SetUp() override
    {
        AppFlowTest::SetUp();
        delegate = std::make_unique<AppDelegate>(&window(), [](const QString&) { return QStringList{}; });
        delegate->didFinishLaunchingWithOptions();
        token = env::notifications().observe("WXpayresult", [this](const Notification& n) {
            posted << n.object.toString();
        });
    }
    void TearDown() override
    {
        token.reset();
        delegate.reset();
        AppFlowTest::TearDown();
    }

    QString appId() { return settings().string("wechat/app_id"); }

    std::unique_ptr<AppDelegate> delegate;
    std::shared_ptr<ObservationToken> token;
    QStringList posted;
};

TEST_F(UrlEntryTest, WeChatResultsShowAnAlertAndPostTheirTextWhenDismissed)
{
    struct Case {
        WeChatResponse::Kind kind;
        int code;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {WeChatResponse::Kind::Pay, 0, "支付结果", "支付结果：成功!"},
        {WeChatResponse::Kind::Pay, -2, "支付结果", "支付结果：失败!"},
        {WeChatResponse::Kind::Share, 0, "", "分享成功"},
        {WeChatResponse::Kind::Share, -1, "", "分享失败"},
    };
    for (const auto& c : cases) {
        posted.clear();
        EXPECT_TRUE(delegate->openURL(QUrl(LinkUrls::weChatUrl(appId(), c.kind, c.code))));
        ASSERT_TRUE(driver().waitFor([&] { return driver().alert().has_value(); }));
        const auto alert = *driver().alert();
        EXPECT_EQ(alert.title, QString::fromUtf8(c.title));
        EXPECT_EQ(alert.message, QString::fromUtf8(c.text));
        EXPECT_EQ(alert.actions, QStringList{"OK"});
        driver().shot(QString::fromUtf8(c.text));
        EXPECT_TRUE(posted.isEmpty()) << "posted only when the alert is dismissed";
        ASSERT_TRUE(driver().tapAlertAction("OK"));
        drain();
        EXPECT_EQ(posted, QStringList{QString::fromUtf8(c.text)});
        EXPECT_FALSE(driver().alert().has_value());
    }
}

TEST_F(UrlEntryTest, TwoResultsBeforeTheFirstAlertIsDismissedKeepTheirOwnTexts)
{
    delegate->openURL(QUrl(LinkUrls::weChatUrl(appId(), WeChatResponse::Kind::Pay, 0)));
    delegate->openURL(QUrl(LinkUrls::weChatUrl(appId(), WeChatResponse::Kind::Share, -1)));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(driver().waitFor([&] { return driver().alert().has_value(); }));
        ASSERT_TRUE(driver().tapAlertAction("OK"));
        drain();
    }
    EXPECT_EQ(posted.size(), 2);
    EXPECT_TRUE(posted.contains(QString::fromUtf8("支付结果：成功!")));
    EXPECT_TRUE(posted.contains(QString::fromUtf8("分享失败")));
}

TEST_F(UrlEntryTest, AlipayResultReachesThePendingPaymentAndAnswersNo)
{
    QVariantMap delivered;
    alipay->payOrder("order", "QLLRVKT", [&](const QVariantMap& result) { delivered = result; });
    const QString url = LinkUrls::alipayResultUrl("QLLRVKT", {{"resultStatus", "9000"}, {"memo", ""}});
    EXPECT_FALSE(delegate->openURL(QUrl(url)));
    drain();
    EXPECT_EQ(delivered.value("resultStatus").toString(), "9000");
    EXPECT_FALSE(alipay->hasPendingPayment());
    EXPECT_FALSE(driver().alert().has_value());
}

TEST_F(UrlEntryTest, UrlsFromOtherSendersAreRefused)
{
    bool paid = false;
    alipay->payOrder("order", "QLLRVKT", [&](const QVariantMap&) { paid = true; });
    const QString refused[] = {
        "wxdeadbeef00000000://pay/?ret=0",                                   // another application id
        "https://example.com/pay/?ret=0",
        LinkUrls::alipayResultUrl("OTHERAPP", {{"resultStatus", "9000"}}),   // another scheme
    };
    for (const auto& url : refused)
        EXPECT_FALSE(delegate->openURL(QUrl(url))) << url.toStdString();
    drain();
    EXPECT_FALSE(paid);
    EXPECT_TRUE(alipay->hasPendingPayment());
    EXPECT_FALSE(driver().alert().has_value());
    EXPECT_TRUE(posted.isEmpty());
}
