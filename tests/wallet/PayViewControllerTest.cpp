/*
 * Exercises the payment screen: loading and showing the balance, choosing one of three payment
 * rows, and paying from the balance through a six-digit password popup. Each test first programs
 * fake server answers, then pushes the screen through the fixture and drives it with taps and
 * typed digits. It then checks the toasts, the requests started and answered, and the navigation
 * stack. Time only moves when the test advances the scheduler, so toast lifetimes and delayed pops
 * are checked in steps, with `drain()` running the work that falls due. The helper class reads the
 * rows' check marks, opens the popup and times one-second toasts.
 */
#include "WalletScreenTest.h"
#include "support/LogCapture.h"

#include "platform/ui/TabBarController.h"
#include "wallet/PayTableViewCell.h"

#include <QLoggingCategory>

namespace {

// The exact toast texts expected for a zero amount, for a balance too small to pay, and for a
// request that fails or cannot be read; tests compare them as whole lists.
const QString kZeroAmount = "金额不能为0元";
const QString kInsufficient = "您的余额不足请充值";
const QString kNetworkFailure = "网络请求超时";

class PayViewControllerTest : public WalletScreenTest {
protected:
    // The check marks of the three rows, "1" where a row shows it.
    static QString checks(PayViewController& screen)
    {
        QString marks;
        // Assumes section 0 holds exactly three method rows, so the result is a three-character
        // string such as "001".
        for (int row = 0; row < 3; ++row) {
            auto* cell = dynamic_cast<PayTableViewCell*>(screen.tableview()->cellForRowAtIndexPath({0, row}));
            // Returning a string no test expects makes the caller's comparison fail, instead of
            // dereferencing a missing cell.
            if (!cell)
                return "no cell";
            // A row counts as checked only by its image; the EXPECT also fails for any row whose
            // SelectType disagrees with that image.
            const bool shown = cell->btnimge()->imageName() == "circle_check";
            EXPECT_EQ(cell->SelectType(), shown ? 1 : 0) << "row " << row;
            marks += shown ? '1' : '0';
        }
        return marks;
    }

    // Opens the balance popup of the screen on top.
    CustomKey* openPopup(PayViewController& screen)
    {
        // Draining after the tap lets the popup be built before it is read; the screen's `text()`
        // is treated as its newest popup and is null if none opened.
        EXPECT_TRUE(tapPay());
        drain();
        return screen.text();
    }

    void expectOneSecondToast(const QString& text)
    {
        EXPECT_EQ(driver().toastTexts(), QStringList{text});
        // Checking at 0.9 s and again at 1.1 s brackets the one-second lifetime, so a toast that
        // ends too early or lingers too long both fail.
        scheduler().advance(0.9);
        drain();
        EXPECT_EQ(driver().toastTexts(), QStringList{text}) << "still there just before its second is out";
        scheduler().advance(0.2);
        drain();
        EXPECT_TRUE(driver().toastTexts().isEmpty());
    }
};

}  // namespace

// ---- Opening and the balance

