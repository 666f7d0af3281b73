#include "platform/links/LinkUrls.h"
#include "platform/links/LocalAlipayLink.h"
#include "support/AppTest.h"
#include "support/FakeAlipayLink.h"

#include <QUrl>

#include <optional>

namespace {

class AlipayLinkTest : public AppTest {
protected:
    QList<QPair<QString, QString>> initialSettings() const override
    {
        auto values = AppTest::initialSettings();
        values.append(qMakePair(QString("alipay/scheme"), QString("QLLRVKT")));
        return values;
    }
};

const QVariantMap kPaid{
    {"resultStatus", "9000"},
    {"memo", ""},
    // Characters that mean something in a URL or in JSON, and text outside ASCII.
    {"result", "partner=\"2088\"&seller=\"a+b@example.test\"&subject=\"充值 100%\"&success=\"true\""},
};

}  // namespace

TEST_F(AlipayLinkTest, TheAnswerGoesToTheWaitingPaymentOnceThenToTheFallback)
{
    FakeAlipayLink link("QLLRVKT");
    QList<QVariantMap> paid, fallback;
    link.payOrder("partner=\"2088\"&sign=\"abc\"", "QLLRVKT", [&](const QVariantMap& r) { paid.append(r); });
    ASSERT_EQ(link.orders.size(), 1);
    EXPECT_EQ(link.orders[0].second, "QLLRVKT");
    EXPECT_TRUE(link.hasPendingPayment());

    const QUrl answer(LinkUrls::alipayResultUrl("QLLRVKT", kPaid));
    const auto toFallback = [&](const QVariantMap& r) { fallback.append(r); };
    EXPECT_TRUE(link.processOrderWithPaymentResult(answer, toFallback));
    ASSERT_EQ(paid.size(), 1);
    EXPECT_EQ(paid[0], kPaid);
    EXPECT_TRUE(fallback.isEmpty());
    EXPECT_FALSE(link.hasPendingPayment());

    // The same answer again (Alipay reopening the application twice) reaches only the fallback.
    EXPECT_TRUE(link.processOrderWithPaymentResult(answer, toFallback));
    EXPECT_EQ(paid.size(), 1);
    ASSERT_EQ(fallback.size(), 1);
    EXPECT_EQ(fallback[0].value("resultStatus"), "9000");
}

TEST_F(AlipayLinkTest, ACallbackMayStartTheNextPayment)
{
    FakeAlipayLink link("QLLRVKT");
    int first = 0, second = 0;
    link.payOrder("order-1", "QLLRVKT", [&](const QVariantMap&) {
        ++first;
        link.payOrder("order-2", "QLLRVKT", [&](const QVariantMap&) { ++second; });
    });
    const QUrl answer(LinkUrls::alipayResultUrl("QLLRVKT", kPaid));
    EXPECT_TRUE(link.processOrderWithPaymentResult(answer, nullptr));
    EXPECT_TRUE(link.hasPendingPayment());
    EXPECT_TRUE(link.processOrderWithPaymentResult(answer, nullptr));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(AlipayLinkTest, RefusesWhatIsNotAWellFormedAnswer)
{
    const char* urls[] = {
        "wxa1b2c3://pay/?ret=0",
        "OTHER://safepay/?%7B%22resultStatus%22%3A%229000%22%7D",
        "QLLRVKT://platformapi/?%7B%22resultStatus%22%3A%229000%22%7D",
        "QLLRVKT://safepay/",
        "QLLRVKT://safepay/?",
        "QLLRVKT://safepay/?%7B%22resultStatus%22%3A",
        "QLLRVKT://safepay/?%5B%229000%22%5D",
        "QLLRVKT://safepay/?resultStatus=9000",
        "",
    };
    FakeAlipayLink link("QLLRVKT");
    bool called = false;
    link.payOrder("order", "QLLRVKT", [&](const QVariantMap&) { called = true; });
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(link.processOrderWithPaymentResult(QUrl(url), [&](const QVariantMap&) { called = true; }));
    }
    EXPECT_FALSE(called);
    EXPECT_TRUE(link.hasPendingPayment());

    // Scheme case does not matter; an unencoded JSON query is still read.
    EXPECT_TRUE(link.processOrderWithPaymentResult(QUrl("qllrvkt://safepay/?{\"resultStatus\":\"6001\"}"), nullptr));
    EXPECT_TRUE(called);

    FakeAlipayLink unconfigured("");
    EXPECT_FALSE(unconfigured.processOrderWithPaymentResult(QUrl(LinkUrls::alipayResultUrl("", kPaid)), nullptr));
}

TEST_F(AlipayLinkTest, LocalAlipayAnswersLaterThroughTheApplicationsUrlEntry)
{
    LocalAlipayLink link(settings());
    EXPECT_EQ(link.scheme(), "QLLRVKT");
    std::optional<bool> taken;
    link.setOpenUrl([&](const QString& url) {
        taken = link.processOrderWithPaymentResult(QUrl(url), [](const QVariantMap&) { FAIL() << "fallback"; });
    });

    QList<QVariantMap> results;
    link.payOrder("partner=\"2088\"", "QLLRVKT", [&](const QVariantMap& r) { results.append(r); });
    EXPECT_FALSE(taken.has_value()) << "answered inside the call";
    scheduler().runPending();
    EXPECT_EQ(taken, true);

    link.setResultStatus("6001");
    link.payOrder("partner=\"2088\"", "QLLRVKT", [&](const QVariantMap& r) { results.append(r); });
    scheduler().runPending();

    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0].value("resultStatus"), "9000");
    EXPECT_EQ(results[1].value("resultStatus"), "6001");
    EXPECT_FALSE(link.hasPendingPayment());
}

TEST_F(AlipayLinkTest, ResultUrlEncodesEverythingOutsideTheUnreservedSet)
{
    const QString url = LinkUrls::alipayResultUrl("QLLRVKT", kPaid);
    ASSERT_TRUE(url.startsWith("QLLRVKT://safepay/?"));
    const QString query = url.mid(QString("QLLRVKT://safepay/?").size());
    for (const QChar c : query) {
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                             || QString("-._~%").contains(c);
        EXPECT_TRUE(unreserved) << QString(c).toStdString();
    }
}
