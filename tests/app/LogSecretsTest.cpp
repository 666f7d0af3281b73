/*
 * Runs a whole session with a LogCapture attached — a refused then accepted sign-in, two
 * upload-token fetches and a balance payment whose first answer is lost — and checks that no
 * secret reaches the log. LogScrubber has to hide each secret while the application holds it, in
 * both raw and percent-encoded form. It must stop hiding an upload token once a new one replaces
 * it. The captured text is searched for every secret at the end.
 */
#include "AppFlowTest.h"

#include "accounts/LoginViewController.h"
#include "platform/core/LogScrubber.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "shell/MainViewController.h"
#include "shell/Session.h"
#include "shell/UploadImageTool.h"
#include "support/LogCapture.h"
#include "wallet/PayViewController.h"

#include <QUrl>

// What a person types and what the server hands out stays out of the log, every category and
// level on, from a sign-in through an upload token to a payment from the balance.
class LogSecretsTest : public AppFlowTest {
protected:
    // True only when scrubbing returns exactly the placeholder for both forms. For "pw&Secret 88"
    // the encoded form turns '&' into %26 and the space into %20, so each form has to be
    // recognised on its own.
    static bool hidden(const QString& secret)
    {
        return LogScrubber::scrub(secret) == LogScrubber::kPlaceholder
               && LogScrubber::scrub(QString::fromLatin1(QUrl::toPercentEncoding(secret))) == LogScrubber::kPlaceholder;
    }
};

TEST_F(LogSecretsTest, NeitherPasswordsNorTokensReachTheLog)
{
    // Each secret holds characters that percent-encoding changes, such as '&', space, '+', '/' and
    // '=', so that the two forms differ.
    const QString password = "pw&Secret 88";
    const QString token = "tok-5f0c1e9a-session";
    const QString uploadToken = "up:Kq9+w/Zx=:eyJzY29wZSI6InF1aWxsb3JhIn0=";
    const QString payPassword = "864209";

    // Created before the first request so that every line of the flow is captured.
    LogCapture log;
    server().answerJson(path("v3/vkt/login"),
                        {{"status", "true"}, {"token", token}, {"data", QJsonObject{{"id", 1001}, {"nickname", "青木"}}}});
    server().answerJson(path(UploadImageTool::kTokenPath), {{"status", "true"}, {"uptoken", uploadToken}});
    server().answerJson(path("v3/vkt/api/user"),
                        {{"status", "true"}, {"is_login", 1}, {"data", QJsonObject{{"balance", "500.00"}}}});

    // Signing in, with a refusal first.
    Session::showSignInStack();
    auto stack = std::dynamic_pointer_cast<NavigationController>(window().rootViewController());
    auto login = std::dynamic_pointer_cast<LoginViewController>(stack->topViewController());
    driver().settle();
    // Only the first tap gets the refusal. The second tap falls back to the accepted answer
    // registered above.
    server().answerOnce(path("v3/vkt/login"), FakeResponse::json({{"status", "false"}, {"msg", "账号或密码错误"}}));
    login->phoneT()->setText("13800000000");
    login->passwordT()->setText(password);
    ASSERT_TRUE(driver().tapText("确认登录"));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts().contains("账号或密码错误"); }));
    ASSERT_TRUE(driver().tapText("确认登录"));
    auto main = waitForRoot<MainViewController>();
    ASSERT_TRUE(main);
    // The token is hidden from the moment the sign-in has stored it.
    EXPECT_TRUE(hidden(token)) << "the session token is hidden while it is held";

    // An upload token, while it is held.
    std::optional<QString> received;
    UploadImageTool::getQiniuUploadToken([&](const QString& t) { received = t; }, {});
    ASSERT_TRUE(waitFor([&] { return received.has_value(); }));
    EXPECT_EQ(*received, uploadToken);
    EXPECT_TRUE(hidden(uploadToken));

    // A balance payment, with a lost answer first.
    auto tabStack = std::dynamic_pointer_cast<NavigationController>(main->viewControllers().front());
    ASSERT_TRUE(tabStack);
    auto pay = std::make_shared<PayViewController>();
    pay->setMoney("120.0");
    pay->setMission_id("42");
    pay->setBatch_id("b-42");
    tabStack->pushViewController(pay, false);
    // Waits for the balance loaded from the user request before paying, so that the balance
    // payment is offered.
    ASSERT_TRUE(waitFor([&] { return pay->yemonge().has_value(); }));
    ASSERT_TRUE(driver().tapText("立即支付"));
    driver().settle();
    // Set after the keyboard opens but before the digits are typed. Typing the sixth digit sends
    // the payment, which then fails.
    server().answer(path("v3/vkt/api/balance_pay"), FakeResponse::dropped());
    ASSERT_TRUE(driver().tapKeys(payPassword));
    // The home tab's own requests, unanswered here, may fail with the same toast: wait for the
    // payment's failure itself.
    ASSERT_TRUE(waitFor([&] { return requestLog().handled(path("v3/vkt/api/balance_pay")) == 1; }));
    EXPECT_TRUE(driver().toastTexts().contains("网络请求超时"));
    // Lets the failure toast expire before the retry.
    scheduler().advance(2.0);
    drain();
    server().answerJson(path("v3/vkt/api/balance_pay"), {{"status", "true"}, {"msg", "支付成功"}, {"is_login", 1}});
    // Deleting and retyping the last digit completes the six-digit password again and resends the
    // payment.
    ASSERT_TRUE(driver().tapName("keyboardDelete"));
    ASSERT_TRUE(driver().tapKeys(payPassword.right(1)));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts().contains("支付成功"); }));
    // The server did receive the pay password as "pay_password", yet it must not appear in the
    // log.
    EXPECT_EQ(server().lastRequest(path("v3/vkt/api/balance_pay"))->queryValue("pay_password"), payPassword);

    // A new upload token replaces the old one in the scrubber too.
    server().answerJson(path(UploadImageTool::kTokenPath), {{"status", "true"}, {"uptoken", "up:next-token"}});
    received.reset();
    UploadImageTool::getQiniuUploadToken([&](const QString& t) { received = t; }, {});
    ASSERT_TRUE(waitFor([&] { return received.has_value(); }));
    EXPECT_TRUE(hidden("up:next-token"));
    // Replacing the upload token drops the old one from the scrubber.
    EXPECT_FALSE(hidden(uploadToken)) << "no longer held";

    const QString all = log.all();
    EXPECT_FALSE(all.isEmpty()) << "the failures are logged";
    // Each secret is searched for both as typed and percent-encoded, the form it takes in a URL
    // query.
    for (const QString& secret : {password, token, uploadToken, payPassword}) {
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
        EXPECT_FALSE(all.contains(QString::fromLatin1(QUrl::toPercentEncoding(secret)))) << secret.toStdString();
    }
}
