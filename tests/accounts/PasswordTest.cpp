/*
 * Tests for the password screens against a scripted fake server. The first group covers the
 * three-step reset that starts at the sign-in screen, ends by signing in with the new password,
 * and runs its code button on a countdown. The second group covers the change screen, which checks
 * its fields locally before sending anything. The fixture helpers bring up each screen. Each test
 * scripts answers, holds or releases them, and advances the fake scheduler to time toasts and the
 * countdown. It then checks the sent query values, the toasts and the navigation stack.
 */
#include "AccountsTest.h"

#include "accounts/ChangePwdViewController.h"
#include "accounts/ForgetPasswordChangeViewController.h"
#include "accounts/ForgetPasswordSet.h"
#include "accounts/ForgetPasswordViewController.h"
#include "accounts/LoginViewController.h"
#include "platform/ui/Button.h"
#include "shell/BaseviewController.h"
#include "shell/MainViewController.h"

namespace {

// The reset calls kSendCode, kCheckCode and kReset in that order, then kLogin with the new
// password; only the change screen calls kChange.
const QString kSendCode = "v3/vkt/sigup/send_forget_password_code";
const QString kCheckCode = "v3/vkt/sigup/check_sigup_msg_code";
const QString kReset = "v3/vkt/sigup/change_password";
const QString kLogin = "v3/vkt/login";
const QString kChange = "v3/vkt/api/change_password_by_old";

// The colour in the middle of a button's background image.
QColor faceOf(const Button* button)
{
    // A null image yields an invalid QColor, so a comparison against a real colour fails instead
    // of reading a pixel of an empty image; for a 4×2 face the pixel read is (2, 1).
    const QImage face = button->backgroundImage().toImage();
    return face.isNull() ? QColor() : face.pixelColor(face.width() / 2, face.height() / 2);
}

class PasswordTest : public AccountsTest {
protected:
    // The sign-in screen, as the window shows it when nobody is signed in.
    std::shared_ptr<LoginViewController> showSignIn()
    {
        Session::showSignInStack();
        drain();
        return top<LoginViewController>();
    }

    // Reset steps 1 and 2 for the phone number, from the sign-in screen.
    std::shared_ptr<ForgetPasswordChangeViewController> openCodeStep(const QString& phone)
    {
        // EXPECT rather than ASSERT because gtest's fatal assertions only compile in functions
        // returning void; a null return lets the caller's ASSERT_TRUE stop the test.
        showSignIn();
        EXPECT_TRUE(driver().tapText("忘记密码？"));
        drain();
        auto step1 = top<ForgetPasswordViewController>();
        if (!step1)
            return nullptr;
        // The text is set directly, not typed, so step 1 reads exactly this phone when the button
        // is tapped.
        step1->phoneT()->setText(phone);
        EXPECT_TRUE(driver().tapText("下一步"));
        drain();
        return top<ForgetPasswordChangeViewController>();
    }

    // Stores KTOKEN first because the change request carries it as "token" (the tests expect
    // "tok-7"), and puts the change screen over a home titled "编辑资料", which is the only title left
    // once the screen pops.
    std::shared_ptr<ChangePwdViewController> showChangeScreen()
    {
        environment().defaults->set("KTOKEN", "tok-7");
        auto home = std::make_shared<BaseviewController>();
        home->setTitle("编辑资料");
        showInStack(home);
        auto screen = std::make_shared<ChangePwdViewController>();
        rootStack()->pushViewController(screen, false);
        drain();
        return screen;
    }
    // Sets all three fields every time, so each case overwrites whatever the previous case left.
    static void fillIn(ChangePwdViewController& screen, const QString& oldPassword, const QString& newPassword,
                       const QString& repeated)
    {
        screen.oldPwd()->setText(oldPassword);
        screen.newPwd()->setText(newPassword);
        screen.repeat()->setText(repeated);
    }
};

}  // namespace