TEST_F(PayViewControllerTest, OpensWithTheBalanceChosenAndShowsTheBalanceToTheCent)
{
    // Each balance, whether a number or text, must be shown with two decimals, e.g. "235.5"
    // becomes ¥235.50 and 0 becomes ¥0.00.
    struct Case {
        const char* name;
        QJsonValue balance;
        QString shown;
    };
    const Case cases[] = {
        {"number", 35.5, "余额: ¥35.50"},
        {"numeric text", "235.5", "余额: ¥235.50"},
        {"zero", 0, "余额: ¥0.00"},
        {"whole text", "100", "余额: ¥100.00"},
        {"large number", 123456789.25, "余额: ¥123456789.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that `lastRequest` below can only be this case's balance request.
        server().clearRequests();
        answerBalance(c.balance);
        auto screen = pushPayScreen("120.0");
        EXPECT_EQ(driver().navigationBarTitle(), "支付");
        EXPECT_TRUE(driver().findByText("¥120.0"));
        EXPECT_TRUE(driver().findByText("订单金额"));
        EXPECT_TRUE(driver().findByText("预付工资根据实际情况多退少补"));
        EXPECT_EQ(screen->currentSelectIndex(), PayViewController::Balance);
        // "001" means only the third row, the balance row, starts checked.
        EXPECT_EQ(checks(*screen), "001");
        ASSERT_TRUE(screen->YE());
        EXPECT_EQ(screen->YE()->text(), c.shown);
        // `right() + 1` is the exclusive right edge, so the label must end at x = 325, 50 points
        // short of the 375-point width.
        EXPECT_EQ(screen->YE()->geometry().right() + 1, 375 - 50) << "beside the check mark";
        look(QString::fromUtf8(c.name));

        // Dereferenced unchecked: pushing the screen must already have sent the balance request.
        const FakeRequest request = *server().lastRequest(path("v3/vkt/api/user"));
        EXPECT_TRUE(request.signatureValid);
        EXPECT_EQ(request.queryValue("token"), "tok-123");
        // Pops back to the root so the next case pushes and loads a fresh screen.
        nav->popToRootViewController(false);
        drain();
    }
}

TEST_F(PayViewControllerTest, EveryMethodRowShowsItsBottomLine)
{
    answerBalance("35.5");
    auto screen = pushPayScreen("120.0");
    drain();
    // One grab after layout; every pixel below is read from this single image.
    const QImage shot = window().grab().toImage();
    // The rows' last half point (59.5 of 60), across the whole width.
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        TableViewCell* cell = screen->tableview()->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell);
        // y = 59 is the last pixel row of a 60-point row; it is sampled at both ends and near the
        // left to show the grey line spans the full width.
        for (int x : {0, 10, 374})
            EXPECT_EQ(shot.pixelColor(cell->mapTo(&window(), QPoint(x, 59))), QColor(0xd9, 0xd9, 0xd9));
        // The row just above stays white, so the line is one pixel thick.
        EXPECT_EQ(shot.pixelColor(cell->mapTo(&window(), QPoint(10, 58))), QColor(Qt::white));
    }
}

TEST_F(PayViewControllerTest, TheBalanceIsLoadedAgainEachTimeTheScreenAppears)
{
    answerBalance(10);
    auto screen = pushPayScreen("5");
    EXPECT_EQ(screen->YE()->text(), "余额: ¥10.00");

    // A different balance before the screen reappears makes the second load visible as ¥3.25.
    answerBalance(3.25);
    auto other = std::make_shared<BaseviewController>();
    nav->pushViewController(other, false);
    drain();
    // Popping the covering screen makes the pay screen appear again; the reload is asynchronous,
    // hence `waitFor`, and each appearance adds one request, giving 2.
    nav->popViewController(false);
    ASSERT_TRUE(waitFor([&] { return screen->YE()->text() == "余额: ¥3.25"; }));
    EXPECT_EQ(started("v3/vkt/api/user"), 2);
}

TEST_F(PayViewControllerTest, TappingAMethodMovesTheCheckMark)
{
    answerBalance(50);
    auto screen = pushPayScreen("20");

    ASSERT_TRUE(chooseMethod("支付宝支付"));
    EXPECT_EQ(screen->currentSelectIndex(), PayViewController::Alipay);
    EXPECT_EQ(checks(*screen), "100");
    // The tapped row is deselected straight away, so only the check mark shows the choice.
    EXPECT_FALSE(screen->tableview()->indexPathForSelectedRow()) << "the tapped row is unselected at once";

    // Tapping the already checked row leaves the marks as they are.
    ASSERT_TRUE(chooseMethod("支付宝支付"));
    EXPECT_EQ(checks(*screen), "100");

    ASSERT_TRUE(chooseMethod("微信支付"));
    EXPECT_EQ(screen->currentSelectIndex(), PayViewController::WeChatPay);
    EXPECT_EQ(checks(*screen), "010");
    // The single request is the balance load made when the screen was pushed.
    EXPECT_EQ(requestLog().started(), 1) << "choosing sends nothing";
}

