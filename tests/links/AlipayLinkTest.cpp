/*
 * Tests the Alipay link in two ways. `FakeAlipayLink` checks how a result URL built by
 * `LinkUrls::alipayResultUrl` reaches either the payment waiting on `payOrder` or the fallback
 * passed in. `LocalAlipayLink` stands in for the payer: it verifies an order's signature against
 * the configured merchant key, then answers later through the URL callback from `setOpenUrl` when
 * `scheduler().runPending()` runs. The fixture's settings give the scheme and the key, and several
 * tests change them between payments.
 */
#include "platform/links/LinkUrls.h"
#include "platform/core/Settings.h"
#include "platform/links/LocalAlipayLink.h"
#include "support/AppTest.h"
#include "support/FakeAlipayLink.h"

#include <QUrl>

#include <optional>

namespace {

// Seeds the settings `LocalAlipayLink` reads: the scheme answers come back under, and the key
// orders are signed and checked with.
class AlipayLinkTest : public AppTest {
protected:
    QList<QPair<QString, QString>> initialSettings() const override
    {
        // Keeps the base fixture's values and appends the two Alipay entries.
        auto values = AppTest::initialSettings();
        values.append(qMakePair(QString("alipay/scheme"), QString("QLLRVKT")));
        values.append(qMakePair(QString("alipay/private_key"), TestMerchantKeys::merchantKey()));
        return values;
    }
};

// Compared back whole after passing through a result URL, so any loss in encoding or decoding
// shows up.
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
    // The scheme is stored with the order, and the callback waits for an answer under that scheme.
    link.payOrder("partner=\"2088\"&sign=\"abc\"", "QLLRVKT", [&](const QVariantMap& r) { paid.append(r); });
    ASSERT_EQ(link.orders.size(), 1);
    EXPECT_EQ(link.orders[0].second, "QLLRVKT");
    EXPECT_TRUE(link.hasPendingPayment());

    const QUrl answer(LinkUrls::alipayResultUrl("QLLRVKT", kPaid));
    const auto toFallback = [&](const QVariantMap& r) { fallback.append(r); };
    // True means the URL was taken as an answer; the waiting callback gets it and the fallback
    // does not.
    EXPECT_TRUE(link.processOrderWithPaymentResult(answer, toFallback));
    ASSERT_EQ(paid.size(), 1);
    EXPECT_EQ(paid[0], kPaid);
    EXPECT_TRUE(fallback.isEmpty());
    // The first answer clears the pending payment, which is why the repeat below reaches only the
    // fallback.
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
    // Starts a second order from inside the first callback. The test expects that order to be
    // pending afterwards and the first callback to run once, so the first payment must be cleared
    // before its callback runs.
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
    // Each is wrong in one way: another scheme and host, another scheme, another host, no query,
    // an empty query, JSON cut short, a JSON array, form fields instead of JSON, and no URL at
    // all.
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
        // A refused URL reaches neither the waiting callback nor the fallback, and the payment
        // stays pending.
        EXPECT_FALSE(link.processOrderWithPaymentResult(QUrl(url), [&](const QVariantMap&) { called = true; }));
    }
    EXPECT_FALSE(called);
    EXPECT_TRUE(link.hasPendingPayment());

    // Scheme case does not matter; an unencoded JSON query is still read.
    EXPECT_TRUE(link.processOrderWithPaymentResult(QUrl("qllrvkt://safepay/?{\"resultStatus\":\"6001\"}"), nullptr));
    EXPECT_TRUE(called);

    // With an empty scheme configured, even a URL built for that same empty scheme is refused.
    FakeAlipayLink unconfigured("");
    EXPECT_FALSE(unconfigured.processOrderWithPaymentResult(QUrl(LinkUrls::alipayResultUrl("", kPaid)), nullptr));
}