// The cases are an empty phone, ten digits, and eleven digits starting with 2. Each case must
// leave step 1 on top after a toast of about two seconds, and must make no request.
TEST_F(PasswordTest, StepOneRefusesAPhoneThatIsNotAMobileNumberAndAsksNothing)
{
    showSignIn();
    ASSERT_TRUE(driver().tapText("忘记密码？"));
    drain();
    auto step1 = top<ForgetPasswordViewController>();
    ASSERT_TRUE(step1);
    EXPECT_EQ(driver().navigationBarTitle(), "重置密码");
    look("loaded");

    struct Case {
        QString phone, toast;
    };
    const Case cases[] = {{"", "请输入手机号"}, {"1380013800", "请输入正确的手机号"}, {"23800138000", "请输入正确的手机号"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone.toStdString());
        step1->phoneT()->setText(c.phone);
        ASSERT_TRUE(driver().tapText("下一步"));
        EXPECT_EQ(driver().toastTexts(), QStringList{c.toast});
        // The toast must still show at 1.9 s and be gone 0.2 s later, which brackets a two-second
        // duration.
        scheduler().advance(1.9);
        drain();
        EXPECT_TRUE(toastShows(c.toast)) << "a two-second toast";
        letToastsEnd(0.2);
        EXPECT_TRUE(driver().toastTexts().isEmpty());
        EXPECT_EQ(top<ForgetPasswordViewController>(), step1);
    }
    // Comparing all started requests with the timestamp count proves that every request went to
    // that one path.
    EXPECT_EQ(requestLog().started(), requests("v3/vkt/index/get_timestamp")) << "nothing else was asked";
}

TEST_F(PasswordTest, AResetGoesThroughTheCodeAndTheNewPasswordAndEndsSignedIn)
{
    // Every answer is scripted before the flow starts. The login answer's token and nickname are
    // what the last checks expect in the defaults.
    answer(kSendCode, envelope("true", "验证码已发送"));
    answer(kCheckCode, envelope("true", "验证成功"));
    answer(kReset, envelope("true", "密码已重置"));
    answer(kLogin, {{"status", "true"}, {"msg", "登录成功"}, {"token", "tok-new"},
                    {"data", QJsonObject{{"id", 1001}, {"nickname", "青木"}, {"username", "13800138000"}}}});

    auto step2 = openCodeStep("13800138000");
    ASSERT_TRUE(step2);
    EXPECT_TRUE(driver().findByText("您正在通过以下手机找回密码"));
    EXPECT_TRUE(driver().findByText("13800138000"));
    look("loaded");

    // Going on without a code: refused here, nothing asked.
    ASSERT_TRUE(driver().tapText("下一步"));
    EXPECT_EQ(driver().toastTexts(), QStringList{"请输入验证码"});
    letToastsEnd(1.0);
    EXPECT_EQ(requests(kCheckCode), 0);

    // The code request carries the phone but no session token, since nobody is signed in yet.
    ASSERT_TRUE(driver().tap(step2->getidentifyingCode()));
    ASSERT_TRUE(waitFor([&] { return toastShows("验证码已发送"); }));
    EXPECT_EQ(lastRequest(kSendCode)->queryValue("phone"), "13800138000");
    EXPECT_FALSE(lastRequest(kSendCode)->hasQuery("token"));
    letToastsEnd();
    look("counting");

    step2->identifyingCodeT()->setText("1234");
    ASSERT_TRUE(driver().tapText("下一步"));
    ASSERT_TRUE(waitForTop<ForgetPasswordSet>());
    const FakeRequest check = *lastRequest(kCheckCode);
    // Exactly these three keys are sent; "type" is "forget" here, whereas registration's check of
    // the same path is expected to send "sigup".
    EXPECT_EQ(keysOf(check), (QStringList{"code", "phone", "type"}));
    EXPECT_EQ(check.queryValue("code"), "1234");
    EXPECT_EQ(check.queryValue("type"), "forget");
    EXPECT_EQ(check.queryValue("phone"), "13800138000");
    // The request must also carry a valid signature.
    EXPECT_TRUE(check.signatureValid);

    // Step 3: the lower field is the one that counts, and both must agree.
    auto step3 = top<ForgetPasswordSet>();
    look("step 3");
    // With "secret-1" below and "secret-2" above, the fields disagree; the toast must show and no
    // reset request may go out.
    step3->passwordAgainT()->setText("secret-1");
    step3->passwordT()->setText("secret-2");
    ASSERT_TRUE(driver().tapText("确认"));
    EXPECT_EQ(driver().toastTexts(), QStringList{"输入密码不一致"});
    letToastsEnd();
    EXPECT_EQ(requests(kReset), 0);

    step3->passwordAgainT()->setText("secret-2");
    ASSERT_TRUE(driver().tapText("确认"));
    // The root becoming a MainViewController is the sign of a finished sign-in after the reset.
    ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<MainViewController>(window().rootViewController()) != nullptr; }));
    const FakeRequest reset = *lastRequest(kReset);
    EXPECT_EQ(reset.queryValue("phone"), "13800138000");
    EXPECT_EQ(reset.queryValue("password"), "secret-2");
    EXPECT_EQ(reset.queryValue("code"), "1234");
    EXPECT_FALSE(reset.hasQuery("token"));
    const FakeRequest login = *lastRequest(kLogin);
    EXPECT_EQ(login.queryValue("username"), "13800138000");
    EXPECT_EQ(login.queryValue("password"), "secret-2");
    // The token from the login answer replaces the stored KTOKEN.
    EXPECT_EQ(env::defaults().string("KTOKEN"), "tok-new");
    EXPECT_EQ(env::defaults().string("nickname"), QString("青木"));
}