TEST_F(PayViewControllerTest, WithoutAUsableBalanceTheRowStaysEmptyAndEveryAmountIsRefused)
{
    struct Case {
        const char* name;
        FakeResponse answer;
        QStringList toasts;
    };
    // Transport failures and unreadable answers show the network toast; a refusal, or an answer
    // whose balance is missing or not a number, shows nothing.
    const Case cases[] = {
        {"connection dropped", FakeResponse::dropped(), {kNetworkFailure}},
        {"malformed answer", FakeResponse::malformed(), {kNetworkFailure}},
        {"refused", FakeResponse::json({{"status", "false"}, {"is_login", 1}, {"msg", "no"}}), {}},
        {"balance not a number", FakeResponse::json({{"status", "true"}, {"is_login", 1},
                                                     {"data", QJsonObject{{"balance", "abc"}}}}), {}},
        {"no balance", FakeResponse::json({{"status", "true"}, {"is_login", 1}, {"data", QJsonObject{}}}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().answer(path("v3/vkt/api/user"), c.answer);
        // Snapshot of answers handled so far, so the wait below is for this case's answer only.
        const int answered = handled("v3/vkt/api/user");
        auto screen = pushPayScreen("0.5", "42", "b-42", false);
        // Only once the answer has been dealt with does "nothing changed" mean anything.
        ASSERT_TRUE(waitFor([&] { return handled("v3/vkt/api/user") > answered; }));
        drain();
        EXPECT_EQ(driver().toastTexts(), c.toasts);
        look(QString::fromUtf8(c.name));
        EXPECT_EQ(screen->YE()->text(), "");
        // An empty `yemonge` means no balance was stored.
        EXPECT_FALSE(screen->yemonge());
        if (!c.toasts.isEmpty()) {
            // The network toast must still be up at 1.9 s and gone by 2.1 s.
            scheduler().advance(1.9);
            drain();
            EXPECT_EQ(driver().toastTexts(), c.toasts) << "the failure toast stands for two seconds";
            letToastsEnd(0.2);
        }

        // With no balance known, even half a yuan is more than there is.
        CustomKey* popup = openPopup(*screen);
        ASSERT_TRUE(popup);
        // With no stored balance, the check refuses any positive amount locally, so the popup
        // shows the insufficient toast and no payment request starts.
        typeDigits("123456");
        EXPECT_EQ(driver().toastTexts(), QStringList{kInsufficient});
        EXPECT_EQ(started("v3/vkt/api/balance_pay"), 0);
        letToastsEnd();
        nav->popToRootViewController(false);
        drain();
    }
}

TEST_F(PayViewControllerTest, AnExpiredSessionOnTheBalanceRequestReturnsToSignIn)
{
    struct Case {
        const char* name;
        QJsonObject answer;
        bool expired;
    };
    // Only `is_login` 1 counts as signed in; 0, the text "0" or no field at all each send the user
    // to sign-in, even alongside status true and a balance.
    const Case cases[] = {
        {"is_login 0", {{"status", "true"}, {"is_login", 0}, {"data", QJsonObject{{"balance", 5}}}}, true},
        {"is_login \"0\"", {{"status", "false"}, {"is_login", "0"}}, true},
        {"is_login missing", {{"status", "true"}, {"data", QJsonObject{{"balance", 5}}}}, true},
        {"is_login 1", {{"status", "true"}, {"is_login", 1}, {"data", QJsonObject{{"balance", 5}}}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh stack for each case, because an expired case replaces the window's root.
        nav = std::make_shared<NavigationController>(home = std::make_shared<BaseviewController>());
        window().setRootViewController(nav);
        server().answerJson(path("v3/vkt/api/user"), c.answer);
        auto screen = pushPayScreen("1", "42", "b-42", false);
        drain();
        ASSERT_TRUE(waitFor([&] {
            auto root = std::dynamic_pointer_cast<NavigationController>(window().rootViewController());
            // Sign-in is recognised as a new root stack, different from the test's own, that holds
            // just the login screen.
            const bool signIn = root && root != nav && root->viewControllers().size() == 1
                             && std::dynamic_pointer_cast<LoginViewController>(root->viewControllers().front());
            // A signed-in case instead waits until the balance has been stored.
            return c.expired ? signIn : screen->yemonge().has_value();
        }));
        EXPECT_TRUE(driver().toastTexts().isEmpty()) << "no message";
        EXPECT_EQ(environment().defaults->string("KTOKEN"), "tok-123") << "the token stays";
        if (!c.expired) {
            EXPECT_EQ(window().rootViewController(), nav);
        }
    }
}

// ---- "立即支付"

TEST_F(PayViewControllerTest, AZeroAmountStartsNothingWhateverTheMethod)
{
    answerAlipayTrade();
    answerWeChatOrder();
    // Four spellings of zero, each with all three methods: the zero check must come before any
    // method-specific branch.
    for (const QString money : {"0", "0.0", "0.00", "00"}) {
        for (const QString method : {"支付宝支付", "微信支付", "余额支付"}) {
            SCOPED_TRACE((money + " " + method).toStdString());
            // Answered again each time because every push loads the balance anew.
            answerBalance(100);
            auto screen = pushPayScreen(money);
            ASSERT_TRUE(chooseMethod(method));
            ASSERT_TRUE(tapPay());
            drain();
            EXPECT_FALSE(screen->BG()) << "no popup";
            look("zero amount");
            expectOneSecondToast(kZeroAmount);
            // Summed over all three payment endpoints, so no method may start a request.
            EXPECT_EQ(started("v3/vkt/alipay") + started("v3/vkt/wx_pay") + started("v3/vkt/api/balance_pay"), 0);
            nav->popToRootViewController(false);
            drain();
        }
    }
    // A cent is not nothing.
    answerBalance(100);
    // One cent passes the zero check and opens the popup without a toast.
    auto screen = pushPayScreen("0.01");
    EXPECT_TRUE(openPopup(*screen));
    EXPECT_TRUE(driver().toastTexts().isEmpty());
}

// ---- Paying from the balance

TEST_F(PayViewControllerTest, SixDigitsPayFromTheBalanceAndASuccessReturnsToTheRoot)
{
    answerBalance("200.00");
    answerBalancePay("true", "支付成功");
    auto screen = pushPayScreen("120.0", "42", "b-77");
    CustomKey* popup = openPopup(*screen);
    ASSERT_TRUE(popup);
    EXPECT_TRUE(driver().findByText("请输入支付密码"));
    EXPECT_TRUE(driver().findByText("默认支付密码为手机号后六位"));

    look("popup");

    // Five digits send nothing; the sixth sends all six joined, "13579" + "2" = "135792".
    typeDigits("13579");
    drain();
    EXPECT_EQ(started("v3/vkt/api/balance_pay"), 0) << "five digits send nothing";
    typeDigits("2");
    EXPECT_EQ(started("v3/vkt/api/balance_pay"), 1) << "the sixth digit pays";
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"支付成功"}; }));
    look("paid");
    const FakeRequest request = *server().lastRequest(path("v3/vkt/api/balance_pay"));
    EXPECT_TRUE(request.signatureValid);
    EXPECT_EQ(request.queryValue("token"), "tok-123");
    // The third argument of `pushPayScreen` becomes `batch_id`; the second is not sent.
    EXPECT_EQ(request.queryValue("batch_id"), "b-77") << "the batch, not the mission";
    EXPECT_EQ(request.queryValue("pay_password"), "135792");

    // While the success shows, the popup pays no more.
    deleteDigit();
    typeDigits("2");
    drain();
    EXPECT_EQ(started("v3/vkt/api/balance_pay"), 1);
    EXPECT_EQ(stackDepth(), 2u) << "the screen stays while the toast shows";

    // One second after the success the screen pops back to the root, leaving a stack depth of 1.
    scheduler().advance(1.0);
    ASSERT_TRUE(waitFor([&] { return stackDepth() == 1; }));
    EXPECT_EQ(started("v3/vkt/api/balance_pay"), 1);
}

