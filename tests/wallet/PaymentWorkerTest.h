#pragma once

#include "MerchantTest.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/links/LinkUrls.h"
#include "wallet/ZFViewController.h"

#include <QJsonObject>
#include <QUrl>

inline const QString kLoadFailed = "加载失败，请检查网络设置";
inline const QString kTradeNo = "20240521093015123";

// A payment started from a screen in the window, against the fake API server and the provider
// doubles.
class PaymentWorkerTest : public MerchantTest {
protected:
    void SetUp() override
    {
        MerchantTest::SetUp();
        screen = std::make_shared<ViewController>();
        window().setRootViewController(screen);
    }

    void TearDown() override
    {
        screen.reset();
        MerchantTest::TearDown();
    }

    QString alipayUrl() const { return defaultBaseUrl() + "v3/vkt/alipay"; }
    QString weChatUrl() const { return defaultBaseUrl() + "v3/vkt/wx_pay"; }
    static QVariantMap order(const QString& missionId, const QString& money)
    {
        return {{"mission_id", missionId}, {"pay_money", money}};
    }

    // The order string the merchant signs for `tradeNo` and `amount`, with the notify address on
    // the configured default base URL.
    QString orderString(const QString& tradeNo, const QString& amount) const
    {
        return "partner=\"" + MerchantSettings::kPartner + "\"&seller_id=\"" + MerchantSettings::kSeller
             + "\"&out_trade_no=\"" + tradeNo + "\"&subject=\"Quillora企业版余额充值\"&body=\"余额充值\"&total_fee=\""
             + amount + "\"&notify_url=\"" + defaultBaseUrl() + "v3/vkt/pay_notify/notify\""
             + "&service=\"mobile.securitypay.pay\"&payment_type=\"1\"&_input_charset=\"utf-8\"&it_b_pay=\"30m\""
             + "&show_url=\"" + MerchantSettings::kShowUrl + "\"";
    }

    void answerAlipayTrade(const QJsonValue& tradeNo)
    {
        defaultServer().answerJson(path("v3/vkt/alipay"),
                            {{"status", "true"}, {"msg", "ok"}, {"data", QJsonObject{{"out_trade_id", tradeNo}}}});
    }

    // Starts an Alipay payment and waits until the worker has handled the order answer (the
    // request lets go of the worker then).
    std::weak_ptr<ZFViewController> payByAlipay(const QVariantMap& order, int* successes = nullptr)
    {
        auto worker = ZFViewController::create(screen);
        worker->ZFBUrl(alipayUrl(), order);
        worker->setSBack([successes] {
            if (successes)
                ++*successes;
        });
        return worker;
    }

    bool waitUntilHandled(const std::weak_ptr<ZFViewController>& worker, int requests, const QString& apiPath)
    {
        return waitFor([&] { return serverOf(apiPath).requestCount(path(apiPath)) == requests; })
            && waitFor([&] { return worker.expired() || alipay->hasPendingPayment(); });
    }

    // Alipay's answer, as the application's URL entry hands it on.
    bool alipayAnswers(const QVariantMap& result)
    {
        return alipay->processOrderWithPaymentResult(QUrl(LinkUrls::alipayResultUrl(MerchantSettings::kScheme, result)),
                                                     nullptr);
    }

    std::shared_ptr<ViewController> screen;

};