// Each refusal from the code check and the sign-in shows the answer's "msg"; a refused reset shows
// nothing, and a dropped reset shows the timeout toast.
TEST_F(PasswordTest, TheResetsRefusalsShowWhatTheServerSaysExceptTheResetItself)
{
    answer(kCheckCode, envelope("false", "验证码错误"));
    auto step2 = openCodeStep("13800138000");
    ASSERT_TRUE(step2);
    step2->identifyingCodeT()->setText("9999");
    ASSERT_TRUE(driver().tapText("下一步"));
    ASSERT_TRUE(waitFor([&] { return toastShows("验证码错误"); }));
    EXPECT_EQ(top<ForgetPasswordChangeViewController>(), step2);
    letToastsEnd();

    // The reset refused: nothing shows and nobody signs in. The sign-in refused: its "msg".
    auto step3 = std::make_shared<ForgetPasswordSet>();
    step3->setPhoneNumber("13800138000");
    step3->setCode("1234");
    rootStack()->pushViewController(step3, false);
    drain();
    answerOnce(kReset, envelope("false", "验证码已过期"));
    ASSERT_TRUE(driver().tapText("确认"));  // two empty fields agree
    ASSERT_TRUE(waitForHandled(kReset, 1));
    drain();
    // An empty password is sent as an empty value, not left out.
    EXPECT_EQ(lastRequest(kReset)->queryValue("password"), "");
    EXPECT_TRUE(driver().toastTexts().isEmpty());
    EXPECT_EQ(requests(kLogin), 0);

    // The reset succeeds but the sign-in fails: the sign-in's message must show and step 3 must
    // stay on top.
    answer(kReset, envelope("true", "ok"));
    answer(kLogin, envelope("false", "账号或密码错误"));
    ASSERT_TRUE(driver().tapText("确认"));
    ASSERT_TRUE(waitFor([&] { return toastShows("账号或密码错误"); }));
    EXPECT_EQ(top<ForgetPasswordSet>(), step3);

    answer(kReset, FakeResponse::dropped());
    // The earlier toast ends first, so the wait below can only be satisfied by the new timeout
    // toast.
    letToastsEnd();
    ASSERT_TRUE(driver().tapText("确认"));
    ASSERT_TRUE(waitFor([&] { return toastShows("网络请求超时"); }));
}

