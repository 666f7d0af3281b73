/*
 * Tests the payment-password screens: checking the current password, setting a new one, and the
 * forgotten-password flow, which needs a phone, a text-message code with a countdown and a reset.
 * The fixture pushes each screen above two placeholder screens, so that returning to the root and
 * the stack size can be measured. Fake answers carry a status, a message and `is_login`. Digits go
 * into a six-box field, which must be tapped to get the keyboard and is then typed into one digit
 * at a time.
 */
#include "WalletScreenTest.h"

#include "accounts/LoginViewController.h"
#include "platform/ui/Keyboard.h"
#include "shell/widgets/CodeButtonCountdown.h"
#include "wallet/SecurityTextField.h"
#include "wallet/changePassDetial.h"
#include "wallet/forgetPassword.h"
#include "wallet/forgetPasswordNext.h"
#include "wallet/sureChangePassword.h"

namespace {

class PaymentPasswordTest : public WalletScreenTest {
protected:
    // Pushes a screen over a wallet-like stack: root, wallet, settings, then the screen.
    template <typename Screen>
    std::shared_ptr<Screen> push()
    {
        // With the root, these two and the screen, the stack holds four, so one more push makes
        // five and a return to the root leaves one.
        for (const char* title : {"我的钱包", "钱包设置"}) {
            auto middle = std::make_shared<BaseviewController>();
            middle->setTitle(title);
            nav->pushViewController(middle, false);
        }
        auto screen = std::make_shared<Screen>();
        nav->pushViewController(screen, true);
        drain();
        return screen;
    }

    static QString boxes(const SecurityTextField* pin)
    {
        QString text;
        // Joins the six boxes in order, giving what the user sees.
        for (TextField* box : pin->subTextFields())
            text += box->text();
        return text;
    }

    void typePin(SecurityTextField* pin, const QString& digits)
    {
        // The tap is needed because the screens do not open the keyboard themselves.
        ASSERT_TRUE(driver().tap(pin));
        typeDigits(digits);
    }

    // The yellow buttons carry their title on a label that lets taps through to the button.
    bool tapButton(const QString& title)
    {
        QWidget* label = driver().findByText(title);
        // Taps the label's parent, the button itself, because the label lets taps through.
        return label && driver().tap(label->parentWidget());
    }

    bool keyboardShown() { return window().keyboard()->isShown(); }

    // `isLogin` defaults to 1, so only session tests pass 0.
    void answer(const QString& api, const QString& status, const QString& message, int isLogin = 1)
    {
        server().answer(path(api), FakeResponse::json({{"status", status}, {"msg", message}, {"is_login", isLogin}}));
    }
};

}  // namespace

TEST_F(PaymentPasswordTest, ThePinViewFillsItsBoxesAndClosesTheKeyboardAtSix)
{
    auto screen = push<changePassDetial>();
    SecurityTextField* pin = screen->pinView();
    // `text()` has no value before typing and again after `clearText`.
    EXPECT_FALSE(pin->text().has_value());
    EXPECT_EQ(pin->subTextFields().size(), 6);
    EXPECT_FALSE(keyboardShown()) << "the screen does not open the keyboard itself";

    typePin(pin, "12345");
    EXPECT_TRUE(keyboardShown());
    EXPECT_EQ(boxes(pin), "12345");
    // The sixth digit sets the text and hides the keyboard.
    typeDigits("6");
    EXPECT_EQ(pin->text(), QString("123456"));
    EXPECT_EQ(boxes(pin), "123456");
    EXPECT_FALSE(keyboardShown());
    look("six digits");

    // A seventh digit is refused: what is sent is what the boxes show.
    typePin(pin, "7");
    // A seventh digit is dropped; deleting one and typing 9 gives "123459".
    EXPECT_EQ(pin->text(), QString("123456"));
    deleteDigit();
    EXPECT_EQ(boxes(pin), "12345");
    typeDigits("9");
    EXPECT_EQ(pin->text(), QString("123459"));
    EXPECT_FALSE(keyboardShown());

    pin->clearText();
    EXPECT_FALSE(pin->text().has_value());
    EXPECT_EQ(boxes(pin), "");
}

TEST_F(PaymentPasswordTest, ARefusedCheckClearsTheBoxesAfterItsToast)
{
    answer("v3/my_purse/check_pay_password", "false", "支付密码错误");
    auto screen = push<changePassDetial>();
    typePin(screen->pinView(), "111111");
    ASSERT_TRUE(tapButton("下一步"));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"支付密码错误"}; }));
    EXPECT_EQ(server().lastRequest(path("v3/my_purse/check_pay_password"))->queryValue("pay_password"), "111111");
    // The refusal toast lasts two seconds: the boxes keep their digits at 1.9 s and are empty by
    // 2.1 s.
    scheduler().advance(1.9);
    EXPECT_EQ(boxes(screen->pinView()), "111111");
    scheduler().advance(0.2);
    drain();
    EXPECT_EQ(boxes(screen->pinView()), "");
    // A refused check leaves the user on the same screen.
    EXPECT_EQ(nav->topViewController(), screen);
}