TEST_F(PayViewControllerTest, ARefusedPasswordEmptiesTheBoxesAfterTheToastAndTheNextSixDigitsTryAgain)
{
    answerBalance(500);
    answerBalancePay("false", "支付密码错误");
    auto screen = pushPayScreen("120.0");
    CustomKey* popup = openPopup(*screen);
    ASSERT_TRUE(popup);
    typeDigits("111111");
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"支付密码错误"}; }));
    look("refused");
    // Refused digits stay in the boxes while the toast shows and are cleared only when it ends, at
    // about 1.1 s.
    EXPECT_EQ(boxes(popup), "111111");
    scheduler().advance(0.9);
    drain();
    EXPECT_EQ(boxes(popup), "111111") << "emptied when the toast ends, not before";
    letToastsEnd(0.2);
    EXPECT_EQ(boxes(popup), "");
    EXPECT_EQ(popup->text(), "");
    // The popup remains the screen's current one, ready for another try.
    EXPECT_EQ(screen->text(), popup) << "the popup stays open";
    EXPECT_EQ(stackDepth(), 2u);

    answerBalancePay("true", "支付成功");
    // After the clear, the next full six digits send a second request.
    typeDigits("22222");
    drain();
    EXPECT_EQ(started("v3/vkt/api/balance_pay"), 1);
    typeDigits("2");
    EXPECT_EQ(started("v3/vkt/api/balance_pay"), 2);
    // Waits until the server has received the request before reading its password.
    ASSERT_TRUE(waitFor([&] { return requests("v3/vkt/api/balance_pay") == 2; }));
    EXPECT_EQ(server().lastRequest(path("v3/vkt/api/balance_pay"))->queryValue("pay_password"), "222222");
}

