/*
 * Exercises two WeChat links, FakeWeChatLink driven only through incoming URLs and
 * LocalWeChatLink, which answers its own pay and share requests by opening a callback URL later on
 * the test scheduler. A Responses delegate records every WeChatResponse handed back. The fixture
 * seeds the merchant key that LocalWeChatLink checks pay signatures against. Every test follows
 * the order the link needs: registerApp with an application id first, then a request or an
 * incoming URL. signedPayRequest builds one request whose sign matches that key, and each refusal
 * case changes one part of it.
 */
#include "platform/links/LinkUrls.h"
#include "platform/links/LocalWeChatLink.h"
#include "support/AppTest.h"
#include "support/FakeWeChatLink.h"

#include <QUrl>

#include <functional>

namespace {

// Keeps responses in arrival order so a test can check both how many came and what each held; a
// URL that is not taken must leave the list empty.
class Responses final : public WeChatLinkDelegate {
public:
    void onResp(const WeChatResponse& response) override { received.append(response); }
    QList<WeChatResponse> received;
};

// Puts the merchant key into the initial settings so LocalWeChatLink has a key from the start; the
// refusal test later overwrites it case by case through settings().
class WeChatLinkTest : public AppTest {
protected:
    QList<QPair<QString, QString>> initialSettings() const override
    {
        // Appends to the base settings rather than replacing them, so everything AppTest sets up
        // is kept.
        auto values = AppTest::initialSettings();
        values.append(qMakePair(QString("wechat/api_key"), QString("19f6360dc5bba244e3e737c414b53ef6")));
        return values;
    }
};

// An application id as WeChat gives them: "wx" and 16 hexadecimal digits.
const QString kAppId = "wxd930ea5d5a258f4f";

// A pay request for kAppId, signed with the merchant key of the settings.
PayReq signedPayRequest()
{
    // The application id goes in openID, which the sign covers as appid; package is never set
    // here, so the sign covers its default, and changing it afterwards breaks the match.
    PayReq pay;
    pay.openID = kAppId;
    pay.partnerId = "1900000109";
    pay.prepayId = "wx201410272009395522657a690389285100";
    pay.nonceStr = "5K8264ILTKCH16CQ2502SI8ZNMTM67VS";
    // Every field set here is part of the signed string together with the key, so changing any one
    // of them after signing makes the sign wrong, which each refusal case relies on.
    pay.timeStamp = 1412000000;
    // MD5 of "appid=wxd930ea5d5a258f4f&noncestr=5K8264ILTKCH16CQ2502SI8ZNMTM67VS&package=Sign=WXPay
    // &partnerid=1900000109&prepayid=wx201410272009395522657a690389285100&timestamp=1412000000
    // &key=192006250b4c09247ec02edce69f6a2d", computed apart.
    pay.sign = "af7380dc006669ad5b56e746c9dc7c49";
    return pay;
}

}  // namespace

TEST_F(WeChatLinkTest, TakesOnlyAnswersForTheRegisteredApplication)
{
    // The defaults let a refused row give only the URL and false; a taken row adds the kind, the
    // ret code and the decoded errStr it must produce. The rows show that an upper-case scheme and
    // a host without a trailing slash are still taken. An unknown kind, a missing, empty,
    // non-numeric or fractional ret, and any scheme that differs from the id, even by a prefix or
    // suffix, are refused. Out-of-range codes are clamped, for example 99999999999 to 2147483647
    // and -4294967296 to -2147483648.
    struct Case {
        const char* url;
        bool handled;
        WeChatResponse::Kind kind = WeChatResponse::Kind::Pay;
        int code = 0;
        const char* errStr = "";
    };
    // The application id is the scheme itself.
    const Case cases[] = {
        {"wxd930ea5d5a258f4f://pay/?ret=0", true, WeChatResponse::Kind::Pay, 0},
        {"wxd930ea5d5a258f4f://pay/?returnKey=&ret=-2", true, WeChatResponse::Kind::Pay, -2},
        {"WXD930EA5D5A258F4F://share/?ret=-1&errStr=%E5%A4%B1%E8%B4%A5", true, WeChatResponse::Kind::Share, -1, "失败"},
        {"wxd930ea5d5a258f4f://share?ret=0", true, WeChatResponse::Kind::Share, 0},
        {"wxd930ea5d5a258f4f://oauth/?ret=0", false},
        {"wxd930ea5d5a258f4f://pay/", false},
        {"wxd930ea5d5a258f4f://pay/?ret=", false},
        {"wxd930ea5d5a258f4f://pay/?ret=ok", false},
        // A code past any code is a failure like any other, never a wrapped 0; a fraction is no code.
        {"wxd930ea5d5a258f4f://pay/?ret=99999999999", true, WeChatResponse::Kind::Pay, 2147483647},
        {"wxd930ea5d5a258f4f://pay/?ret=-4294967296", true, WeChatResponse::Kind::Pay, -2147483647 - 1},
        {"wxd930ea5d5a258f4f://pay/?ret=0.5", false},
        {"wxd930ea5d5a258f4e://pay/?ret=0", false},
        {"wxd930ea5d5a258f4fx://pay/?ret=0", false},
        {"wxwxd930ea5d5a258f4f://pay/?ret=0", false},
        {"d930ea5d5a258f4f://pay/?ret=0", false},
        {"QLLRVKT://safepay/?%7B%7D", false},
        {"https://pay/?ret=0", false},
        {"", false},
    };
    // Registered once and reused for every row, so each row tests only its URL against kAppId.
    FakeWeChatLink link;
    ASSERT_TRUE(link.registerApp(kAppId));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // A fresh delegate for each row, so a response from an earlier row is never counted again.
        Responses delegate;
        EXPECT_EQ(link.handleOpenURL(QUrl(QString::fromUtf8(c.url)), &delegate), c.handled);
        if (!c.handled) {
            EXPECT_TRUE(delegate.received.isEmpty());
            continue;
        }
        // Exactly one response for each taken URL; the ASSERT stops the row before an empty list
        // is indexed.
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
    // A blank id is refused and leaves the link unregistered, so even a bare wx scheme is not
    // taken afterwards.
    EXPECT_FALSE(link.registerApp("  "));
    EXPECT_FALSE(link.handleOpenURL(QUrl("wx://pay/?ret=0"), &delegate));
    EXPECT_TRUE(delegate.received.isEmpty());
    ASSERT_TRUE(link.registerApp(kAppId));
    // Once registered, a URL built by LinkUrls::weChatUrl for the id is taken even with a null
    // delegate, so the return value reports the match on its own.
    EXPECT_TRUE(link.handleOpenURL(QUrl(LinkUrls::weChatUrl(kAppId, WeChatResponse::Kind::Share, 0)), nullptr));
}

