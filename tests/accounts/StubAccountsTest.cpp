/*
 * Drives the account endpoints of a local stub, first as plain API calls and then through the
 * sign-in, registration, centre, profile, wallet and sign-out screens. Calls before a sign-in go
 * through open. Later calls go through request, after signIn has stored the token under KTOKEN in
 * the defaults. The screen tests start from Session's sign-in stack or tab bar. They find each
 * screen by casting the top view controller, then wait for what the stub's answers fill in.
 */
#include "accounts/BusinessCenterViewController.h"
#include "accounts/ChangeName.h"
#include "accounts/LoginViewController.h"
#include "accounts/MYViewController.h"
#include "accounts/RegisterFinishVierController.h"
#include "accounts/RegisterViewController.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/MainViewController.h"
#include "shell/Session.h"
#include "app/ScreenCatalog.h"
#include "wallet/MoneyViewController.h"
#include "support/LookAt.h"
#include "support/UiTest.h"
#include "support/WithLocalStub.h"

#include <QJsonArray>

// The accounts of the local stub, through the client's own request path: registration, the
// password reset and change, profile changes, feedback and signing out, kept for the run.
class StubAccountsTest : public WithLocalStub<UiTest> {
protected:
    // The base set-up runs first, then the client's own HTTP client is selected, and the screen
    // catalog is registered before any test builds a screen.
    void SetUp() override
    {
        WithLocalStub<UiTest>::SetUp();
        useOwnHttpClient();
        ScreenCatalog::registerAll();
    }
    void TearDown() override
    {
        // Dropping the root and draining before the base tear-down lets the screens go and their
        // queued work finish while the base fixture still stands.
        window().setRootViewController(nullptr);
        drain();
        WithLocalStub<UiTest>::TearDown();
    }

    // Used for calls made before any sign-in; it passes false as request's third argument, where
    // the signed-in calls leave it out.
    QJsonObject open(const QString& api, const QVariantMap& params = {}) { return request(api, params, false); }

    // Returns the new token, or an empty string when the stub refuses, in which case KTOKEN is
    // left as it was; the tests use the empty string as the refusal check.
    QString signIn(const QString& phone, const QString& password)
    {
        const QJsonObject answer = open("v3/vkt/login", {{"username", phone}, {"password", password}});
        if (!ApiResponse::isSuccess(answer))
            return {};
        env::defaults().set("KTOKEN", answer.value("token").toString());
        return answer.value("token").toString();
    }
};

