/*
 * Tests for registration. Step 1 checks the phone, password and code locally, sends the code, and
 * pushes step 2 once the server accepts it. Step 2 loads provinces, then cities for the chosen
 * province, and registers before signing in. openStepOne reaches step 1 from the sign-in stack.
 * openStepTwo builds step 2 directly with a phone and password and waits for its two provinces.
 * The tests hold and release region answers to check that a city always matches the province
 * shown, check that keys typed after a push reach no hidden input, and check the sign-up and login
 * queries.
 */
#include "AccountsTest.h"

#include "accounts/LoginViewController.h"
#include "accounts/RegisterFinishVierController.h"
#include "accounts/RegisterViewController.h"
#include "accounts/WebView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PickerView.h"
#include "shell/MainViewController.h"

namespace {

// kRegions serves both lists: provinces without parameters, cities with "province_id".
const QString kSendCode = "v3/vkt/sigup/send_sigup_code";
const QString kCheckCode = "v3/vkt/sigup/check_sigup_msg_code";
const QString kRegions = "v3/vkt/sigup/get_province";
const QString kSignUp = "v3/vkt/sigup/sigup";
const QString kLogin = "v3/vkt/login";

QJsonArray provinces()
{
    // One province id is a JSON number and the other a string; both must come out as the ids "31"
    // and "44".
    return {QJsonObject{{"pr_id", 31}, {"pr_province", "上海市"}}, QJsonObject{{"pr_id", "44"}, {"pr_province", "广东省"}}};
}

// Each city id is the province id plus a two-digit index, so "44" with two names gives "4401" and
// "4402".
QJsonObject cities(const QString& province, const QStringList& names)
{
    QJsonArray rows;
    for (int i = 0; i < names.size(); ++i)
        rows.append(QJsonObject{{"ci_id", province + QString::number(i + 1).rightJustified(2, '0')},
                                {"ci_province", province},
                                {"ci_city", names[i]}});
    return envelope("true", "", rows);
}

class RegistrationTest : public AccountsTest {
protected:
    std::shared_ptr<RegisterViewController> openStepOne()
    {
        Session::showSignInStack();
        drain();
        EXPECT_TRUE(driver().tapText("注册"));
        drain();
        return top<RegisterViewController>();
    }

    // Step 2 pushed on a stack of its own, with its provinces loaded.
    std::shared_ptr<RegisterFinishVierController> openStepTwo()
    {
        answer(kRegions, envelope("true", "", provinces()));
        auto home = std::make_shared<BaseviewController>();
        home->setTitle("注册");
        showInStack(home);
        auto step2 = std::make_shared<RegisterFinishVierController>();
        step2->setPhone("13800138000");
        step2->setPassword("pa ss&1");
        rootStack()->pushViewController(step2, false);
        // The provinces must be loaded before the answers are cleared, so the leftover province
        // answer cannot answer a city request.
        EXPECT_TRUE(waitFor([&] { return step2->ProvinceArray().size() == 2; }));
        server().clearAnswers();
        return step2;
    }

    // Taps row `row` of a picker on show, as a finger would.
    void tapPickerRow(PickerView* picker, int row)
    {
        ASSERT_TRUE(picker->isVisible());
        // The picker's centre is the selected row, and each row away moves by kRowHeight. With row
        // 0 selected, row 1 is tapped one row height below the centre, mapped into the root's
        // coordinates.
        const QPoint centre(picker->width() / 2, picker->height() / 2 + (row - picker->selectedRow()) * PickerView::kRowHeight);
        driver().tapAt(picker->mapTo(driver().root(), centre));
        drain();
    }
};

}  // namespace