TEST_F(WeChatLinkTest, LocalWeChatAnswersLaterThroughTheApplicationsUrlEntry)
{
    LocalWeChatLink link;
    Responses delegate;
    QStringList opened;
    // Stands in for the system handing the URL back to the application, and feeds it straight into
    // handleOpenURL so each answer reaches the delegate.
    link.setOpenUrl([&](const QString& url) {
        opened.append(url);
        EXPECT_TRUE(link.handleOpenURL(QUrl(url), &delegate));
    });

    // Not registered yet: nothing can be handed over.
    EXPECT_FALSE(link.sendPayRequest(PayReq{}));
    scheduler().runPending();
    EXPECT_TRUE(opened.isEmpty());

    link.registerApp(kAppId);
    EXPECT_TRUE(link.sendPayRequest(signedPayRequest()));
    // The send returns before its answer URL is opened, which happens only when the scheduler
    // runs, so a caller is never answered from inside its own call.
    EXPECT_TRUE(opened.isEmpty()) << "answered inside the call";
    scheduler().runPending();

    // setAnswer changes the code of later answers; the share then comes back with ret=-2, the
    // value kUserCancel is expected to equal.
    link.setAnswer(WeChatResponse::kUserCancel);
    EXPECT_TRUE(link.sendShare(WebpageShare{"标题", "描述", QImage(), "https://example.test/m/1", WebpageShare::kSceneTimeline}));
    scheduler().runPending();

    // The URLs keep the order of the sends and carry the kind as the host and the code as ret.
    EXPECT_EQ(opened, (QStringList{"wxd930ea5d5a258f4f://pay/?ret=0", "wxd930ea5d5a258f4f://share/?ret=-2"}));
    ASSERT_EQ(delegate.received.size(), 2);
    EXPECT_EQ(delegate.received[0].kind, WeChatResponse::Kind::Pay);
    EXPECT_EQ(delegate.received[0].errCode, WeChatResponse::kSuccess);
    EXPECT_EQ(delegate.received[1].kind, WeChatResponse::Kind::Share);
    EXPECT_EQ(delegate.received[1].errCode, WeChatResponse::kUserCancel);
}

TEST_F(WeChatLinkTest, WithoutAUrlEntryTheRequestIsNotHandedOver)
{
    LocalWeChatLink link;
    link.registerApp(kAppId);
    // With no open-URL hook the share is refused and nothing is put on the scheduler.
    EXPECT_FALSE(link.sendShare(WebpageShare{}));
    EXPECT_EQ(scheduler().pendingCount(), 0u);
}