TEST_F(StubAccountsTest, ANewEnterpriseRegistersSignsInChangesItsProfileSignsOutAndSignsInAgain)
{
    // A number not yet registered, unlike 13800000000, the stub's sample account.
    const QString phone = "13912345678";
    // The code must have been sent, and be the sample one.
    EXPECT_FALSE(ApiResponse::isSuccess(open("v3/vkt/sigup/check_sigup_msg_code", {{"code", "1234"}, {"type", "sigup"}, {"phone", phone}})));
    EXPECT_FALSE(ApiResponse::isSuccess(open("v3/vkt/sigup/send_sigup_code", {{"phone", "13800000000"}})))
        << "a number already registered";
    ASSERT_TRUE(ApiResponse::isSuccess(open("v3/vkt/sigup/send_sigup_code", {{"phone", phone}})));
    // A wrong code is refused even after a code was sent; only 1234 passes.
    EXPECT_FALSE(ApiResponse::isSuccess(open("v3/vkt/sigup/check_sigup_msg_code", {{"code", "0000"}, {"type", "sigup"}, {"phone", phone}})));
    ASSERT_TRUE(ApiResponse::isSuccess(open("v3/vkt/sigup/check_sigup_msg_code", {{"code", "1234"}, {"type", "sigup"}, {"phone", phone}})));

    // Without province_id the call lists provinces; with one, the same call lists that province's
    // cities, and each province must have at least three.
    const QJsonArray provinces = open("v3/vkt/sigup/get_province").value("data").toArray();
    ASSERT_GE(provinces.size(), 3);
    for (const QJsonValue& province : provinces) {
        const QJsonArray cities = open("v3/vkt/sigup/get_province", {{"province_id", province.toObject().value("pr_id").toString()}})
                                      .value("data").toArray();
        EXPECT_GE(cities.size(), 3) << province.toObject().value("pr_province").toString().toStdString();
    }
    const QString provinceId = provinces.at(0).toObject().value("pr_id").toString();
    // The second city of the first province gives the sign-up a matching pair of ids; its ci_city
    // is later expected at the end of home_address.
    const QJsonObject city = open("v3/vkt/sigup/get_province", {{"province_id", provinceId}}).value("data").toArray().at(1).toObject();

    // A sign-up without province_id and city_id is refused, even with phone, password and company
    // name.
    EXPECT_FALSE(ApiResponse::isSuccess(open("v3/vkt/sigup/sigup", {{"phone", phone}, {"password", "first-pw"}, {"company_name", "星河科技"}})))
        << "no province or city";
    ASSERT_TRUE(ApiResponse::isSuccess(open("v3/vkt/sigup/sigup",
        {{"phone", phone}, {"password", "first-pw"}, {"company_name", "星河科技"}, {"email", "hr@xinghe.cn"},
         {"province_id", provinceId}, {"city_id", city.value("ci_id").toString()}})));

    const QString token = signIn(phone, "first-pw");
    ASSERT_FALSE(token.isEmpty());
    // The company name comes back as the nickname, the city closes the home address, and neither
    // the password nor the token appears in the profile.
    QJsonObject user = request("v3/vkt/api/user");
    ASSERT_TRUE(ApiResponse::isSuccess(user));
    EXPECT_EQ(user.value("data").toObject().value("nickname").toString(), "星河科技");
    EXPECT_TRUE(user.value("data").toObject().value("home_address").toString().endsWith(city.value("ci_city").toString()));
    EXPECT_FALSE(user.value("data").toObject().contains("password"));
    EXPECT_FALSE(user.value("data").toObject().contains("token"));

    // Name, avatar and password hold.
    ASSERT_TRUE(ApiResponse::isSuccess(request("v3/vkt/api/edit_info", {{"type", "nickname"}, {"data", "星河科技集团"}})));
    ASSERT_TRUE(ApiResponse::isSuccess(request("v3/vkt/api/edit_info", {{"type", "pic"}, {"data", "avatar-key.png"}})));
    // A pic edit without data is refused, and the avatar set just before stays, as the reads below
    // check.
    EXPECT_FALSE(ApiResponse::isSuccess(request("v3/vkt/api/edit_info", {{"type", "pic"}})));
    user = request("v3/vkt/api/user");
    EXPECT_EQ(user.value("data").toObject().value("nickname").toString(), "星河科技集团");
    EXPECT_EQ(user.value("data").toObject().value("head_pic").toString(), "avatar-key.png");
    // The wrong old password is refused, so only the second call changes it; the sign-ins after
    // logout show which password holds.
    EXPECT_FALSE(ApiResponse::isSuccess(request("v3/vkt/api/change_password_by_old", {{"old_pass", "wrong"}, {"new_pass", "second-pw"}})));
    ASSERT_TRUE(ApiResponse::isSuccess(request("v3/vkt/api/change_password_by_old", {{"old_pass", "first-pw"}, {"new_pass", "second-pw"}})));
    ASSERT_TRUE(ApiResponse::isSuccess(request("v3/my/advice", {{"advice", "很好用"}})));

    // Signing out ends the token; signing in again gives a new one.
    ASSERT_TRUE(ApiResponse::isSuccess(request("v3/login/logout")));
    // After logout the old token gets a session-expired answer rather than a plain failure.
    EXPECT_TRUE(ApiResponse::sessionExpired(request("v3/vkt/api/user")));
    EXPECT_TRUE(signIn(phone, "first-pw").isEmpty());
    const QString again = signIn(phone, "second-pw");
    ASSERT_FALSE(again.isEmpty());
    // The new sign-in gives a token different from the first, and the stub accepts it.
    EXPECT_NE(again, token);
    EXPECT_TRUE(ApiResponse::isSuccess(request("v3/vkt/api/user")));
}