TEST_F(RegistrationTest, StepOneChecksLocallySendsTheCodeAndPushesStepTwoOnceTheCodeIsAccepted)
{
    auto step1 = openStepOne();
    ASSERT_TRUE(step1);
    EXPECT_EQ(driver().navigationBarTitle(), "注册");
    EXPECT_TRUE(step1->agreementCheck()->isSelected());
    look("loaded");

    // The code button checks the phone first.
    ASSERT_TRUE(driver().tap(step1->getidentifyingCode()));
    EXPECT_EQ(driver().toastTexts(), QStringList{"请输入手机号"});
    letToastsEnd(1.0);
    step1->phoneT()->setText("1380013800");
    ASSERT_TRUE(driver().tap(step1->getidentifyingCode()));
    EXPECT_EQ(driver().toastTexts(), QStringList{"请输入正确的手机号"});
    letToastsEnd(1.0);
    EXPECT_EQ(requests(kSendCode), 0);

    step1->phoneT()->setText("13800138000");
    answer(kSendCode, envelope("true", "验证码已发送"));
    ASSERT_TRUE(driver().tap(step1->getidentifyingCode()));
    ASSERT_TRUE(waitFor([&] { return step1->countdown()->isCounting(); }));
    // The countdown start time; the title check later expects 60 minus the whole seconds elapsed
    // since then.
    const double started = scheduler().elapsed();
    EXPECT_TRUE(toastShows("验证码已发送"));
    EXPECT_EQ(keysOf(*lastRequest(kSendCode)), QStringList{"phone"});
    letToastsEnd();
    look("counting");

    // Confirming: the local checks in their order, with one-second toasts.
    ASSERT_TRUE(driver().tapText("确认"));
    EXPECT_EQ(driver().toastTexts(), QStringList{"请输入密码"});
    letToastsEnd(1.0);
    step1->passwordT()->setText("pa ss&1");
    ASSERT_TRUE(driver().tapText("确认"));
    EXPECT_EQ(driver().toastTexts(), QStringList{"请输入验证码"});
    letToastsEnd(1.0);
    EXPECT_EQ(requests(kCheckCode), 0);

    // A double tap while the code is checked: one request, one step 2.
    answer(kCheckCode, envelope("true", "验证成功"));
    answer(kRegions, envelope("true", "", provinces()));
    step1->identifyingCodeT()->setText("1234");
    // A double tap while the check is in flight must send one request and push one step 2.
    EXPECT_EQ(tapTwiceInFlight("确认", kCheckCode), 1);
    ASSERT_TRUE(waitForTop<RegisterFinishVierController>());
    drain();
    EXPECT_EQ(driver().navigationTitles(), (QStringList{"登录", "注册", "注册"}));
    const FakeRequest check = *lastRequest(kCheckCode);
    EXPECT_EQ(check.queryValue("code"), "1234");
    EXPECT_EQ(check.queryValue("type"), "sigup");
    EXPECT_EQ(check.queryValue("phone"), "13800138000");
    EXPECT_FALSE(check.hasQuery("token"));
    // The answer's message is raised on step 1: it stays there, under step 2.
    EXPECT_FALSE(toastShows("验证成功"));

    // The countdown goes on beneath step 2, and step 1 keeps its texts and its message.
    scheduler().advance(1.0);
    rootStack()->popViewController(false);
    drain();
    EXPECT_TRUE(toastShows("验证成功")) << "for the rest of its two seconds";
    scheduler().advance(9.0);
    EXPECT_EQ(step1->getidentifyingCode()->title(), QString::number(60 - qRound(scheduler().elapsed() - started)));
    EXPECT_EQ(step1->phoneT()->text(), "13800138000");
    EXPECT_EQ(step1->identifyingCodeT()->text(), "1234");
}