TEST_F(PayViewControllerTest, ABalancePaymentThatGetsNoAnswerKeepsThePopupAndItsDigits)
{
    answerBalance(500);
    // A dropped payment shows the network toast but keeps the overlay, the popup and the typed
    // digits.
    server().answer(path("v3/vkt/api/balance_pay"), FakeResponse::dropped());
    auto screen = pushPayScreen("120.0");
    CustomKey* popup = openPopup(*screen);
    typeDigits("111111");
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{kNetworkFailure}; }));
    expectOneSecondToast(kNetworkFailure);
    EXPECT_EQ(boxes(popup), "111111");
    EXPECT_EQ(screen->text(), popup);
    EXPECT_TRUE(screen->BG());

    // Once the failure is known, the same digits may be sent again.
    answerBalancePay("true", "支付成功");
    const int before = requests("v3/vkt/api/balance_pay");
    // Deleting and retyping the last digit brings the count back to six, which resends the same
    // password once the failure is known.
    deleteDigit();
    typeDigits("1");
    ASSERT_TRUE(waitFor([&] { return requests("v3/vkt/api/balance_pay") > before; }));
    EXPECT_EQ(server().lastRequest(path("v3/vkt/api/balance_pay"))->queryValue("pay_password"), "111111");
}

TEST_F(PayViewControllerTest, TheBalanceCheckComparesCents)
{
    struct Case {
        QString money;
        QJsonValue balance;
        bool refused;
    };
    // Amounts and balances are compared in cents: 10.21 against 10.2 is refused, while 10.19,
    // 10.20 and "120.0" against "120.00" pass; 0.1 + 0.2 is not exactly 0.3 as a double, yet must
    // still be allowed.
    const Case cases[] = {
        {"10.8", 10.2, true},
        {"11", 10.9, true},
        {"10.21", "10.2", true},
        {"0.01", 0, true},
        {"10.2", 10.2, false},
        {"10.20", "10.2", false},
        {"120.0", "120.00", false},
        {"10.19", 10.2, false},
        {"0.3", 0.1 + 0.2, false},
    };
    // A refused password for every allowed case keeps the screen in place instead of navigating
    // away.
    answerBalancePay("false", "支付密码错误");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.money.toStdString());
        server().clearRequests();
        const int before = started("v3/vkt/api/balance_pay");
        answerBalance(c.balance);
        auto screen = pushPayScreen(c.money);
        openPopup(*screen);
        typeDigits("123456");
        if (c.refused) {
            EXPECT_EQ(driver().toastTexts(), QStringList{kInsufficient});
            look("insufficient");
            // The insufficient toast removes both the overlay and the popup when it ends.
            letToastsEnd(1.0);
            EXPECT_FALSE(screen->BG()) << "the overlay closes when the toast ends";
            EXPECT_FALSE(driver().findByName("CustomKey"));
            EXPECT_EQ(started("v3/vkt/api/balance_pay"), before);
        } else {
            EXPECT_EQ(started("v3/vkt/api/balance_pay"), before + 1);
            EXPECT_TRUE(waitFor([&] { return requests("v3/vkt/api/balance_pay") == 1; }));
            EXPECT_FALSE(driver().toastTexts().contains(kInsufficient));
        }
        letToastsEnd();
        nav->popToRootViewController(false);
        drain();
    }
}

