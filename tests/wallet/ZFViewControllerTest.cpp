/*
 * Tests the payment worker that ZFViewController::create makes for one payment, against the fake
 * server and the Alipay and WeChat doubles. The order request carries the amount, provider, batch
 * id and token. Failed or malformed answers show the load-failed toast for one second and start
 * nothing. Alipay orders are signed with the merchant key and finished through the URL entry, and
 * WeChat answers become a signed pay request. Amounts, trade numbers, prepay ids and nonces that
 * would alter the signed text are refused, and so are unusable keys. The worker is kept alive by
 * its pending request or by the Alipay link until the result arrives.
 */
#include "PaymentWorkerTest.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
class ZFViewControllerTest : public PaymentWorkerTest {};
}  // namespace

// ---- The order requests

TEST_F(ZFViewControllerTest, OrderRequestsCarryTheAmountTheProviderAndWhatIsPaidFor)
{
    struct Case {
        const char* name;
        bool alipay;
        QString missionId;
        QString money;
    };
    const Case cases[] = {
        {"Alipay, mission", true, "42", "120.0"},
        {"Alipay, recharge", true, "charge", "12.5"},
        {"WeChat, mission", false, "42", "120.0"},
        {"WeChat, recharge", false, "charge", "50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case clears the server's record so that the counts below see only this case's
        // request.
        defaultServer().clearRequests();
        const int started = requestLog().started();
        // Answers that start nothing, so that only the request is looked at.
        defaultServer().answerJson(path("v3/vkt/alipay"), {{"status", "false"}, {"msg", "no"}});
        defaultServer().answerJson(path("v3/vkt/wx_pay"), {{"return_msg", "FAIL"}});
        const QString apiPath = c.alipay ? "v3/vkt/alipay" : "v3/vkt/wx_pay";

        auto worker = ZFViewController::create(screen);
        if (c.alipay)
            worker->ZFBUrl(alipayUrl(), order(c.missionId, c.money));
        else
            worker->WXDDUrl(weChatUrl(), order(c.missionId, c.money));
        // The test's reference is dropped at once; the request still completes, because the
        // pending request holds the worker.
        worker.reset();
        ASSERT_TRUE(waitFor([&] { return defaultServer().requestCount(path(apiPath)) == 1; }));
        const FakeRequest request = *defaultServer().lastRequest(path(apiPath));
        EXPECT_EQ(request.method, "GET");
        EXPECT_TRUE(request.signatureValid);
        EXPECT_EQ(request.queryValue("pay_money"), c.money);
        EXPECT_EQ(request.queryValue("body"), c.alipay ? "alipay" : "wxpay");
        EXPECT_EQ(request.queryValue("batch_id"), c.missionId);
        EXPECT_EQ(request.queryValue("token"), "tok-123");
        // A total of one means neither the other endpoint nor any further request was hit.
        EXPECT_EQ(defaultServer().requestCount(), 1);
        EXPECT_EQ(requestLog().started(), started + 1) << "one request";
    }
}

TEST_F(ZFViewControllerTest, WithoutASessionTokenNoTokenIsSent)
{
    environment().defaults->setNull("KTOKEN");
    defaultServer().answerJson(path("v3/vkt/alipay"), {{"status", "false"}});
    ZFViewController::create(screen)->ZFBUrl(alipayUrl(), order("charge", "50"));
    ASSERT_TRUE(waitFor([&] { return defaultServer().requestCount(path("v3/vkt/alipay")) == 1; }));
    EXPECT_FALSE(defaultServer().lastRequest()->hasQuery("token"));
    EXPECT_EQ(defaultServer().lastRequest()->queryValue("batch_id"), "charge");
}

TEST_F(ZFViewControllerTest, OrderFailuresShowTheLoadFailedToastForOneSecondAndStartNothing)
{
    struct Case {
        const char* name;
        bool alipay;
        FakeResponse response;
    };
    const Case cases[] = {
        {"Alipay answer not true", true, FakeResponse::json({{"status", "false"}, {"msg", "订单已支付"}})},
        {"Alipay answer \"True\"", true, FakeResponse::json({{"status", "True"}, {"data", QJsonObject{{"out_trade_id", kTradeNo}}}})},
        {"Alipay answer without status", true, FakeResponse::json({{"data", QJsonObject{{"out_trade_id", kTradeNo}}}})},
        {"Alipay connection dropped", true, FakeResponse::dropped()},
        {"Alipay server error", true, FakeResponse::raw("<html>502</html>", "text/html", 502)},
        {"Alipay malformed answer", true, FakeResponse::malformed()},
        {"WeChat connection dropped", false, FakeResponse::dropped()},
        {"WeChat malformed answer", false, FakeResponse::malformed()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaultServer().clearRequests();
        const QString apiPath = c.alipay ? "v3/vkt/alipay" : "v3/vkt/wx_pay";
        defaultServer().answer(path(apiPath), c.response);
        bool succeeded = false;
        // The weak pointer shows when the worker has been released, that is, when the failure has
        // been handled.
        std::weak_ptr<ZFViewController> weak;
        {
            auto worker = ZFViewController::create(screen);
            weak = worker;
            if (c.alipay)
                worker->ZFBUrl(alipayUrl(), order("42", "120.0"));
            else
                worker->WXDDUrl(weChatUrl(), order("42", "120.0"));
            // The success callback is set after the order call and must never run on failure.
            worker->setSBack([&] { succeeded = true; });
        }
        ASSERT_TRUE(waitFor([&] { return weak.expired(); }));
        EXPECT_EQ(driver().toastTexts(), QStringList{kLoadFailed});
        // The toast lasts exactly one second: it is still there at 0.9 and gone at 1.0.
        scheduler().advance(0.9);
        EXPECT_EQ(driver().toastTexts(), QStringList{kLoadFailed});
        scheduler().advance(0.1);
        EXPECT_TRUE(driver().toastTexts().isEmpty());
        EXPECT_TRUE(alipay->orders.isEmpty());
        EXPECT_TRUE(weChat->payRequests.isEmpty());
        EXPECT_FALSE(driver().alert());
        EXPECT_FALSE(succeeded);
    }
}

// ---- Alipay

TEST_F(ZFViewControllerTest, AlipayOrderIsSignedAndHandedToAlipayWithoutAToast)
{
    answerAlipayTrade(kTradeNo);
    int successes = 0;
    // payByAlipay returns a weak pointer to the worker and counts successes in `successes`.
    const auto worker = payByAlipay(order("42", "12.5"), &successes);
    ASSERT_TRUE(waitUntilHandled(worker, 1, "v3/vkt/alipay"));

    ASSERT_EQ(alipay->orders.size(), 1);
    // Each order the Alipay double receives is the signed order text paired with the return
    // scheme.
    const auto [signedOrder, scheme] = alipay->orders[0];
    EXPECT_EQ(scheme, "QLLRVKT");
    const QString content = orderString(kTradeNo, "12.5");
    ASSERT_TRUE(signedOrder.startsWith(content + "&sign=\"")) << signedOrder.toStdString();
    ASSERT_TRUE(signedOrder.endsWith("\"&sign_type=\"RSA\""));
    // The 7 characters skipped are `&sign="` and the 17 chopped are `"&sign_type="RSA"`, which
    // leaves only the encoded signature.
    const QString escaped = signedOrder.mid(content.size() + 7).chopped(17);
    // The base64 signature must be percent-encoded, so no raw '+', '/' or '=' is left in it.
    EXPECT_FALSE(escaped.contains('+') || escaped.contains('/') || escaped.contains('='));
    const QByteArray signature = QByteArray::fromBase64(QByteArray::fromPercentEncoding(escaped.toLatin1()));
    // The decoded signature must verify over the unsigned order content with the merchant key.
    EXPECT_TRUE(TestMerchantKeys::verify(content.toUtf8(), signature, TestMerchantKeys::merchantKey()));

    EXPECT_TRUE(driver().toastTexts().isEmpty());
    EXPECT_FALSE(driver().alert());
    EXPECT_EQ(successes, 0) << "nothing succeeds before Alipay answers";
}

TEST_F(ZFViewControllerTest, AlipayResultNineThousandCallsTheSuccessCallbackOnlyOnce)
{
    answerAlipayTrade(kTradeNo);
    int successes = 0;
    const auto worker = payByAlipay(order("charge", "50"), &successes);
    ASSERT_TRUE(waitUntilHandled(worker, 1, "v3/vkt/alipay"));
    // Only a resultStatus of "9000" counts as success; it calls the success callback once and
    // shows no alert or toast.
    ASSERT_TRUE(alipayAnswers({{"resultStatus", "9000"}, {"memo", ""}, {"result", "success=\"true\""}}));
    EXPECT_EQ(successes, 1);
    EXPECT_FALSE(driver().alert());
    EXPECT_TRUE(driver().toastTexts().isEmpty());
    // Alipay reopening the application with the same answer reaches no payment any more.
    EXPECT_TRUE(alipayAnswers({{"resultStatus", "9000"}}));
    EXPECT_EQ(successes, 1);
}

TEST_F(ZFViewControllerTest, EveryOtherAlipayResultShowsTheFailureAlert)
{
    // An empty status, " 9000" with a leading space, and a missing status all count as failures,
    // like the real failure codes.
    const QVariantMap results[] = {
        {{"resultStatus", "6001"}, {"memo", "用户中途取消"}},
        {{"resultStatus", "4000"}},
        {{"resultStatus", "6002"}},
        {{"resultStatus", "8000"}},
        {{"resultStatus", ""}},
        {{"resultStatus", " 9000"}},
        {{"memo", "no status"}},
    };
    for (const auto& result : results) {
        SCOPED_TRACE(result.value("resultStatus").toString().toStdString());
        answerAlipayTrade(kTradeNo);
        int successes = 0;
        const auto worker = payByAlipay(order("42", "120.0"), &successes);
        ASSERT_TRUE(waitUntilHandled(worker, 1, "v3/vkt/alipay"));
        ASSERT_TRUE(alipayAnswers(result));

        const auto alert = driver().alert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "支付结果");
        EXPECT_EQ(alert->message, "支付结果：失败！");
        EXPECT_EQ(alert->actions, QStringList{"OK"});
        EXPECT_EQ(successes, 0);
        // "OK" only closes it; the screen stays.
        ASSERT_TRUE(driver().tapAlertAction("OK"));
        drain();
        EXPECT_FALSE(driver().alert());
        EXPECT_EQ(driver().topViewController(), screen);
        // Clearing the record keeps the next iteration's expected handled count at 1.
        defaultServer().clearRequests();
    }
}

// ---- WeChat Pay

TEST_F(ZFViewControllerTest, WeChatAnswerSendsTheSignedPayRequestAndShowsItsMessage)
{
    // Whatever "status" says: the WeChat answer is not read as an envelope.
    defaultServer().answerJson(path("v3/vkt/wx_pay"), {{"status", "false"},
                                                {"prepay_id", "wx2016prepay42"},
                                                {"nonce_str", "Nonce123"},
                                                {"return_msg", "OK"}});
    // The clock has a fraction of .9, yet the timestamp sent is 1700000000, so it is truncated to
    // whole seconds.
    clock().set(1700000000.9);  // whole seconds, not rounded
    std::weak_ptr<ZFViewController> weak;
    {
        auto worker = ZFViewController::create(screen);
        weak = worker;
        worker->WXDDUrl(weChatUrl(), order("42", "120.0"));
        worker->setSBack([] {});
    }
    // Right after the block the worker is still alive, although the test no longer holds it.
    EXPECT_FALSE(weak.expired()) << "the pending request holds the worker";
    ASSERT_TRUE(waitFor([&] { return weak.expired(); })) << "released once the answer is handled";

    ASSERT_EQ(weChat->payRequests.size(), 1);
    const PayReq& pay = weChat->payRequests[0];
    // The partner id and package are fixed values, while the prepay id and nonce come from the
    // answer.
    EXPECT_EQ(pay.partnerId, "1900000109");
    EXPECT_EQ(pay.prepayId, "wx2016prepay42");
    EXPECT_EQ(pay.nonceStr, "Nonce123");
    EXPECT_EQ(pay.timeStamp, 1700000000u);
    EXPECT_EQ(pay.package, "Sign=WXPay");
    // MD5 of "appid=wx0123456789abcdef&noncestr=Nonce123&package=Sign=WXPay&partnerid=1900000109
    // &prepayid=wx2016prepay42&timestamp=1700000000&key=<api key>", computed apart.
    EXPECT_EQ(pay.sign, "b8426a28ab33a5daff06057e4599d2c4");

    // The answer's return_msg is shown as a toast for one second.
    EXPECT_EQ(driver().toastTexts(), QStringList{"OK"});
    scheduler().advance(1.0);
    EXPECT_TRUE(driver().toastTexts().isEmpty());
    EXPECT_FALSE(driver().alert());
}

TEST_F(ZFViewControllerTest, WeChatAnswerWithoutAUsablePrepayIdOrNonceSendsNoPayRequest)
{
    struct Case {
        const char* name;
        QJsonObject answer;
        QString toast;
    };
    // A missing or non-text prepay id, or a missing nonce, shows the answer's return_msg, which is
    // an empty toast when there is none. An empty value, or one holding '&', a quote or a line
    // break, shows the load-failed toast instead.
    const Case cases[] = {
        {"no prepay id", {{"nonce_str", "Nonce123"}, {"return_msg", "签名错误"}}, "签名错误"},
        {"no nonce", {{"prepay_id", "wx2016prepay42"}, {"return_msg", "商户号不存在"}}, "商户号不存在"},
        {"neither, nor a message", {{"status", "true"}}, ""},
        {"prepay id not text", {{"prepay_id", 42}, {"nonce_str", "Nonce123"}, {"return_msg", "OK"}}, "OK"},
        {"empty prepay id", {{"prepay_id", ""}, {"nonce_str", "Nonce123"}, {"return_msg", "OK"}}, kLoadFailed},
        {"empty nonce", {{"prepay_id", "wx2016prepay42"}, {"nonce_str", ""}, {"return_msg", "OK"}}, kLoadFailed},
        {"pair smuggled into the prepay id",
         {{"prepay_id", "wx2016prepay42&partnerid=1234567890"}, {"nonce_str", "Nonce123"}, {"return_msg", "OK"}},
         kLoadFailed},
        {"quote in the nonce", {{"prepay_id", "wx2016prepay42"}, {"nonce_str", "N\"1"}, {"return_msg", "OK"}}, kLoadFailed},
        {"line break in the nonce", {{"prepay_id", "wx2016prepay42"}, {"nonce_str", "N\n1"}, {"return_msg", "OK"}},
         kLoadFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaultServer().clearRequests();
        defaultServer().answerJson(path("v3/vkt/wx_pay"), c.answer);
        std::weak_ptr<ZFViewController> weak;
        {
            auto worker = ZFViewController::create(screen);
            weak = worker;
            worker->WXDDUrl(weChatUrl(), order("42", "120.0"));
        }
        ASSERT_TRUE(waitFor([&] { return weak.expired(); }));
        EXPECT_TRUE(weChat->payRequests.isEmpty());
        EXPECT_EQ(driver().toastTexts(), QStringList{c.toast});
        scheduler().advance(1.0);
        EXPECT_TRUE(driver().toastTexts().isEmpty());
    }
}

// ---- Values that would change what we sign

TEST_F(ZFViewControllerTest, AmountsThatAreNotPlainDecimalsSendNoOrderRequest)
{
    // Every amount here is refused before any request: added pairs, three decimals, a sign, a
    // leading space, empty text and an exponent.
    const char* amounts[] = {"12.5\"&total_fee=\"0.01", "12.5&it_b_pay=\"1m", "0.001", "-50", " 50", "", "1e2"};
    for (const char* amount : amounts) {
        SCOPED_TRACE(amount);
        for (const bool byAlipay : {true, false}) {
            auto worker = ZFViewController::create(screen);
            if (byAlipay)
                worker->ZFBUrl(alipayUrl(), order("42", amount));
            else
                worker->WXDDUrl(weChatUrl(), order("42", amount));
            // The toast is already standing without draining, so the refusal happens inside the
            // order call itself.
            EXPECT_EQ(driver().toastTexts(), QStringList{kLoadFailed});
            // Advancing one second clears the toast before the next amount.
            scheduler().advance(1.0);
        }
    }
    drain();
    EXPECT_EQ(requestLog().started(), 0);
    EXPECT_TRUE(alipay->orders.isEmpty());
    EXPECT_TRUE(weChat->payRequests.isEmpty());
}

TEST_F(ZFViewControllerTest, TradeNumbersThatWouldChangeTheOrderStartNoPayment)
{
    const QJsonValue tradeNumbers[] = {
        "T1\"&total_fee=\"0.01",
        "T1&seller_id=\"thief@example.test",
        "T1=",
        "T1\r\n",
        "",
        42,
        QJsonValue::Null,
    };
    // The server's record is not cleared here, so the handled count the test waits for grows by
    // one with each trade number.
    int requests = 0;
    for (const auto& tradeNo : tradeNumbers) {
        SCOPED_TRACE(QJsonDocument(QJsonArray{tradeNo}).toJson(QJsonDocument::Compact).toStdString());
        // Each trade number is refused after the answer arrives: quotes, '&', '=', CR LF, empty
        // text, a number and null.
        answerAlipayTrade(tradeNo);
        const auto worker = payByAlipay(order("42", "120.0"));
        ASSERT_TRUE(waitUntilHandled(worker, ++requests, "v3/vkt/alipay"));
        EXPECT_TRUE(alipay->orders.isEmpty());
        EXPECT_EQ(driver().toastTexts(), QStringList{kLoadFailed});
        scheduler().advance(1.0);
    }
    // An answer without "data" at all.
    defaultServer().answerJson(path("v3/vkt/alipay"), {{"status", "true"}});
    const auto worker = payByAlipay(order("42", "120.0"));
    ASSERT_TRUE(waitUntilHandled(worker, ++requests, "v3/vkt/alipay"));
    EXPECT_TRUE(alipay->orders.isEmpty());
    EXPECT_EQ(driver().toastTexts(), QStringList{kLoadFailed});
}

TEST_F(ZFViewControllerTest, AnUnusableMerchantKeyStartsNoPaymentAndShowsNothing)
{
    TestMerchantKeys::Key rsa = TestMerchantKeys::read(TestMerchantKeys::merchantKey());
    // An empty key, non-key text, the key in PKCS#1 form, an EC key and an inconsistent RSA key
    // are all unusable.
    const QString keys[] = {"", "not a key", TestMerchantKeys::pkcs1(rsa.get()), TestMerchantKeys::ecKey(),
                            TestMerchantKeys::inconsistentRsaKey()};
    int requests = 0;
    for (const QString& key : keys) {
        settings().setValue("alipay/private_key", key);
        answerAlipayTrade(kTradeNo);
        const auto worker = payByAlipay(order("42", "120.0"));
        ASSERT_TRUE(waitUntilHandled(worker, ++requests, "v3/vkt/alipay"));
        // With an unusable key the worker is released after the answer, and no toast or alert
        // appears.
        EXPECT_TRUE(worker.expired());
        EXPECT_TRUE(alipay->orders.isEmpty());
        EXPECT_TRUE(driver().toastTexts().isEmpty());
        EXPECT_FALSE(driver().alert());
    }
}

// ---- Lifetime and the starting screen

TEST_F(ZFViewControllerTest, TheAlipayLinkHoldsTheWorkerUntilTheResultArrives)
{
    answerAlipayTrade(kTradeNo);
    auto payingScreen = std::make_shared<ViewController>();
    std::weak_ptr<ViewController> weakScreen = payingScreen;
    std::weak_ptr<ZFViewController> weak;
    int successes = 0;
    {
        auto worker = ZFViewController::create(payingScreen);
        weak = worker;
        worker->ZFBUrl(alipayUrl(), order("42", "120.0"));
        // The success callback holds its screen, as a payment screen's does.
        worker->setSBack([payingScreen, &successes] { ++successes; });
    }
    // After this the screen lives only through the worker, which the Alipay link holds while its
    // payment is pending.
    payingScreen.reset();
    ASSERT_TRUE(waitFor([&] { return alipay->hasPendingPayment(); }));
    drain();
    EXPECT_FALSE(weak.expired());
    EXPECT_FALSE(weakScreen.expired());

    ASSERT_TRUE(alipayAnswers({{"resultStatus", "9000"}}));
    EXPECT_EQ(successes, 1);
    // Once the result is delivered the link lets go of the worker, and with it the screen.
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(weakScreen.expired());
}

TEST_F(ZFViewControllerTest, AStartingScreenThatIsGoneGetsNoToastAndNothingBreaks)
{
    // A dropped answer would normally show the load-failed toast; here no toast appears because
    // the starting screen is gone.
    defaultServer().answer(path("v3/vkt/alipay"), FakeResponse::dropped());
    auto leaving = std::make_shared<ViewController>();
    std::weak_ptr<ZFViewController> weak;
    {
        auto worker = ZFViewController::create(leaving);
        weak = worker;
        worker->ZFBUrl(alipayUrl(), order("42", "120.0"));
    }
    leaving.reset();
    ASSERT_TRUE(waitFor([&] { return weak.expired(); }));
    EXPECT_TRUE(driver().toastTexts().isEmpty());
}

TEST_F(ZFViewControllerTest, TwoQuickTapsMakeTwoWorkersAndTwoOrders)
{
    answerAlipayTrade(kTradeNo);
    int first = 0, second = 0;
    // Two workers for the same order each send their own request and hand their own order to
    // Alipay.
    const auto one = payByAlipay(order("42", "120.0"), &first);
    const auto two = payByAlipay(order("42", "120.0"), &second);
    ASSERT_TRUE(waitFor([&] { return defaultServer().requestCount(path("v3/vkt/alipay")) == 2 && alipay->orders.size() == 2; }));
    // The later order replaces the earlier one at Alipay; its worker is let go.
    ASSERT_TRUE(waitFor([&] { return one.expired() || two.expired(); }));
    ASSERT_TRUE(alipayAnswers({{"resultStatus", "9000"}}));
    // A single "9000" result reaches exactly one of the two success callbacks.
    EXPECT_EQ(first + second, 1);
    EXPECT_TRUE(one.expired());
    EXPECT_TRUE(two.expired());
}