TEST_F(AlipayLinkTest, LocalAlipayAnswersLaterThroughTheApplicationsUrlEntry)
{
    LocalAlipayLink link(settings());
    EXPECT_EQ(link.scheme(), "QLLRVKT");
    std::optional<bool> taken;
    // Feeds the opened URL back into the link, as the application's URL entry would; a payment is
    // always pending at that point, so the fallback must never run.
    link.setOpenUrl([&](const QString& url) {
        taken = link.processOrderWithPaymentResult(QUrl(url), [](const QVariantMap&) { FAIL() << "fallback"; });
    });

    const QString order = TestMerchantKeys::signedOrder("partner=\"2088\"", TestMerchantKeys::merchantKey());
    QList<QVariantMap> results;
    link.payOrder(order, "QLLRVKT", [&](const QVariantMap& r) { results.append(r); });
    // The answer is queued on the scheduler, not given inside `payOrder`.
    EXPECT_FALSE(taken.has_value()) << "answered inside the call";
    scheduler().runPending();
    EXPECT_EQ(taken, true);

    // Later answers carry this status instead of the paid one.
    link.setResultStatus("6001");
    link.payOrder(order, "QLLRVKT", [&](const QVariantMap& r) { results.append(r); });
    scheduler().runPending();

    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0].value("resultStatus"), "9000");
    EXPECT_EQ(results[1].value("resultStatus"), "6001");
    EXPECT_FALSE(link.hasPendingPayment());
}

TEST_F(AlipayLinkTest, LocalAlipayAnswersFourThousandToAnOrderThatDoesNotVerify)
{
    const QString key = TestMerchantKeys::merchantKey();
    const QString content = "partner=\"2088101568358171\"&out_trade_no=\"T1\"&subject=\"余额充值\"&total_fee=\"12.5\"";
    const QString good = TestMerchantKeys::signedOrder(content, key);
    // The tail from `&sign=` on, so it can be pasted after content altered or extended after
    // signing.
    const QString signature = good.mid(content.size());  // &sign="..."&sign_type="RSA"
    QString changedAmount = good;
    changedAmount.replace("total_fee=\"12.5\"", "total_fee=\"0.01\"");
    // A bare signature over the content, used to build one cut to its first 40 characters.
    const QString rawBase64 = QString::fromLatin1(TestMerchantKeys::sign(content.toUtf8(), key).toBase64());

    struct Case {
        const char* name;
        QString order;
        QString configuredKey;
    };
    // Every order below fails to verify against the configured key, or no key or the other key is
    // set. Each case must get exactly one result, with status 4000.
    const Case cases[] = {
        {"not signed", content, key},
        {"signed with another key", TestMerchantKeys::signedOrder(content, TestMerchantKeys::otherKey()), key},
        {"amount changed after signing", changedAmount, key},
        {"field added after signing", content + "&it_b_pay=\"1m\"" + signature, key},
        {"field added after the signature", good + "&total_fee=\"0.01\"", key},
        {"another sign type", good.chopped(4) + "RSA2\"", key},
        {"no sign type", good.left(good.lastIndexOf("&sign_type=")), key},
        {"signature cut short", content + "&sign=\"" + rawBase64.left(40) + "\"&sign_type=\"RSA\"", key},
        {"signature not Base64", content + "&sign=\"not*base64\"&sign_type=\"RSA\"", key},
        {"empty signature", content + "&sign=\"\"&sign_type=\"RSA\"", key},
        {"only a signature", signature.mid(1), key},
        {"no merchant key configured", good, ""},
        {"the other key configured", good, TestMerchantKeys::otherKey()},
    };
    LocalAlipayLink link(settings());
    // No fallback is given because every order here leaves a payment pending.
    link.setOpenUrl([&](const QString& url) { link.processOrderWithPaymentResult(QUrl(url), nullptr); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Changed between orders; the well-signed order after the loop gets the set status again,
        // so the key is read for each payment.
        settings().setValue("alipay/private_key", c.configuredKey);
        QList<QVariantMap> results;
        link.payOrder(c.order, "QLLRVKT", [&](const QVariantMap& r) { results.append(r); });
        scheduler().runPending();
        ASSERT_EQ(results.size(), 1);
        EXPECT_EQ(results[0].value("resultStatus"), "4000");
    }

    // The same order, well signed, gets the status that is set.
    settings().setValue("alipay/private_key", key);
    link.setResultStatus("6001");
    QList<QVariantMap> results;
    link.payOrder(good, "QLLRVKT", [&](const QVariantMap& r) { results.append(r); });
    scheduler().runPending();
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].value("resultStatus"), "6001");
}