// A push must end editing and hide the keyboard, so keys pressed afterwards change no field on
// either screen; a pop must leave the texts typed earlier untouched.
TEST_F(RegistrationTest, KeysTypedAfterAPushNeverReachTheInputOfTheScreenBeneath)
{
    // Sign-in: the phone being typed when "注册" pushes step 1.
    Session::showSignInStack();
    drain();
    auto login = top<LoginViewController>();
    ASSERT_TRUE(login);
    ASSERT_TRUE(driver().tap(login->phoneT()));
    ASSERT_TRUE(driver().tapKeys("138"));
    ASSERT_TRUE(driver().tapText("注册"));
    drain();
    auto step1 = top<RegisterViewController>();
    ASSERT_TRUE(step1);
    EXPECT_FALSE(login->phoneT()->isEditing());
    EXPECT_FALSE(window().keyboard()->isShown()) << "the keyboard goes down with the screen it served";
    driver().pressKeys("99");
    for (TextField* field : {step1->phoneT(), step1->passwordT(), step1->identifyingCodeT()})
        EXPECT_EQ(field->text(), "");
    EXPECT_EQ(login->phoneT()->text(), "138");

    // Step 1: the code being typed when "确认" pushes step 2.
    step1->phoneT()->setText("13800138000");
    step1->passwordT()->setText("secret");
    ASSERT_TRUE(driver().type(step1->identifyingCodeT(), "1234"));
    ASSERT_EQ(window().keyboard()->client(), step1->identifyingCodeT());
    answer(kCheckCode, envelope("true", "验证成功"));
    answer(kRegions, envelope("true", "", provinces()));
    ASSERT_TRUE(driver().tapText("确认"));
    ASSERT_TRUE(waitForTop<RegisterFinishVierController>());
    drain();
    auto step2 = top<RegisterFinishVierController>();
    EXPECT_FALSE(step1->identifyingCodeT()->isEditing());
    EXPECT_FALSE(window().keyboard()->isShown());
    driver().pressKeys("99");
    EXPECT_EQ(step1->identifyingCodeT()->text(), "1234");
    EXPECT_EQ(step2->companyName()->text(), "");

    // Keys reach the input that shows once it is tapped; going back shows step 1's texts kept.
    ASSERT_TRUE(driver().tap(step2->companyName()));
    ASSERT_TRUE(driver().tapKeys("ab"));
    EXPECT_EQ(step2->companyName()->text(), "ab");
    rootStack()->popViewController(false);
    drain();
    EXPECT_FALSE(step2->companyName()->isEditing());
    EXPECT_FALSE(window().keyboard()->isShown());
    EXPECT_EQ(step1->identifyingCodeT()->text(), "1234");
    EXPECT_EQ(step1->phoneT()->text(), "13800138000");
    rootStack()->popViewController(false);
    drain();
    EXPECT_EQ(login->phoneT()->text(), "138");
}

// Clearing the agreement must turn the confirm button's face to d9d9d9 and make a tap show nothing
// and send nothing, while the code button still works; checking it again makes confirm usable.
TEST_F(RegistrationTest, WithTheAgreementClearedTheConfirmButtonIsGreyAndDoesNothing)
{
    auto step1 = openStepOne();
    ASSERT_TRUE(step1);
    step1->phoneT()->setText("13800138000");
    step1->passwordT()->setText("secret");
    step1->identifyingCodeT()->setText("1234");
    answer(kSendCode, envelope("true", "验证码已发送"));

    ASSERT_TRUE(driver().tap(step1->agreementCheck()));
    EXPECT_FALSE(step1->agreementCheck()->isSelected());
    const QImage face = step1->enter()->backgroundImage().toImage();
    EXPECT_EQ(face.pixelColor(face.width() / 2, face.height() / 2), QColor(0xd9, 0xd9, 0xd9));
    driver().tap(step1->enter());
    drain();
    EXPECT_TRUE(driver().toastTexts().isEmpty());
    EXPECT_EQ(requests(kCheckCode), 0);

    // The code button still works.
    ASSERT_TRUE(driver().tap(step1->getidentifyingCode()));
    ASSERT_TRUE(waitFor([&] { return requests(kSendCode) == 1; }));

    ASSERT_TRUE(driver().tap(step1->agreementCheck()));
    EXPECT_TRUE(step1->enter()->isEnabled());
    answer(kCheckCode, envelope("false", "验证码错误"));
    ASSERT_TRUE(driver().tap(step1->enter()));
    ASSERT_TRUE(waitFor([&] { return toastShows("验证码错误"); }));
    EXPECT_EQ(top<RegisterViewController>(), step1);
}