TEST_F(WeChatLinkTest, LocalWeChatRefusesAPayRequestThatIsNotThisApplicationsOrWhoseSignDoesNotMatch)
{
    // Each case changes the signed request after signing, or stores a different merchant key, and
    // must still get an answer, as a pay refusal.
    struct Case {
        const char* name;
        std::function<void(PayReq&)> change;
        QString apiKey = "19f6360dc5bba244e3e737c414b53ef6";
    };
    const Case cases[] = {
        {"no sign", [](PayReq& pay) { pay.sign.clear(); }},
        {"no open id", [](PayReq& pay) { pay.openID.clear(); }},
        {"another application's open id", [](PayReq& pay) { pay.openID = "wx0000000000000000"; }},
        {"signed with another key", [](PayReq& pay) { pay.sign = "32ab876c5eef1cf3ab0fa944dcc7e03c"; }},
        {"signed for another application id", [](PayReq& pay) { pay.sign = "aa7fa44c2cd7b32c333387831b1a4782"; }},
        {"upper-case sign", [](PayReq& pay) { pay.sign = pay.sign.toUpper(); }},
        {"prepay id changed after signing", [](PayReq& pay) { pay.prepayId += "1"; }},
        {"partner changed after signing", [](PayReq& pay) { pay.partnerId = "1900000110"; }},
        {"time stamp changed after signing", [](PayReq& pay) { pay.timeStamp += 1; }},
        {"package changed after signing", [](PayReq& pay) { pay.package = "Sign=WXPay2"; }},
        {"nonce dropped after signing", [](PayReq& pay) { pay.nonceStr.clear(); }},
        {"no merchant key configured", [](PayReq&) {}, ""},
    };
    LocalWeChatLink link;
    link.registerApp(kAppId);
    Responses delegate;
    // Passes each answer straight back, so a refusal arrives as a Pay response carrying
    // kCommonError.
    link.setOpenUrl([&](const QString& url) { link.handleOpenURL(QUrl(url), &delegate); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set per case; the last case stores an empty key, so even an unchanged request is
        // refused.
        settings().setValue("wechat/api_key", c.apiKey);
        delegate.received.clear();
        PayReq pay = signedPayRequest();
        c.change(pay);
        // A refused request still returns true, because the refusal travels in the answer and not
        // in the return value.
        EXPECT_TRUE(link.sendPayRequest(pay));
        scheduler().runPending();
        ASSERT_EQ(delegate.received.size(), 1);
        EXPECT_EQ(delegate.received[0].kind, WeChatResponse::Kind::Pay);
        EXPECT_EQ(delegate.received[0].errCode, WeChatResponse::kCommonError);
    }

    // Left out of the sign, an empty nonce is fine when it was empty at signing too.
    settings().setValue("wechat/api_key", "19f6360dc5bba244e3e737c414b53ef6");
    delegate.received.clear();
    PayReq withoutNonce = signedPayRequest();
    withoutNonce.nonceStr.clear();
    // A sign computed for the request without a nonce; it matches, so the answer is the one set by
    // setAnswer.
    withoutNonce.sign = "91884e8d034267ee91154c89f41a0174";
    link.setAnswer(WeChatResponse::kUserCancel);
    EXPECT_TRUE(link.sendPayRequest(withoutNonce));
    scheduler().runPending();
    ASSERT_EQ(delegate.received.size(), 1);
    EXPECT_EQ(delegate.received[0].errCode, WeChatResponse::kUserCancel) << "the set answer, not a refusal";
}

TEST_F(WeChatLinkTest, LocalWeChatNoticesTheMerchantOfPaymentsMadeOnly)
{
    LocalWeChatLink link;
    // An empty hook lets sends go through without anything reading the answer URLs.
    link.setOpenUrl([](const QString&) {});
    link.registerApp(kAppId);
    QStringList notices;
    // Receives the prepay id of each payment reported to the merchant.
    link.setNotice([&](const QString& prepayId) { notices.append(prepayId); });

    // Answered by itself: only a success is a payment.
    link.setAnswer(WeChatResponse::kUserCancel);
    link.sendPayRequest(signedPayRequest());
    EXPECT_TRUE(notices.isEmpty());
    link.setAnswer(WeChatResponse::kSuccess);
    PayReq forged = signedPayRequest();
    // A forged sign is refused, so the kSuccess answer is never used and no notice goes out.
    forged.sign = "00000000000000000000000000000000";
    link.sendPayRequest(forged);
    EXPECT_TRUE(notices.isEmpty());
    link.sendPayRequest(signedPayRequest());
    // Only the properly signed request answered with kSuccess is noticed, once, with its prepay
    // id.
    EXPECT_EQ(notices, QStringList{"wx201410272009395522657a690389285100"});

    // Answered by the person.
    notices.clear();
    std::function<void(bool)> decide;
    // With a confirm hook the link waits for a decision instead of using its set answer; the test
    // keeps the callback so it can decide later.
    link.setConfirm([&](std::function<void(bool)> d) { decide = std::move(d); });
    link.sendPayRequest(signedPayRequest());
    ASSERT_TRUE(decide);
    // A declined payment gives no notice.
    decide(false);
    EXPECT_TRUE(notices.isEmpty());
    link.sendPayRequest(signedPayRequest());
    // decide now holds the second request's callback, which replaced the first, and accepting it
    // gives exactly one notice.
    decide(true);
    EXPECT_EQ(notices, QStringList{"wx201410272009395522657a690389285100"});
    // Runs the queued answer URLs, which the empty hook throws away.
    scheduler().runPending();
}