TEST_F(AlipayLinkTest, WithoutASchemeInTheSettingsTheApplicationsOwnIsTaken)
{
    // A settings file that does not exist has no scheme, `empty` holds only a blank and `other`
    // holds its own. The first two fall back to the application's scheme, and the third is kept.
    Settings none(tempPath("none.ini"));
    Settings empty;
    empty.setValue("alipay/scheme", " ");
    Settings other;
    other.setValue("alipay/scheme", "OTHERAPP");
    EXPECT_EQ(LocalAlipayLink(none).scheme(), "QLLRVKT");
    EXPECT_EQ(LocalAlipayLink(empty).scheme(), "QLLRVKT");
    EXPECT_EQ(LocalAlipayLink(other).scheme(), "OTHERAPP");

    // Answers to the default scheme are taken: a payment does not wait for ever.
    LocalAlipayLink link(none);
    std::optional<QString> status;
    link.payOrder("order", link.scheme(), [&](const QVariantMap& r) { status = r.value("resultStatus").toString(); });
    // An answer under the default scheme reaches the waiting payment, so without a setting the
    // payment is not left waiting.
    EXPECT_TRUE(link.processOrderWithPaymentResult(QUrl(LinkUrls::alipayResultUrl("QLLRVKT", kPaid)), nullptr));
    EXPECT_EQ(status, "9000");
}

TEST_F(AlipayLinkTest, ResultUrlEncodesEverythingOutsideTheUnreservedSet)
{
    const QString url = LinkUrls::alipayResultUrl("QLLRVKT", kPaid);
    ASSERT_TRUE(url.startsWith("QLLRVKT://safepay/?"));
    const QString query = url.mid(QString("QLLRVKT://safepay/?").size());
    // Every character must be a letter, a digit, one of `-._~`, or the `%` of an escape, so
    // quotes, braces, spaces and the non-ASCII text all come out escaped.
    for (const QChar c : query) {
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                             || QString("-._~%").contains(c);
        EXPECT_TRUE(unreserved) << QString(c).toStdString();
    }
}

TEST_F(AlipayLinkTest, LocalAlipayNoticesTheMerchantOfPaidOrdersOnly)
{
    const QString key = TestMerchantKeys::merchantKey();
    settings().setValue("alipay/private_key", key);
    const QString content = "partner=\"2088\"&out_trade_no=\"20261214T7\"&total_fee=\"30.00\"";
    const QString good = TestMerchantKeys::signedOrder(content, key);

    LocalAlipayLink link(settings());
    link.setOpenUrl([&](const QString& url) { link.processOrderWithPaymentResult(QUrl(url), nullptr); });
    QStringList notices;
    // Collects the trade number and total fee of each order the merchant is told of.
    link.setNotice([&](const QString& tradeNo, const QString& totalFee) { notices.append(tradeNo + " " + totalFee); });
    std::function<void(bool)> decide;
    // Keeps the pay-or-cancel decision so the test can give it; it stays null when no confirmation
    // is asked.
    link.setConfirm([&](std::function<void(bool)> d) { decide = std::move(d); });

    struct Case {
        const char* name;
        QString order;
        bool pay;
        QStringList expected;
    };
    // Only the signed, confirmed order with a trade number gives a notice; cancelled, unverified
    // and numberless orders give none.
    const Case cases[] = {
        {"paid", good, true, {"20261214T7 30.00"}},
        {"cancelled", good, false, {}},
        {"not verified", content + "&sign=\"\"&sign_type=\"RSA\"", true, {}},
        {"no trade number", TestMerchantKeys::signedOrder("partner=\"2088\"", key), true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        // Cleared so a case that asks no confirmation is not decided through the previous case's
        // function.
        decide = nullptr;
        link.payOrder(c.order, "QLLRVKT", [](const QVariantMap&) {});
        if (decide)
            decide(c.pay);
        scheduler().runPending();
        EXPECT_EQ(notices, c.expected);
    }
    // `orderField` takes the quoted value of the exact field name: a name that only ends with it
    // does not match and gives an empty string.
    EXPECT_EQ(LocalAlipayLink::orderField("a=\"1\"&out_trade_no=\"X9\"&b=\"2\"", "out_trade_no"), "X9");
    EXPECT_EQ(LocalAlipayLink::orderField("my_out_trade_no=\"X9\"", "out_trade_no"), "");
    EXPECT_EQ(LocalAlipayLink::orderField("out_trade_no=\"X9\"&total_fee=\"12.5\"", "total_fee"), "12.5");
}