// The button shows `accent` while idle and `grey` while counting.
TEST_F(PasswordTest, TheCodeButtonCountsDownOnlyAfterATrueAnswerWithOneTimerAndItsOwnColour)
{
    auto step2 = openCodeStep("13800138000");
    ASSERT_TRUE(step2);
    Button* button = step2->getidentifyingCode();
    const QColor accent(0xa1, 0x6d, 0xda), grey(0xaa, 0xaa, 0xaa);
    EXPECT_EQ(faceOf(button), accent);

    // Refused: the message, and the button stays as it is.
    answerOnce(kSendCode, envelope("false", "发送过于频繁"));
    ASSERT_TRUE(driver().tap(button));
    ASSERT_TRUE(waitFor([&] { return toastShows("发送过于频繁"); }));
    EXPECT_FALSE(step2->countdown()->isCounting());
    EXPECT_EQ(button->title(), "获取验证码");
    letToastsEnd();

    // Two taps before the first answer: two requests; the second "true" starts again from 60.
    answer(kSendCode, envelope("true", "验证码已发送"));
    // Both taps must produce held requests before either answer arrives; releaseOne then lets only
    // the first through.
    hold(kSendCode);
    ASSERT_TRUE(driver().tap(button));
    ASSERT_TRUE(driver().tap(button));
    ASSERT_TRUE(waitForHeld(kSendCode, 2));
    releaseOne(kSendCode);
    ASSERT_TRUE(waitFor([&] { return step2->countdown()->isCounting(); }));
    EXPECT_EQ(button->title(), "获取验证码") << "the title stays during the first second";
    EXPECT_EQ(faceOf(button), grey);
    // Counting from 60: 1 s gives "59", 4 s more gives "55".
    scheduler().advance(1.0);
    EXPECT_EQ(button->title(), "59");
    scheduler().advance(4.0);
    EXPECT_EQ(button->title(), "55");
    // The second answer brings the handled count to 3 (the refusal plus two). It must reset the
    // remaining time to 60, and one more second must give "59", not "58", so a single timer is
    // running.
    release(kSendCode);
    ASSERT_TRUE(waitForHandled(kSendCode, 3));
    EXPECT_EQ(step2->countdown()->remaining(), 60.0) << "the second answer starts again";
    scheduler().advance(1.0);
    EXPECT_EQ(button->title(), "59") << "one timer: one second less per second";
    EXPECT_FALSE(driver().tap(button)) << "no taps while it counts";
    EXPECT_EQ(requests(kSendCode), 3);

    // It goes on while the next step shows, and comes back at the end.
    scheduler().advance(58.0);
    EXPECT_EQ(button->title(), "1");
    scheduler().advance(1.0);
    EXPECT_EQ(button->title(), "获取验证码");
    EXPECT_EQ(faceOf(button), accent);
    EXPECT_FALSE(step2->countdown()->isCounting());
    drain();
    EXPECT_TRUE(driver().tap(button));
}

// Each case advances to 0.1 s before its toast's end and then 0.2 s past it. An empty old password
// gives a one-second toast. A new password of 5 or 17 characters gives a two-second toast, and so
// do two new passwords that differ; so the accepted length is 6 to 16.
TEST_F(PasswordTest, AChangeIsCheckedHereBeforeTheServerJudgesTheOldPassword)
{
    auto screen = showChangeScreen();
    EXPECT_EQ(driver().navigationBarTitle(), "");
    EXPECT_EQ(screen->oldPwd()->placeholder(), "请输入密码");
    EXPECT_EQ(screen->newPwd()->placeholder(), "请输入6至16位新密码");
    EXPECT_EQ(screen->repeat()->placeholder(), "请重新输入6至16位新密码");
    EXPECT_TRUE(screen->newPwd()->isSecureTextEntry());
    look("loaded");

    struct Case {
        QString oldPassword, newPassword, repeated, toast;
        double seconds;
    };
    const Case cases[] = {
        {"", "123456", "123456", "请输入密码", 1.0},
        {"old", "12345", "12345", "输入六到十六位数密码", 2.0},
        {"old", QString(17, 'x'), QString(17, 'x'), "输入六到十六位数密码", 2.0},
        {"old", "123456", "654321", "两次输入密码不同", 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast.toStdString());
        fillIn(*screen, c.oldPassword, c.newPassword, c.repeated);
        ASSERT_TRUE(driver().tapText("提交"));
        EXPECT_EQ(driver().toastTexts(), QStringList{c.toast});
        scheduler().advance(c.seconds - 0.1);
        drain();
        EXPECT_TRUE(toastShows(c.toast));
        letToastsEnd(0.2);
    }
    EXPECT_EQ(requests(kChange), 0);

    // "false": the toast for a second, and the screen stays with its texts.
    answerOnce(kChange, envelope("false", "旧密码错误"));
    // "abcd😀" is six UTF-16 units, because the emoji takes two, although it is five characters; it
    // passes the 6-to-16 check and is sent unchanged.
    fillIn(*screen, "wrong", QString::fromUtf8("abcd😀"), QString::fromUtf8("abcd😀"));
    ASSERT_TRUE(driver().tapText("提交"));
    ASSERT_TRUE(waitFor([&] { return toastShows("旧密码错误"); }));
    const FakeRequest request = *lastRequest(kChange);
    // Only these three keys go out; the repeated password is never sent.
    EXPECT_EQ(keysOf(request), (QStringList{"new_pass", "old_pass", "token"}));
    EXPECT_EQ(request.queryValue("old_pass"), "wrong");
    EXPECT_EQ(request.queryValue("new_pass"), QString::fromUtf8("abcd😀"));
    EXPECT_EQ(request.queryValue("token"), "tok-7");
    // A "false" answer leaves the screen on top with its texts intact.
    letToastsEnd(1.0);
    EXPECT_EQ(top<ChangePwdViewController>(), screen);
    EXPECT_EQ(screen->oldPwd()->text(), "wrong");

    // A network failure shows nothing.
    answer(kChange, FakeResponse::dropped());
    // The handled count is read first, so the wait below is for this one dropped request.
    const int handled = requestLog().handled(path(kChange));
    ASSERT_TRUE(driver().tapText("提交"));
    ASSERT_TRUE(waitForHandled(kChange, handled + 1));
    drain();
    EXPECT_TRUE(driver().toastTexts().isEmpty());
    EXPECT_EQ(top<ChangePwdViewController>(), screen);
}