// The page path is set unsigned, and the request must carry no query at all. The web view must
// fill the 375×667 window below the 64-point bar.
TEST_F(RegistrationTest, TheAgreementPageShowsTheServersPage)
{
    defaultServer().setUnsigned(path("v3/vkt/index/user_view"));
    answer("v3/vkt/index/user_view",
           FakeResponse::raw("<html><body><h3>用户协议</h3><p>第一条 企业应如实填写信息。</p></body></html>",
                             "text/html; charset=utf-8"));
    auto step1 = openStepOne();
    ASSERT_TRUE(step1);
    ASSERT_TRUE(driver().tapText("我已阅读并接受Quillora用户协议"));
    ASSERT_TRUE(waitForTop<WebView>());
    auto page = top<WebView>();
    EXPECT_EQ(page->url(), defaultBaseUrl() + "v3/vkt/index/user_view");
    EXPECT_EQ(driver().navigationBarTitle(), "用户协议");
    ASSERT_TRUE(waitFor([&] { return page->webView()->toPlainText().contains("第一条"); }));
    EXPECT_EQ(page->webView()->geometry(), QRect(0, 64, 375, 667 - 64));
    const FakeRequest request = *lastRequest("v3/vkt/index/user_view");
    EXPECT_TRUE(request.query.isEmpty()) << "the page is fetched as it is, unsigned";
    look("loaded");
}

// The provinces come without parameters, and no city request may go out before a province is
// chosen. The city field refuses taps until a province is set, and an unturned picker chooses
// nothing.
TEST_F(RegistrationTest, ACityAlwaysBelongsToTheProvinceShown)
{
    auto step2 = openStepTwo();
    EXPECT_TRUE(keysOf(*lastRequest(kRegions)).isEmpty()) << "the provinces go without parameters of their own";
    EXPECT_EQ(step2->ProvincepickView()->numberOfRows(), 2) << "the province picker is told of the provinces";
    EXPECT_EQ(requests(kRegions), 1) << "no city request before a province is chosen";

    // The city first: refused until a province is there.
    ASSERT_TRUE(driver().tap(step2->city()));
    EXPECT_EQ(driver().toastTexts(), QStringList{"请输入省份信息"});
    EXPECT_FALSE(step2->city()->isEditing());
    letToastsEnd(1.0);
    EXPECT_EQ(requests(kRegions), 1);

    // Opening the province picker and leaving it unturned chooses nothing.
    ASSERT_TRUE(driver().tap(step2->Province()));
    drain();
    EXPECT_TRUE(step2->ProvincepickView()->isVisible());
    EXPECT_EQ(step2->Province()->text(), "");
    EXPECT_FALSE(step2->provinceID());
    look("picker");

    // Shanghai chosen on the picker; its cities come only after Guangdong was chosen.
    answerOnce(kRegions, cities("31", {"黄浦区", "徐汇区"}));
    answerOnce(kRegions, cities("44", {"广州市", "深圳市"}));
    hold(kRegions);
    tapPickerRow(step2->ProvincepickView(), 0);
    EXPECT_EQ(step2->Province()->text(), "上海市");
    EXPECT_EQ(step2->provinceID(), "31");
    ASSERT_TRUE(waitForHeld(kRegions));
    EXPECT_EQ(requests(kRegions), 2);
    EXPECT_EQ(lastRequest(kRegions)->queryValue("province_id"), "31");

    // Guangdong is chosen while Shanghai's cities are still held, so two city requests are pending
    // at once.
    step2->provinceChosen(1);
    EXPECT_EQ(step2->Province()->text(), "广东省");
    ASSERT_TRUE(waitForHeld(kRegions, 2));
    EXPECT_EQ(lastRequest(kRegions)->queryValue("province_id"), "44");
    // The two answers go one at a time, in whichever order the server sends them: after each,
    // the city is one of Guangdong's or none, never one of Shanghai's.
    for (int handled = 2; handled <= 3; ++handled) {
        SCOPED_TRACE(handled);
        releaseOne(kRegions);
        ASSERT_TRUE(waitForHandled(kRegions, handled));
        drain();
        EXPECT_TRUE(QStringList({"", "广州市"}).contains(step2->city()->text())) << step2->city()->text().toStdString();
        EXPECT_NE(step2->cityID(), std::optional<QString>("3101"));
        for (const CityModel& city : step2->cityArray())
            EXPECT_EQ(city.ci_province, "44");
    }
    release(kRegions);
    EXPECT_EQ(step2->citypickView()->numberOfRows(), 2);
    EXPECT_EQ(step2->city()->text(), "广州市");
    EXPECT_EQ(step2->cityID(), "4401");
    ASSERT_EQ(step2->cityArray().size(), 2);
    EXPECT_EQ(step2->cityArray().first().ci_province, "44");

    // Another province clears the city at once, before its cities arrive.
    answerOnce(kRegions, cities("31", {"黄浦区"}));
    hold(kRegions);
    // "4402" is selected first to show that choosing another province clears a chosen city before
    // any cities arrive.
    step2->cityChosen(1);
    EXPECT_EQ(step2->cityID(), "4402");
    step2->provinceChosen(0);
    EXPECT_EQ(step2->city()->text(), "");
    EXPECT_FALSE(step2->cityID());
    EXPECT_TRUE(step2->cityArray().isEmpty());
    EXPECT_EQ(step2->citypickView()->numberOfRows(), 0);
    ASSERT_TRUE(waitForHeld(kRegions));
    release(kRegions);
    ASSERT_TRUE(waitFor([&] { return step2->cityID() == "3101"; }));

    // Rows that are not there are ignored.
    step2->provinceChosen(2);
    step2->provinceChosen(-1);
    step2->cityChosen(1);
    step2->cityChosen(-1);
    EXPECT_EQ(step2->provinceID(), "31");
    EXPECT_EQ(step2->cityID(), "3101");
}