TEST_F(PayViewControllerTest, SixDigitsTypedWhileAPaymentIsAnsweredSendNothing)
{
    answerBalance(500);
    answerBalancePay("false", "支付密码错误");
    auto screen = pushPayScreen("120.0");
    CustomKey* popup = openPopup(*screen);
    // Held answers leave the request at the server, so the typing below happens while a payment is
    // outstanding.
    holdAnswers("v3/vkt/api/balance_pay");
    typeDigits("111111");
    EXPECT_EQ(started("v3/vkt/api/balance_pay"), 1);
    ASSERT_TRUE(waitUntilHeld("v3/vkt/api/balance_pay"));

    // At the server and not answered: a seventh digit, and back to six.
    typeDigits("2");
    // The popup's text grows past six; deleting back to six must not send again while a payment is
    // outstanding.
    EXPECT_EQ(popup->text(), "1111112") << "the text is not capped";
    deleteDigit();
    EXPECT_EQ(popup->text(), "111111");
    drain();
    EXPECT_EQ(started("v3/vkt/api/balance_pay"), 1);

    // Answered, and its refusal on the screen: six again still sends nothing.
    releaseAnswers("v3/vkt/api/balance_pay");
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"支付密码错误"}; }));
    // While the refusal toast shows, reaching six digits again still sends nothing.
    typeDigits("2");
    deleteDigit();
    drain();
    EXPECT_EQ(started("v3/vkt/api/balance_pay"), 1);
    letToastsEnd();
    // The popup is emptied when the refusal toast ends.
    EXPECT_EQ(popup->text(), "");

    // The refusal is over: the next six digits try again, once.
    typeDigits("33333");
    drain();
    EXPECT_EQ(started("v3/vkt/api/balance_pay"), 1);
    typeDigits("3");
    EXPECT_EQ(started("v3/vkt/api/balance_pay"), 2);
    ASSERT_TRUE(waitFor([&] { return requests("v3/vkt/api/balance_pay") == 2; }));
    EXPECT_EQ(server().lastRequest(path("v3/vkt/api/balance_pay"))->queryValue("pay_password"), "333333");
}

TEST_F(PayViewControllerTest, TwoPaymentScreensWithTwoPopupsEachPayOnlyTheirOwnBatch)
{
    answerBalance(500);
    answerBalancePay("false", "支付密码错误");
    // Two tab stacks, each with its own pay screen and popup; only the popup that has focus may
    // pay.
    auto homeStack = std::make_shared<NavigationController>(std::make_shared<BaseviewController>());
    auto taskStack = std::make_shared<NavigationController>(std::make_shared<BaseviewController>());
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({homeStack, taskStack});
    window().setRootViewController(tabs);
    drain();

    tabs->setSelectedIndex(0);
    auto homeScreen = pushPayScreen("10", "1", "b-home", true, homeStack.get());
    CustomKey* homePopup = openPopup(*homeScreen);
    ASSERT_TRUE(homePopup);
    // The keyboard goes; the popup stays open.
    homePopup->resignFirstResponder();
    drain();

    tabs->setSelectedIndex(1);
    drain();
    auto taskScreen = pushPayScreen("10", "2", "b-task", true, taskStack.get());
    CustomKey* taskPopup = openPopup(*taskScreen);
    ASSERT_TRUE(taskPopup);
    ASSERT_NE(homePopup, taskPopup);

    typeDigits("246810");
    ASSERT_TRUE(waitFor([&] { return requests("v3/vkt/api/balance_pay") == 1; }));
    drain();
    EXPECT_EQ(started("v3/vkt/api/balance_pay"), 1);
    EXPECT_EQ(server().lastRequest(path("v3/vkt/api/balance_pay"))->queryValue("batch_id"), "b-task");
    letToastsEnd();

    tabs->setSelectedIndex(0);
    drain();
    // Tapping the home popup's boxes gives it focus back before typing.
    ASSERT_TRUE(driver().tap(homePopup->begainner()));
    typeDigits("135791");
    ASSERT_TRUE(waitFor([&] { return requests("v3/vkt/api/balance_pay") == 2; }));
    drain();
    EXPECT_EQ(started("v3/vkt/api/balance_pay"), 2);
    EXPECT_EQ(server().lastRequest(path("v3/vkt/api/balance_pay"))->queryValue("batch_id"), "b-home");
}