// A reply without any "status" counts as success, just like "true". The screen must pop only after
// its toast of about one second, and taps during the request or the toast must send nothing more.
TEST_F(PasswordTest, AnyAnswerButFalsePopsTheChangeScreenOnceItsToastHasGoneAndTakesNoSecondTap)
{
    struct Case {
        const char* name;
        QJsonObject answer;
        QString toast;
    };
    const Case cases[] = {
        {"true", envelope("true", "密码修改成功"), "密码修改成功"},
        {"no status", QJsonObject{{"msg", "已修改"}}, "已修改"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count is taken per case because answers and requests accumulate across iterations,
        // while showChangeScreen builds a fresh stack each time.
        const int before = requests(kChange);
        answer(kChange, c.answer);
        auto screen = showChangeScreen();
        fillIn(*screen, "123456", "654321", "654321");
        EXPECT_EQ(tapTwiceInFlight("提交", kChange), 1) << "one change at a time";
        ASSERT_TRUE(waitFor([&] { return toastShows(c.toast); }));
        ASSERT_TRUE(driver().tapText("提交"));
        drain();
        EXPECT_EQ(requests(kChange), before + 1) << "nor while its toast runs";
        scheduler().advance(0.9);
        drain();
        EXPECT_EQ(top<ChangePwdViewController>(), screen);
        letToastsEnd(0.2);
        EXPECT_EQ(driver().navigationTitles(), QStringList{"编辑资料"});
    }
}

TEST_F(PasswordTest, AChangeAnsweredAfterTheScreenWasLeftPopsNothingElse)
{
    answer(kChange, envelope("true", "密码修改成功"));
    hold(kChange);
    auto screen = showChangeScreen();
    fillIn(*screen, "123456", "654321", "654321");
    ASSERT_TRUE(driver().tapText("提交"));
    ASSERT_TRUE(waitForHeld(kChange));
    // The screen is popped and replaced by "其他" while its request is held, and the test drops its
    // own reference.
    rootStack()->popViewController(false);
    auto other = std::make_shared<BaseviewController>();
    other->setTitle("其他");
    rootStack()->pushViewController(other, false);
    std::weak_ptr<ChangePwdViewController> left = screen;
    screen.reset();
    drain();
    EXPECT_FALSE(left.expired()) << "the request's callback holds the screen";
    release(kChange);

    // The answer's callback held the screen until it ran; after it only the toast's end does,
    // weakly.
    ASSERT_TRUE(waitFor([&] { return left.expired(); }));
    letToastsEnd(1.5);
    // The late success must pop nothing: "其他" stays on top.
    EXPECT_EQ(driver().navigationTitles(), (QStringList{"编辑资料", "其他"}));
}