TEST_F(PaymentPasswordTest, AnAcceptedCheckPushesOneChangeScreenWithThePasswordSent)
{
    const QString check = "v3/my_purse/check_pay_password";
    answer(check, "true", "验证成功");
    auto screen = push<changePassDetial>();
    typePin(screen->pinView(), "123456");
    // A second tap while the check is out sends nothing.
    holdAnswers(check);
    ASSERT_TRUE(tapButton("下一步"));
    ASSERT_TRUE(waitUntilHeld(check));
    ASSERT_TRUE(tapButton("下一步"));
    drain();
    EXPECT_EQ(started(check), 1);
    releaseAnswers(check);
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"验证成功"}; }));
    // Typed over while the toast runs: the next screen still gets what was checked.
    ASSERT_TRUE(tapButton("下一步"));
    screen->pinView()->clearText();
    letToastsEnd(1.0);
    ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<sureChangePassword>(nav->topViewController()) != nullptr; }));
    EXPECT_EQ(started(check), 1) << "nor while its toast runs";
    // Five: the root, the two placeholders, the check screen and the change screen.
    EXPECT_EQ(nav->viewControllers().size(), 5u);
    auto change = std::dynamic_pointer_cast<sureChangePassword>(nav->topViewController());
    EXPECT_EQ(change->old_pay_password(), "123456");
}

TEST_F(PaymentPasswordTest, NothingTypedChecksWithoutAPassword)
{
    answer("v3/my_purse/check_pay_password", "false", "请输入支付密码");
    auto screen = push<changePassDetial>();
    ASSERT_TRUE(tapButton("下一步"));
    ASSERT_TRUE(waitFor([&] { return requests("v3/my_purse/check_pay_password") == 1; }));
    const FakeRequest request = *server().lastRequest(path("v3/my_purse/check_pay_password"));
    // An empty field sends the check without any `pay_password` and leaves the refusal to the
    // server.
    EXPECT_FALSE(request.hasQuery("pay_password"));
    EXPECT_EQ(request.queryValue("token"), "tok-123");
}

TEST_F(PaymentPasswordTest, AChangeGoesBackToTheRootARefusalKeepsTheNewPassword)
{
    auto screen = push<sureChangePassword>();
    screen->setOld_pay_password("123456");
    EXPECT_EQ(driver().navigationBarTitle(), "修改支付密码");
    EXPECT_TRUE(driver().findByText("请输入新密码"));
    look("loaded");
    answer("v3/my_purse/change_pay_password", "false", "支付密码须为6位数字");
    typePin(screen->pinView(), "654321");
    ASSERT_TRUE(tapButton("确认修改"));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"支付密码须为6位数字"}; }));
    // A refused change keeps the new password in the boxes for another try.
    letToastsEnd(2.0);
    EXPECT_EQ(boxes(screen->pinView()), "654321");
    EXPECT_EQ(nav->topViewController(), screen);

    answer("v3/my_purse/change_pay_password", "true", "修改成功");
    ASSERT_TRUE(tapButton("确认修改"));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"修改成功"}; }));
    const FakeRequest request = *server().lastRequest(path("v3/my_purse/change_pay_password"));
    EXPECT_EQ(request.queryValue("old_pay_password"), "123456");
    EXPECT_EQ(request.queryValue("new_pay_password"), "654321");
    // After a successful change the screen is still on top at 0.9 s and returns to the root once
    // the toast ends.
    scheduler().advance(0.9);
    EXPECT_EQ(nav->topViewController(), screen);
    letToastsEnd(0.2);
    ASSERT_TRUE(waitFor([&] { return nav->viewControllers().size() == 1; }));
}