TEST_F(PayViewControllerTest, TheOverlayClosesOnATapButTheCloseButtonHidesOnlyThePopup)
{
    answerBalance(500);
    auto screen = pushPayScreen("120.0");

    // The close button leaves the grey overlay; a tap on it then closes it.
    CustomKey* popup = openPopup(*screen);
    // The close button hides only the popup; a tap on the overlay at (20, 600) then removes the
    // overlay.
    ASSERT_TRUE(driver().tap(driver().findByName("CustomKeyClose")));
    drain();
    EXPECT_FALSE(driver().findByText("请输入支付密码"));
    ASSERT_TRUE(screen->BG());
    EXPECT_TRUE(screen->BG()->isVisible());
    driver().tapAt({20, 600});
    drain();
    EXPECT_FALSE(screen->BG());

    // A tap on the popup's title closes the overlay with it; a tap on the boxes does not.
    popup = openPopup(*screen);
    ASSERT_TRUE(popup);
    ASSERT_TRUE(driver().tap(popup->begainner()));
    drain();
    EXPECT_TRUE(screen->BG());
    EXPECT_TRUE(popup->mainInputField()->hasFocus());
    // A tap on the title closes the overlay and popup together, yet leaves the screen on the
    // stack.
    ASSERT_TRUE(driver().tapText("请输入支付密码"));
    drain();
    EXPECT_FALSE(screen->BG());
    EXPECT_FALSE(driver().findByName("CustomKey"));
    EXPECT_EQ(stackDepth(), 2u);

    // Each "立即支付" opens a popup over the last; only the newest one pays.
    answerBalancePay("false", "支付密码错误");
    // Two calls stack two popups, and the screen's `text()` then points at the second.
    screen->TJ();
    CustomKey* first = screen->text();
    screen->TJ();
    drain();
    CustomKey* second = screen->text();
    ASSERT_TRUE(first && second);
    ASSERT_NE(first, second);
    EXPECT_EQ(screen->text(), second);
    // A six-digit notification sent by the older popup is ignored; only the newest popup's digits
    // pay.
    env::notifications().post(CustomKey::kNotification, "123456", first);
    drain();
    EXPECT_EQ(started("v3/vkt/api/balance_pay"), 0);
    typeDigits("123456");
    ASSERT_TRUE(waitFor([&] { return requests("v3/vkt/api/balance_pay") == 1; }));
}

TEST_F(PayViewControllerTest, ThePaymentPasswordNeverReachesTheLog)
{
    // Captures log output for the whole test, so every path below is covered.
    LogCapture log;

    answerBalance(500);
    auto screen = pushPayScreen("120.0");
    openPopup(*screen);
    // A dropped payment and then a refusal, so the password must appear in the log on neither
    // failure path.
    server().answer(path("v3/vkt/api/balance_pay"), FakeResponse::dropped());
    typeDigits("864209");
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts().contains(kNetworkFailure); }));
    letToastsEnd();
    answerBalancePay("false", "支付密码错误");
    deleteDigit();
    typeDigits("9");
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts().contains("支付密码错误"); }));
    letToastsEnd();

    EXPECT_FALSE(log.all().contains("864209"));
}
