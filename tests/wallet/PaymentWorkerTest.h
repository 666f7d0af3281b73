#pragma once

#include "MerchantSettings.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/links/LinkUrls.h"
#include "platform/ui/Window.h"
#include "support/ApiTest.h"
#include "support/FakeAlipayLink.h"
#include "support/FakeWeChatLink.h"
#include "support/ScreenDriver.h"
#include "wallet/ZFViewController.h"

#include <QApplication>
#include <QJsonObject>
#include <QUrl>

inline const QString kLoadFailed = "加载失败，请检查网络设置";
inline const QString kTradeNo = "20240521093015123";

// A payment started from a screen in the window, against the fake API server and the provider
// doubles.
class PaymentWorkerTest : public ApiTest {
protected:
    QList<QPair<QString, QString>> initialSettings() const override
    {
        return ApiTest::initialSettings() + MerchantSettings::values();
    }

    void SetUp() override
    {
        ApiTest::SetUp();
        environment().defaults->set("KTOKEN", "tok-123");
        weChat = std::make_shared<FakeWeChatLink>();
        weChat->registerApp(MerchantSettings::kAppId);
        environment().weChat = weChat;
        alipay = std::make_shared<FakeAlipayLink>(MerchantSettings::kScheme);
        environment().alipay = alipay;

        m_window = std::make_unique<Window>();
        m_window->makeKeyAndVisible();
        QApplication::setActiveWindow(m_window.get());
        screen = std::make_shared<ViewController>();
        m_window->setRootViewController(screen);
        m_driver = std::make_unique<ScreenDriver>(m_window.get());
    }

    void TearDown() override
    {
        environment().weChat.reset();
        environment().alipay.reset();
        weChat.reset();
        alipay.reset();
        m_driver.reset();
        screen.reset();
        m_window.reset();
        // Close the client's kept-alive connections before the server stops, which would
        // otherwise wait for them to time out.
        drain();
        environment().http.reset();
        drain();
        ApiTest::TearDown();
    }

    ScreenDriver& driver() { return *m_driver; }

    QString alipayUrl() const { return baseUrl() + "v3/vkt/alipay"; }
    QString weChatUrl() const { return baseUrl() + "v3/vkt/wx_pay"; }
    static QVariantMap order(const QString& missionId, const QString& money)
    {
        return {{"mission_id", missionId}, {"pay_money", money}};
    }

    // The order string the merchant signs for `tradeNo` and `amount`, with the test server as the
    // default base URL.
    QString orderString(const QString& tradeNo, const QString& amount) const
    {
        return "partner=\"" + MerchantSettings::kPartner + "\"&seller_id=\"" + MerchantSettings::kSeller
             + "\"&out_trade_no=\"" + tradeNo + "\"&subject=\"Quillora企业版余额充值\"&body=\"余额充值\"&total_fee=\""
             + amount + "\"&notify_url=\"" + baseUrl() + "v3/vkt/pay_notify/notify\""
             + "&service=\"mobile.securitypay.pay\"&payment_type=\"1\"&_input_charset=\"utf-8\"&it_b_pay=\"30m\""
             + "&show_url=\"" + MerchantSettings::kShowUrl + "\"";
    }

    void answerAlipayTrade(const QJsonValue& tradeNo)
    {
        server().answerJson(path("v3/vkt/alipay"),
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
        return waitFor([&] { return server().requestCount(path(apiPath)) == requests; })
            && waitFor([&] { return worker.expired() || alipay->hasPendingPayment(); });
    }

    // Alipay's answer, as the application's URL entry hands it on.
    bool alipayAnswers(const QVariantMap& result)
    {
        return alipay->processOrderWithPaymentResult(QUrl(LinkUrls::alipayResultUrl(MerchantSettings::kScheme, result)),
                                                     nullptr);
    }

    std::shared_ptr<FakeWeChatLink> weChat;
    std::shared_ptr<FakeAlipayLink> alipay;
    std::shared_ptr<ViewController> screen;

private:
    std::unique_ptr<Window> m_window;
    std::unique_ptr<ScreenDriver> m_driver;
};
