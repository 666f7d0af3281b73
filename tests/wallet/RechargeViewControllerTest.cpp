/*
 * Checks the recharge screen pushed over a wallet screen: its title, labels, six preset amount
 * buttons and two method rows with WeChat first. It checks that a preset fills the amount and is
 * the only one highlighted, that zero or blank amounts raise only a timed toast and start no
 * request or order, and that Return closes the decimal pad. Every test starts from the screen
 * SetUp pushes, and reads the screen's own widgets as well as texts found in the window.
 */
#include "WalletScreenTest.h"

#include "platform/ui/Keyboard.h"

#include <QTest>

namespace {

// The recharge screen pushed from a wallet screen, which a success returns to.
class RechargeViewControllerTest : public WalletScreenTest {
protected:
    void SetUp() override
    {
        WalletScreenTest::SetUp();
        // pushRechargeScreen fills `wallet` through its reference parameter, so the wallet screen
        // under the recharge screen is kept for the fixture.
        screen = pushRechargeScreen(wallet);
    }

    void TearDown() override
    {
        // The test's screens are released before the base class tears down its window and stack.
        screen.reset();
        wallet.reset();
        WalletScreenTest::TearDown();
    }

    // Types the amount on the decimal pad.
    void typeAmount(const QString& amount)
    {
        // The field is tapped first so that the decimal pad is shown before its keys are tapped.
        ASSERT_TRUE(driver().tap(screen->tf()));
        typeDigits(amount);
    }

    std::shared_ptr<BaseviewController> wallet;
    std::shared_ptr<RechargeViewController> screen;
};

}  // namespace

TEST_F(RechargeViewControllerTest, ShowsSixPresetsAndTheMethodsWeChatFirst)
{
    EXPECT_EQ(driver().navigationBarTitle(), "充值");
    EXPECT_TRUE(driver().findByText("充值金额:"));
    EXPECT_TRUE(driver().findByText("选择充值金额"));
    QStringList titles;
    for (Button* button : screen->btnArray())
        titles << button->title();
    EXPECT_EQ(titles, QStringList({"50", "100", "150", "200", "300", "500"}));
    // The fifth button, titled "300", carries tag 104.
    EXPECT_EQ(screen->btnArray()[4]->tag(), 104);

    TableView* table = screen->tableview();
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    QStringList rows;
    for (int row = 0; row < 2; ++row) {
        TableViewCell* cell = table->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell);
        rows << cell->textLabel()->text();
        // Each method row is 50 points high.
        EXPECT_EQ(table->rectForRowAtIndexPath({0, row}).height(), 50);
    }
    EXPECT_EQ(rows, QStringList({"微信支付", "支付宝支付"}));
    // The rows start right under the presets.
    QWidget* first = driver().findByText("微信支付");
    ASSERT_TRUE(first);
    // The first row's top, in window coordinates, must lie between 280 and 330.
    EXPECT_NEAR(first->mapTo(&window(), QPoint(0, 0)).y(), 305, 25);
    // Drain first, so that any request queued on opening would already count as started.
    drain();
    EXPECT_EQ(requestLog().started(), 0) << "the screen loads nothing";
    look("opened");
}

TEST_F(RechargeViewControllerTest, APresetFillsTheAmountAndStandsOutAlone)
{
    const auto presets = screen->btnArray();
    ASSERT_TRUE(driver().tap(presets[1]));
    EXPECT_EQ(screen->tf()->text(), "100");
    ASSERT_TRUE(driver().tap(presets[5]));
    EXPECT_EQ(screen->tf()->text(), "500");
    // After "100" and then "500", only index 5 has the chosen color, so the earlier choice went
    // back to the plain one.
    for (int i = 0; i < presets.size(); ++i) {
        EXPECT_EQ(presets[i]->backgroundColor(),
                  i == 5 ? RechargeViewController::kChosenPresetColor : RechargeViewController::kPresetColor)
            << "preset " << i;
    }

    // Typing afterwards keeps the highlight.
    typeAmount("5");
    // Typed digits are appended to the preset's text: "500" plus "5" gives "5005".
    EXPECT_EQ(screen->tf()->text(), "5005");
    EXPECT_EQ(presets[5]->backgroundColor(), RechargeViewController::kChosenPresetColor);
    look("preset and typing");
}

TEST_F(RechargeViewControllerTest, TheAmountIsCheckedBeforeAnyOrder)
{
    struct Case {
        QString amount;
        QString toast;
        double seconds;
    };
    // Zero amounts keep their toast for about one second, blank or whitespace-only amounts for
    // about two.
    const Case cases[] = {
        {"0", "金额不能为0元", 1.0},
        {"0.0", "金额不能为0元", 1.0},
        {"0.00", "金额不能为0元", 1.0},
        {"", "请输入金额", 2.0},
        {"  ", "请输入金额", 2.0},
        {"\t \t", "请输入金额", 2.0},
    };
    for (const auto& c : cases) {
        for (const QString method : {"微信支付", "支付宝支付"}) {
            SCOPED_TRACE(("\"" + c.amount + "\" " + method).toStdString());
            // The text is set directly, not typed, so that spaces and tabs can be entered.
            screen->tf()->setText(c.amount);
            ASSERT_TRUE(driver().tapText(method));
            drain();
            EXPECT_EQ(driver().toastTexts(), QStringList{c.toast});
            look(c.seconds > 1.0 ? "no amount" : "zero amount");
            // At 0.1 seconds before the expected end the toast still stands; letToastsEnd then
            // advances 0.2 more. For a zero amount the toast is seen at 0.9 seconds and is gone by
            // 1.1.
            scheduler().advance(c.seconds - 0.1);
            drain();
            EXPECT_EQ(driver().toastTexts(), QStringList{c.toast});
            letToastsEnd(0.2);
            EXPECT_TRUE(driver().toastTexts().isEmpty());
        }
    }
    EXPECT_EQ(requestLog().started(), 0);
    EXPECT_TRUE(alipay->orders.isEmpty());
}

TEST_F(RechargeViewControllerTest, TheDoneKeyClosesTheKeyboard)
{
    ASSERT_TRUE(driver().tap(screen->tf()));
    ASSERT_TRUE(window().keyboard()->isShown());
    // The decimal pad has no return key, so Return is sent to the focused field as a key event.
    EXPECT_FALSE(driver().findByName("keyboardReturn")) << "the decimal pad has no return key";
    screen->tf()->setFocus();
    QTest::keyClick(screen->tf(), Qt::Key_Return);
    drain();
    EXPECT_FALSE(window().keyboard()->isShown());
}