TEST_F(StubAccountsTest, AForgottenPasswordIsResetWithTheCodeAndTheAgreementIsAPage)
{
    // 13999999999 is not registered, so no reset code is sent; the sample account gets one.
    EXPECT_FALSE(ApiResponse::isSuccess(open("v3/vkt/sigup/send_forget_password_code", {{"phone", "13999999999"}})));
    ASSERT_TRUE(ApiResponse::isSuccess(open("v3/vkt/sigup/send_forget_password_code", {{"phone", "13800000000"}})));
    // The same check endpoint serves the reset, with type forget instead of sigup.
    ASSERT_TRUE(ApiResponse::isSuccess(open("v3/vkt/sigup/check_sigup_msg_code", {{"code", "1234"}, {"type", "forget"}, {"phone", "13800000000"}})));
    // A wrong code refuses the change and leaves the password as it was.
    EXPECT_FALSE(ApiResponse::isSuccess(open("v3/vkt/sigup/change_password", {{"phone", "13800000000"}, {"password", "x"}, {"code", "9"}})));
    ASSERT_TRUE(ApiResponse::isSuccess(open("v3/vkt/sigup/change_password", {{"phone", "13800000000"}, {"password", "reset-pw"}, {"code", "1234"}})));
    // The sample account's old password 123456 stops working once reset.
    EXPECT_TRUE(signIn("13800000000", "123456").isEmpty());
    EXPECT_FALSE(signIn("13800000000", "reset-pw").isEmpty());

    std::optional<HttpResult> page;
    // The agreement is fetched as a plain page from the base URL, outside request, and is checked
    // as HTML rather than as a JSON answer.
    env::http().get(ApiRequest::defaultBaseUrl() + "v3/vkt/index/user_view", [&](const HttpResult& r) { page = r; });
    ASSERT_TRUE(waitFor([&] { return page.has_value(); }, 10000));
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->contentType, "text/html");
    EXPECT_TRUE(QString::fromUtf8(page->body).contains("用户协议"));
}

TEST_F(StubAccountsTest, TheRegistrationScreensReachTheTabBarAgainstTheStub)
{
    // Starts at the sign-in screen, whose register label leads to the first registration step.
    Session::showSignInStack();
    drain();
    ASSERT_TRUE(driver().tapText("注册"));
    drain();
    auto step1 = std::dynamic_pointer_cast<RegisterViewController>(driver().topViewController());
    ASSERT_TRUE(step1);
    step1->phoneT()->setText("13712345678");
    step1->passwordT()->setText("my-pw-1");
    ASSERT_TRUE(driver().tap(step1->getidentifyingCode()));
    // The test waits for the countdown to start before it enters the code the stub accepts.
    ASSERT_TRUE(waitFor([&] { return step1->countdown()->isCounting(); }, 10000));
    step1->identifyingCodeT()->setText("1234");
    ASSERT_TRUE(driver().tap(step1->enter()));
    std::shared_ptr<RegisterFinishVierController> step2;
    // Step two counts as ready only once it is on top and its provinces have arrived from the
    // stub.
    ASSERT_TRUE(waitFor([&] {
        step2 = std::dynamic_pointer_cast<RegisterFinishVierController>(driver().topViewController());
        return step2 && !step2->ProvinceArray().isEmpty();
    }, 10000));
    step2->companyName()->setText("晨光咨询");
    // Choosing the third province fetches its cities, and the confirm tap waits until a city id is
    // set.
    step2->provinceChosen(2);
    ASSERT_TRUE(waitFor([&] { return step2->cityID().has_value(); }, 10000));
    lookAt(driver(), "step 2");
    ASSERT_TRUE(driver().tapText("确认"));
    // Success replaces the root with the tab bar and stores the new account's token and company
    // name in the defaults.
    ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<MainViewController>(window().rootViewController()) != nullptr; }, 10000));
    EXPECT_FALSE(env::defaults().string("KTOKEN").isEmpty());
    EXPECT_EQ(env::defaults().string("nickname"), QString("晨光咨询"));
}