TEST_F(PaymentPasswordTest, ForgottenPasswordNeedsAPhoneAndACodeBeforeAnythingGoes)
{
    auto screen = push<forgetPassword>();
    EXPECT_EQ(driver().navigationBarTitle(), "忘记支付密码");
    // The code button's title and border in the light grey of every screen.
    EXPECT_EQ(screen->identifybut()->titleColor(), QColor(0xc7, 0xc7, 0xc7));
    EXPECT_EQ(screen->identifybut()->borderColor(), QColor(0xc7, 0xc7, 0xc7));
    look("loaded");
    // Both checks happen locally, phone first and then code, and no request starts.
    ASSERT_TRUE(driver().tapText("获取验证码"));
    EXPECT_EQ(driver().toastTexts(), QStringList{"输入手机号"});
    letToastsEnd();
    ASSERT_TRUE(tapButton("下一步"));
    EXPECT_EQ(driver().toastTexts(), QStringList{"输入手机号"});
    letToastsEnd();
    screen->phone()->setText("13800000000");
    ASSERT_TRUE(tapButton("下一步"));
    EXPECT_EQ(driver().toastTexts(), QStringList{"输入验证码"});
    letToastsEnd();
    EXPECT_EQ(requestLog().started(), 0);

    screen->identifyCode()->setText("1234");
    ASSERT_TRUE(tapButton("下一步"));
    // With both fields filled, the next screen receives the phone and the code as typed.
    ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<forgetPasswordNext>(nav->topViewController()) != nullptr; }));
    auto next = std::dynamic_pointer_cast<forgetPasswordNext>(nav->topViewController());
    EXPECT_EQ(next->phone(), "13800000000");
    EXPECT_EQ(next->code(), "1234");
}

TEST_F(PaymentPasswordTest, TheCodeButtonCountsDownAfterATrueAnswerAndRestartsOnAnother)
{
    auto screen = push<forgetPassword>();
    screen->phone()->setText("138");
    answer("v3/my_purse/send_forget_pay_password_msg", "false", "手机号与账号不符");
    ASSERT_TRUE(driver().tapText("获取验证码"));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"手机号与账号不符"}; }));
    // A false answer does not start the countdown.
    EXPECT_FALSE(screen->countdown()->isCounting());
    letToastsEnd();

    answer("v3/my_purse/send_forget_pay_password_msg", "true", "验证码已发送");
    ASSERT_TRUE(driver().tapText("获取验证码"));
    ASSERT_TRUE(waitFor([&] { return screen->countdown()->isCounting(); }));
    EXPECT_EQ(server().lastRequest(path("v3/my_purse/send_forget_pay_password_msg"))->queryValue("phone"), "138");
    scheduler().advance(1.0);
    // The countdown starts at 60: "59" after one second, "1" after 59 and the original title back
    // at 60.
    EXPECT_EQ(screen->identifybut()->title(), "59");
    look("counting");
    // Taps go through the counting button and send nothing.
    driver().tap(screen->identifybut());
    // Two requests, one per answer, so the tap during the count added none.
    EXPECT_EQ(requestLog().started(path("v3/my_purse/send_forget_pay_password_msg")), 2);
    scheduler().advance(58.0);
    EXPECT_EQ(screen->identifybut()->title(), "1");
    scheduler().advance(1.0);
    EXPECT_EQ(screen->identifybut()->title(), "获取验证码");
    EXPECT_FALSE(screen->countdown()->isCounting());
}

TEST_F(PaymentPasswordTest, AResetAnsweredWithAnOverSessionGoesToSignInAndNothingElse)
{
    // `is_login` 0 sends the user to sign-in without a toast, even with status true; the request
    // still carried the phone, code and new password.
    answer("v3/my_purse/forget_pay_password", "true", "支付密码已重置", 0);
    auto screen = push<forgetPasswordNext>();
    screen->setPhone("13800000000");
    screen->setCode("1234");
    typePin(screen->pinView(), "222222");
    ASSERT_TRUE(tapButton("确认修改"));
    ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<NavigationController>(window().rootViewController()) != nav; }));
    drain();
    EXPECT_TRUE(driver().toastTexts().isEmpty());
    auto root = std::dynamic_pointer_cast<NavigationController>(window().rootViewController());
    ASSERT_TRUE(root);
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(root->topViewController()));
    const FakeRequest request = *server().lastRequest(path("v3/my_purse/forget_pay_password"));
    EXPECT_EQ(request.queryValue("phone"), "13800000000");
    EXPECT_EQ(request.queryValue("code"), "1234");
    EXPECT_EQ(request.queryValue("pay_password"), "222222");
}

TEST_F(PaymentPasswordTest, AResetGoesBackToTheRootAfterItsToast)
{
    answer("v3/my_purse/forget_pay_password", "true", "支付密码已重置");
    auto screen = push<forgetPasswordNext>();
    typePin(screen->pinView(), "222222");
    look("typed");
    ASSERT_TRUE(tapButton("确认修改"));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"支付密码已重置"}; }));
    look("toast");
    // A successful reset stays on the screen through its two-second toast, then returns to the
    // root.
    scheduler().advance(1.9);
    EXPECT_EQ(nav->topViewController(), screen);
    letToastsEnd(0.2);
    ASSERT_TRUE(waitFor([&] { return nav->viewControllers().size() == 1; }));
}
