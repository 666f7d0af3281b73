#pragma once

#include "MerchantTest.h"
#include "accounts/LoginViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/links/LinkUrls.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/BaseviewController.h"
#include "shell/ScreenRegistry.h"
#include "wallet/CustomKey.h"
#include "wallet/PayViewController.h"
#include "wallet/RechargeViewController.h"
#include "support/LookAt.h"

#include <QJsonObject>
#include <QUrl>

inline const QString kOrderTradeNo = "20240521093015123";
inline const QString kWeChatSuccess = "支付结果：成功!";
inline const QString kWeChatFailure = "支付结果：失败!";

// The wallet's screens in a phone window, in a navigation stack whose root is a plain screen,
// against the fake API server and the provider doubles. Provider results come back through
// the application's URL entry (AppDelegate), as on the phone.
class WalletScreenTest : public MerchantTest {
protected:
    void SetUp() override
    {
        MerchantTest::SetUp();
        ScreenRegistry::registerClass<LoginViewController>(QStringLiteral("LoginViewController"));
        m_delegate = std::make_unique<AppDelegate>(&window());

        home = std::make_shared<BaseviewController>();
        home->setTitle("首页");
        nav = std::make_shared<NavigationController>(home);
        window().setRootViewController(nav);
    }

    void TearDown() override
    {
        m_delegate.reset();
        home.reset();
        nav.reset();
        MerchantTest::TearDown();
    }

    AppDelegate& appDelegate() { return *m_delegate; }

    // ---- Scripted answers

    void answerBalance(const QJsonValue& balance)
    {
        server().answerJson(path("v3/vkt/api/user"),
                            {{"status", "true"}, {"is_login", 1}, {"msg", ""}, {"data", QJsonObject{{"balance", balance}}}});
    }
    void answerBalancePay(const QString& status, const QString& message)
    {
        server().answerJson(path("v3/vkt/api/balance_pay"), {{"status", status}, {"msg", message}, {"is_login", 1}});
    }
    void answerAlipayTrade()
    {
        defaultServer().answerJson(path("v3/vkt/alipay"),
                            {{"status", "true"}, {"msg", "ok"}, {"data", QJsonObject{{"out_trade_id", kOrderTradeNo}}}});
    }
    void answerWeChatOrder()
    {
        defaultServer().answerJson(path("v3/vkt/wx_pay"),
                            {{"prepay_id", "wx2016prepay42"}, {"nonce_str", "Nonce123"}, {"return_msg", "OK"}});
    }

    // Requests the server has recorded.
    int requests(const QString& apiPath) { return serverOf(apiPath).requestCount(path(apiPath)); }
    // Requests the screens have started, counted where they start: "nothing more was sent" is
    // checked here.
    int started(const QString& apiPath) { return requestLog().started(path(apiPath)); }
    // Answers whose handlers have run.
    int handled(const QString& apiPath) { return requestLog().handled(path(apiPath)); }

    // Holds the answers to a request until released; returns once one waits at the server.
    void holdAnswers(const QString& apiPath) { serverOf(apiPath).hold(path(apiPath)); }
    bool waitUntilHeld(const QString& apiPath)
    {
        return waitFor([&] { return serverOf(apiPath).heldAnswers(path(apiPath)) > 0; });
    }
    void releaseAnswers(const QString& apiPath) { serverOf(apiPath).release(path(apiPath)); }

    // ---- The payment screen

    // Pushes a payment screen for the amount and waits until its balance is loaded (or, with
    // `waitForBalance` false, until the balance request went out).
    std::shared_ptr<PayViewController> pushPayScreen(const QString& money, const QString& missionId = "42",
                                                     const QString& batchId = "b-42", bool waitForBalance = true,
                                                     NavigationController* stack = nullptr)
    {
        const int before = requests("v3/vkt/api/user");
        auto screen = std::make_shared<PayViewController>();
        screen->setMoney(money);
        screen->setMission_id(missionId);
        screen->setBatch_id(batchId);
        (stack ? stack : nav.get())->pushViewController(screen, true);
        if (waitForBalance)
            EXPECT_TRUE(waitFor([&] { return screen->yemonge().has_value(); }));
        else
            EXPECT_TRUE(waitFor([&] { return requests("v3/vkt/api/user") > before; }));
        drain();
        return screen;
    }

    // ---- The recharge screen

    // Pushes a wallet screen and over it the recharge screen, which a success returns to.
    std::shared_ptr<RechargeViewController> pushRechargeScreen(std::shared_ptr<BaseviewController>& wallet)
    {
        wallet = std::make_shared<BaseviewController>();
        wallet->setTitle("我的钱包");
        nav->pushViewController(wallet, false);
        auto screen = std::make_shared<RechargeViewController>();
        nav->pushViewController(screen, true);
        drain();
        return screen;
    }

    // Taps a method row by its name.
    bool chooseMethod(const QString& name) { return driver().tapText(name); }
    bool tapPay() { return driver().tapText("立即支付"); }

    // ---- The number pad

    // Types on the on-screen number pad, as a finger would.
    void typeDigits(const QString& digits) { ASSERT_TRUE(driver().tapKeys(digits)); }
    void deleteDigit() { ASSERT_TRUE(driver().tapName("keyboardDelete")); }

    // What the popup's boxes hold, left to right.
    static QString boxes(const CustomKey* popup)
    {
        QString text;
        for (TextField* box : popup->subTextFields())
            text += box->text();
        return text;
    }

    // ---- Results through the URL entry

    bool weChatAnswers(int code)
    {
        return appDelegate().openURL(QUrl(LinkUrls::weChatUrl(MerchantSettings::kAppId, WeChatResponse::Kind::Pay, code)));
    }
    void alipayAnswers(const QString& status)
    {
        appDelegate().openURL(QUrl(LinkUrls::alipayResultUrl(MerchantSettings::kScheme, {{"resultStatus", status}})));
    }

    // A moment a person looks at the window (see lookAt).
    void look(const QString& moment, const QStringList& freeTexts = {})
    {
        drain();
        lookAt(driver(), moment, freeTexts);
    }

    // Lets the toasts standing now run out.
    void letToastsEnd(double seconds = 2.0)
    {
        scheduler().advance(seconds);
        drain();
    }

    std::size_t stackDepth() const { return nav->viewControllers().size(); }

    std::shared_ptr<BaseviewController> home;
    std::shared_ptr<NavigationController> nav;

private:
    std::unique_ptr<AppDelegate> m_delegate;
};