TEST_F(StubAccountsTest, TheCentreTabShowsARenameMadeInTheProfileOpensTheWalletAndSignsOutToSignInAgain)
{
    // The sample account signs in through the API, so the tab bar is shown directly without the
    // sign-in screen.
    ASSERT_FALSE(signIn("13800000000", "123456").isEmpty());
    Session::showTabBar();
    auto tabs = std::dynamic_pointer_cast<MainViewController>(window().rootViewController());
    ASSERT_TRUE(tabs);
    // Index 3, the fourth tab, is the enterprise centre, which fills its name and balance from the
    // stub.
    tabs->setSelectedIndex(3);
    drain();
    auto centre = std::dynamic_pointer_cast<BusinessCenterViewController>(driver().topViewController());
    ASSERT_TRUE(centre);
    ASSERT_TRUE(waitFor([&] { return centre->home()->text() == QString("青木文化传媒"); }, 10000));
    // money() may still be null before the balance arrives, so it is checked before its text.
    ASSERT_TRUE(waitFor([&] { return centre->money() && centre->money()->text() == QString("余额: ¥235.50"); }, 10000));
    // The address is free text the enterprise typed: it may end in "…" on its one line.
    lookAt(driver(), "centre", {centre->add()->text()});

    // A new name, made in the profile editor, shows in the centre when it is shown again.
    ASSERT_TRUE(driver().tap(driver().findByName("centreHeader")));
    drain();
    auto profile = std::dynamic_pointer_cast<MYViewController>(driver().topViewController());
    ASSERT_TRUE(profile);
    lookAt(driver(), "profile");
    // The profile's enterprise-name row opens the rename screen.
    ASSERT_TRUE(driver().tapText("企业名"));
    drain();
    auto rename = std::dynamic_pointer_cast<ChangeName>(driver().topViewController());
    ASSERT_TRUE(rename);
    rename->lab()->setText("青木文化集团");
    ASSERT_TRUE(driver().tapText("提交"));
    ASSERT_TRUE(waitFor([&] { return profile->namelable()->text() == QString("青木文化集团"); }, 10000));
    // The rename screen leaves only after time passes; one second of scheduler time brings the
    // profile back on top, as the next check requires.
    scheduler().advance(1.0);
    drain();
    ASSERT_EQ(driver().topViewController(), profile);
    profile->navigationController()->popViewController(false);
    drain();
    // Shown again, the centre reads the name anew, so it follows the rename.
    ASSERT_TRUE(waitFor([&] { return centre->home()->text() == QString("青木文化集团"); }, 10000));

    // The wallet is the wallet's own screen, with the balance the stub keeps.
    ASSERT_TRUE(driver().tapText("我的钱包"));
    drain();
    auto wallet = std::dynamic_pointer_cast<MoneyViewController>(driver().topViewController());
    ASSERT_TRUE(wallet);
    // The wallet shows the centre's balance text at once in mo(), then fills its own label in
    // another format and its record list from the stub.
    EXPECT_EQ(driver().navigationBarTitle(), "我的钱包");
    EXPECT_EQ(wallet->mo(), "余额: ¥235.50");
    EXPECT_TRUE(wallet->hidesBottomBarWhenPushed());
    ASSERT_TRUE(waitFor([&] { return wallet->YELable()->text() == QString("235.50元"); }, 10000));
    ASSERT_TRUE(waitFor([&] { return !wallet->datasource().isEmpty(); }, 10000));
    lookAt(driver(), "wallet");
    wallet->navigationController()->popViewController(false);
    drain();

    // Signing out from the profile ends the token; the sign-in screen signs in again.
    ASSERT_TRUE(driver().tap(driver().findByName("centreHeader")));
    drain();
    // Sign-out first shows a toast; one second of scheduler time then leads to the sign-in screen
    // with KTOKEN emptied.
    ASSERT_TRUE(driver().tapText("退出登录"));
    ASSERT_TRUE(waitFor([&] { return !driver().toastTexts().isEmpty(); }, 10000));
    scheduler().advance(1.0);
    drain();
    auto login = std::dynamic_pointer_cast<LoginViewController>(driver().topViewController());
    ASSERT_TRUE(login);
    EXPECT_EQ(env::defaults().string("KTOKEN"), "");
    login->phoneT()->setText("13800000000");
    login->passwordT()->setText("123456");
    // Signing in through the screen brings back the tab bar and a token the stub accepts.
    ASSERT_TRUE(driver().tapText("确认登录"));
    ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<MainViewController>(window().rootViewController()) != nullptr; }, 10000));
    EXPECT_FALSE(env::defaults().string("KTOKEN").isEmpty());
    EXPECT_TRUE(ApiResponse::isSuccess(request("v3/vkt/api/user")));
}