// Empty company and email texts are still sent, while unset province and city ids are left out.
TEST_F(RegistrationTest, RegisteringSendsWhatWasChosenThenSignsInWithThePhoneAndPassword)
{
    // Nothing chosen: the ids are left out, the empty texts are sent.
    EXPECT_EQ(RegisterFinishVierController::signUpParams("13800138000", "pw", "", "", std::nullopt, std::nullopt),
              (QVariantMap{{"phone", "13800138000"}, {"password", "pw"}, {"company_name", ""}, {"email", ""}}));

    auto step2 = openStepTwo();
    answerOnce(kRegions, cities("44", {"广州市", "深圳市"}));
    step2->provinceChosen(1);
    ASSERT_TRUE(waitFor([&] { return step2->cityID().has_value(); }));
    step2->cityChosen(1);
    step2->companyName()->setText(" 青木文化 ");
    step2->Email()->setText("hr@qingmu.cn");
    look("filled");

    answer(kSignUp, envelope("false", "该手机号已注册"));
    ASSERT_TRUE(driver().tapText("确认"));
    ASSERT_TRUE(waitFor([&] { return toastShows("该手机号已注册"); }));
    EXPECT_EQ(requests(kLogin), 0);
    const FakeRequest refused = *lastRequest(kSignUp);
    // Six keys and no token. The name is untrimmed, and "pa ss&1" goes through with its space and
    // ampersand.
    EXPECT_EQ(keysOf(refused), (QStringList{"city_id", "company_name", "email", "password", "phone", "province_id"}));
    EXPECT_EQ(refused.queryValue("company_name"), " 青木文化 ");
    EXPECT_EQ(refused.queryValue("password"), "pa ss&1");
    EXPECT_EQ(refused.queryValue("province_id"), "44");
    EXPECT_EQ(refused.queryValue("city_id"), "4402");
    EXPECT_FALSE(refused.hasQuery("token"));
    letToastsEnd();

    // Accepted, the sign-in refused: the toast, and "确认" registers again.
    answer(kSignUp, envelope("true", "注册成功"));
    answerOnce(kLogin, envelope("false", "账号或密码错误"));
    // Three sign-ups in all: the refused one, this one (whose sign-in fails), and the retry that
    // signs in.
    EXPECT_EQ(tapTwiceInFlight("确认", kSignUp), 1) << "one registration at a time";
    ASSERT_TRUE(waitFor([&] { return toastShows("账号或密码错误"); }));
    letToastsEnd();

    answer(kLogin, {{"status", "true"}, {"token", "tok-reg"}, {"data", QJsonObject{{"id", 2001}, {"username", "13800138000"}}}});
    ASSERT_TRUE(driver().tapText("确认"));
    ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<MainViewController>(window().rootViewController()) != nullptr; }));
    EXPECT_EQ(requests(kSignUp), 3);
    const FakeRequest login = *lastRequest(kLogin);
    EXPECT_EQ(login.queryValue("username"), "13800138000");
    EXPECT_EQ(login.queryValue("password"), "pa ss&1");
    EXPECT_EQ(env::defaults().string("KTOKEN"), "tok-reg");
    // The password used to sign in must not be kept in the defaults.
    EXPECT_FALSE(env::defaults().contains("password"));
}
