#include "platform/links/LinkUrls.h"
#include "platform/links/LocalWeChatLink.h"
#include "support/AppTest.h"
#include "support/FakeWeChatLink.h"

#include <QUrl>

namespace {

class Responses final : public WeChatLinkDelegate {
public:
    void onResp(const WeChatResponse& response) override { received.append(response); }
    QList<WeChatResponse> received;
};

class WeChatLinkTest : public AppTest {};

}  // namespace

TEST_F(WeChatLinkTest, TakesOnlyAnswersForTheRegisteredApplication)
{
    struct Case {
        const char* url;
        bool handled;
        WeChatResponse::Kind kind = WeChatResponse::Kind::Pay;
        int code = 0;
        const char* errStr = "";
    };
    const Case cases[] = {
        {"wxa1b2c3://pay/?ret=0", true, WeChatResponse::Kind::Pay, 0},
        {"wxa1b2c3://pay/?returnKey=&ret=-2", true, WeChatResponse::Kind::Pay, -2},
        {"WXA1B2C3://share/?ret=-1&errStr=%E5%A4%B1%E8%B4%A5", true, WeChatResponse::Kind::Share, -1, "失败"},
        {"wxa1b2c3://share?ret=0", true, WeChatResponse::Kind::Share, 0},
        {"wxa1b2c3://oauth/?ret=0", false},
        {"wxa1b2c3://pay/", false},
        {"wxa1b2c3://pay/?ret=", false},
        {"wxa1b2c3://pay/?ret=ok", false},
        {"wxa1b2c4://pay/?ret=0", false},
        {"wxa1b2c3x://pay/?ret=0", false},
        {"a1b2c3://pay/?ret=0", false},
        {"QLLRVKT://safepay/?%7B%7D", false},
        {"https://pay/?ret=0", false},
        {"", false},
    };
    FakeWeChatLink link;
    ASSERT_TRUE(link.registerApp("a1b2c3"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Responses delegate;
        EXPECT_EQ(link.handleOpenURL(QUrl(QString::fromUtf8(c.url)), &delegate), c.handled);
        if (!c.handled) {
            EXPECT_TRUE(delegate.received.isEmpty());
            continue;
        }
        ASSERT_EQ(delegate.received.size(), 1);
        EXPECT_EQ(delegate.received[0].kind, c.kind);
        EXPECT_EQ(delegate.received[0].errCode, c.code);
        EXPECT_EQ(delegate.received[0].errStr, QString::fromUtf8(c.errStr));
    }
}

TEST_F(WeChatLinkTest, NothingIsTakenBeforeRegistration)
{
    FakeWeChatLink link;
    Responses delegate;
    EXPECT_FALSE(link.registerApp("  "));
    EXPECT_FALSE(link.handleOpenURL(QUrl("wx://pay/?ret=0"), &delegate));
    EXPECT_TRUE(delegate.received.isEmpty());
    ASSERT_TRUE(link.registerApp("a1b2c3"));
    EXPECT_TRUE(link.handleOpenURL(QUrl(LinkUrls::weChatUrl("a1b2c3", WeChatResponse::Kind::Share, 0)), nullptr));
}

TEST_F(WeChatLinkTest, LocalWeChatAnswersLaterThroughTheApplicationsUrlEntry)
{
    LocalWeChatLink link;
    Responses delegate;
    QStringList opened;
    link.setOpenUrl([&](const QString& url) {
        opened.append(url);
        EXPECT_TRUE(link.handleOpenURL(QUrl(url), &delegate));
    });

    // Not registered yet: nothing can be handed over.
    EXPECT_FALSE(link.sendPayRequest(PayReq{}));
    scheduler().runPending();
    EXPECT_TRUE(opened.isEmpty());

    link.registerApp("a1b2c3");
    PayReq pay;
    pay.partnerId = "1900000109";
    pay.prepayId = "wx201410272009395522657a690389285100";
    pay.nonceStr = "5K8264ILTKCH16CQ2502SI8ZNMTM67VS";
    pay.timeStamp = 1412000000;
    pay.sign = "C380BEC2BFD727A4B6845133519F3AD6";
    EXPECT_TRUE(link.sendPayRequest(pay));
    EXPECT_TRUE(opened.isEmpty()) << "answered inside the call";
    scheduler().runPending();

    link.setAnswer(WeChatResponse::kUserCancel);
    EXPECT_TRUE(link.sendShare(WebpageShare{"标题", "描述", QImage(), "https://example.test/m/1", WebpageShare::kSceneTimeline}));
    scheduler().runPending();

    EXPECT_EQ(opened, (QStringList{"wxa1b2c3://pay/?ret=0", "wxa1b2c3://share/?ret=-2"}));
    ASSERT_EQ(delegate.received.size(), 2);
    EXPECT_EQ(delegate.received[0].kind, WeChatResponse::Kind::Pay);
    EXPECT_EQ(delegate.received[0].errCode, WeChatResponse::kSuccess);
    EXPECT_EQ(delegate.received[1].kind, WeChatResponse::Kind::Share);
    EXPECT_EQ(delegate.received[1].errCode, WeChatResponse::kUserCancel);
}

TEST_F(WeChatLinkTest, WithoutAUrlEntryTheRequestIsNotHandedOver)
{
    LocalWeChatLink link;
    link.registerApp("a1b2c3");
    EXPECT_FALSE(link.sendShare(WebpageShare{}));
    EXPECT_EQ(scheduler().pendingCount(), 0u);
}
