/*
 * Tests the wallet screen MoneyViewController against a fake server. That server answers the
 * ledger path with generated rows and the user path with a balance. It also tests the pure
 * WithdrawalChecks rules and the getMoney withdrawal screen. In the fixture, open pushes the
 * wallet and waits until both the list and the balance have arrived and the refresh header has
 * stopped. holdLedger and releaseLedger keep ledger answers at the server, so tests can place taps
 * and pulls while a page is still out. ledgerRequests reads back the type and page query values,
 * so tests can assert which list and page were asked for.
 */
#include "WalletScreenTest.h"

#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Button.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableViewCell.h"
#include "wallet/MOneyTableViewCell.h"
#include "wallet/MoneySZViewController.h"
#include "wallet/MoneyViewController.h"
#include "wallet/WithdrawalChecks.h"
#include "wallet/changePassDetial.h"
#include "wallet/forgetPassword.h"
#include "wallet/getMoney.h"
#include "support/HeldWorkers.h"
#include "support/ScreenEnding.h"

#include <QJsonArray>

namespace {

// Rows are titled by prefix and index: ledgerRows("支出", 3) gives mission_describe "支出 0", "支出 1"
// and "支出 2". The prefix lets checks tell which list an answer came from.
QJsonArray ledgerRows(const QString& prefix, int count)
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(QJsonObject{{"text", "收入"},
                                {"mission_describe", QString("%1 %2").arg(prefix).arg(i)},
                                {"handle_time", "2026-12-01 10:00"},
                                {"handle_money", "+12.00"}});
    return rows;
}

// Only a non-"true" status carries a message, so the success case has an empty msg.
FakeResponse ledger(const QString& prefix, int count, const QString& status = "true")
{
    return FakeResponse::json({{"status", status}, {"msg", status == "true" ? "" : "没有更多了"}, {"is_login", 1},
                               {"data", ledgerRows(prefix, count)}});
}

// The wallet pushed from a plain root, as the enterprise centre pushes it.
class MoneyViewControllerTest : public WalletScreenTest {
protected:
    void SetUp() override
    {
        WalletScreenTest::SetUp();
        answerBalance("1234.5");
        // Default answer for every ledger request: ten income rows.
        server().answer(path(kLedger), ledger("收入", 10));
    }

    void TearDown() override
    {
        // The fixture's own reference is dropped before the base fixture tears down.
        wallet.reset();
        WalletScreenTest::TearDown();
    }

    void open()
    {
        wallet = std::make_shared<MoneyViewController>();
        wallet->setTitle("我的钱包");
        nav->pushViewController(wallet, true);
        // Two separate waits: the first waits for data, the second for the refresh header to stop.
        // Together they mean each test starts with no ledger request in flight.
        ASSERT_TRUE(waitFor([&] { return !wallet->datasource().isEmpty() && !wallet->money().isEmpty(); }));
        ASSERT_TRUE(waitFor([&] { return !RefreshHeader::of(wallet->tableview())->isRefreshing(); }));
    }

    // The ledger requests as the server saw them: (type, page).
    QList<QPair<QString, QString>> ledgerRequests()
    {
        QList<QPair<QString, QString>> seen;
        // Requests come back in the order the server recorded them, so tests can compare whole
        // sequences of pages.
        for (const FakeRequest& request : server().requests(path(kLedger)))
            seen.append({request.queryValue("type"), request.queryValue("page")});
        return seen;
    }

    // The titles of the rows on screen, top first, and how many rows the table has.
    QStringList shownTitles()
    {
        QStringList titles;
        // Only visible cells are read, so this gives the top rows; any cell that is not a
        // MOneyTableViewCell is skipped.
        for (TableViewCell* cell : wallet->tableview()->visibleCells())
            if (auto* row = dynamic_cast<MOneyTableViewCell*>(cell))
                titles << row->TitleLable()->text();
        return titles;
    }
    int rowCount() { return wallet->tableview()->numberOfRowsInSection(0); }

    // The ledger's answers wait at the server until released.
    void holdLedger() { server().hold(path(kLedger)); }
    void releaseLedger() { server().release(path(kLedger)); }

    // The colour painted on the list bar's row 39 under the middle of a list button: the
    // underline's under the list shown.
    QColor underlineColourUnder(const QString& list)
    {
        QWidget* button = driver().findByText(list);
        if (!button)
            return {};
        drain();
        // The point is mapped into window coordinates because the grab covers the whole window,
        // not just the button.
        const QPoint point = button->mapTo(&window(), QPoint(button->width() / 2, 39));
        return window().grab().toImage().pixelColor(point);
    }

    bool loadMore()
    {
        // Returns false if the footer refuses the pull. Otherwise it waits for a new ledger
        // request and for the footer to stop. It does not check whether that request succeeded.
        const int before = server().requestCount(path(kLedger));
        if (!LoadMoreFooter::of(wallet->tableview())->simulatePullToBottom())
            return false;
        return waitFor([&] {
            return server().requestCount(path(kLedger)) > before && !LoadMoreFooter::of(wallet->tableview())->isRefreshing();
        });
    }

    static inline const QString kLedger = "v3/vkt/api/my_purse_in_and_out";
    std::shared_ptr<MoneyViewController> wallet;
};

}  // namespace

TEST_F(MoneyViewControllerTest, ShowsTheBalanceWithItsTwoFontsAndTheIncomeList)
{
    open();
    // A balance of "1234.5" is shown with two decimals. "1234.50" is seven characters at 24 px,
    // and the "元" from index 7 is at 12 px.
    EXPECT_EQ(wallet->YELable()->text(), "1234.50元");
    EXPECT_EQ(wallet->money(), "1234.50");
    const AttributedString text = wallet->YELable()->attributedText();
    ASSERT_EQ(text.ranges.size(), 2u);
    EXPECT_EQ(text.ranges[0].length, 7);
    EXPECT_EQ(text.ranges[0].font->pixelSize(), 24);
    EXPECT_EQ(text.ranges[1].start, 7);
    EXPECT_EQ(text.ranges[1].font->pixelSize(), 12);

    // The first load asks for the income list ("in") at page 0.
    EXPECT_EQ(ledgerRequests(), (QList<QPair<QString, QString>>{{"in", "0"}}));
    EXPECT_EQ(rowCount(), 10);
    EXPECT_EQ(shownTitles().first(), "收入 0");
    EXPECT_EQ(driver().navigationBarTitle(), "我的钱包");
    EXPECT_TRUE(driver().findByText("可用余额"));
    EXPECT_TRUE(driver().findByText("设置"));
    look("loaded");

    // An unreadable balance leaves what is shown.
    answerBalance("lots");
    wallet->loadData();
    // The check waits for the second user request and then drains, so the label is read only after
    // the unreadable answer has been handled.
    ASSERT_TRUE(waitFor([&] { return server().requestCount(path("v3/vkt/api/user")) == 2; }));
    drain();
    EXPECT_EQ(wallet->YELable()->text(), "1234.50元");
}

TEST_F(MoneyViewControllerTest, EveryLedgerRowShowsItsLine)
{
    open();
    drain();
    // A single grab is taken, so every pixel checked comes from the same frame.
    const QImage shot = window().grab().toImage();
    const QList<TableViewCell*> cells = wallet->tableview()->visibleCells();
    ASSERT_GE(cells.size(), 3);
    // The row's last half point (68.5 of 69), across the whole width.
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        for (int x : {0, 200, 374})
            EXPECT_EQ(shot.pixelColor(cells[row]->mapTo(&window(), QPoint(x, 68))), QColor(0xc7, 0xc7, 0xc7));
        // White at y 67 shows the grey line does not spread above the row's last pixel.
        EXPECT_EQ(shot.pixelColor(cells[row]->mapTo(&window(), QPoint(200, 67))), QColor(Qt::white));
    }
}

TEST_F(MoneyViewControllerTest, SwitchingListsEmptiesAtOnceAndLoadsTheOtherListsFirstPage)
{
    open();
    // The same accent is expected on the underline and on the selected button's title.
    const QColor accent(0xa1, 0x6d, 0xda);
    EXPECT_EQ(underlineColourUnder("收入明细"), accent) << "the underline shows above the bar's bottom line";
    EXPECT_NE(underlineColourUnder("支出明细"), accent);

    server().answer(path(kLedger), ledger("支出", 3));
    // The hold lets the test see the emptied list before the spending answer can arrive.
    holdLedger();
    ASSERT_TRUE(driver().tapText("支出明细"));
    // The list is emptied as soon as the tap is handled, before any answer; code becomes "1" for
    // spending.
    EXPECT_TRUE(wallet->datasource().isEmpty());
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(wallet->code(), "1");
    ASSERT_TRUE(waitFor([&] { return server().heldAnswers(path(kLedger)) == 1; }));
    EXPECT_EQ(rowCount(), 0) << "empty while the other list is on its way";
    EXPECT_EQ(underlineColourUnder("支出明细"), accent);
    EXPECT_NE(underlineColourUnder("收入明细"), accent);
    EXPECT_EQ(dynamic_cast<Button*>(driver().findByText("支出明细"))->titleColor(), accent);
    releaseLedger();
    ASSERT_TRUE(waitFor([&] { return wallet->datasource().size() == 3; }));
    EXPECT_EQ(ledgerRequests().last(), (QPair<QString, QString>{"out", "0"}));
    EXPECT_EQ(shownTitles().first(), "支出 0");
    look("spending");
}

TEST_F(MoneyViewControllerTest, AnIncomePageThatAnswersAfterTheSwitchNeverShowsInSpending)
{
    struct Case {
        const char* name;
        bool nextPage;  // the late income answer is a next page, not the first
    };
    // In the first case the late income answer is the first page of a freshly pushed wallet. In
    // the second it is a next page, pulled after open.
    const Case cases[] = {{"first page", false}, {"next page", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests are cleared each round, so ledgerRequests only holds this round's requests.
        server().clearRequests();
        server().answer(path(kLedger), ledger("收入", 10));
        if (c.nextPage)
            open();
        // The baseline is needed because requestLog keeps counting across rounds.
        const int handled = requestLog().handled(path(kLedger));
        holdLedger();
        if (c.nextPage) {
            ASSERT_TRUE(LoadMoreFooter::of(wallet->tableview())->simulatePullToBottom());
        } else {
            wallet = std::make_shared<MoneyViewController>();
            nav->pushViewController(wallet, true);
        }
        ASSERT_TRUE(waitFor([&] { return server().heldAnswers(path(kLedger)) == 1; }));

        // Tapped while the income page is out: the spending page goes out at once. The two
        // answers then come one at a time, in whichever order the server sends them; after
        // each, the list holds spending rows or none.
        server().answer(path(kLedger), ledger("支出", 2));
        ASSERT_TRUE(driver().tapText("支出明细"));
        // Both the income answer and the spending answer are now held.
        ASSERT_TRUE(waitFor([&] { return server().heldAnswers(path(kLedger)) == 2; }));
        for (int answered = 1; answered <= 2; ++answered) {
            // Answers are released one at a time, in the server's order, and each is checked
            // before the next goes out.
            server().releaseOne(path(kLedger));
            ASSERT_TRUE(waitFor([&] { return requestLog().handled(path(kLedger)) == handled + answered; }));
            drain();
            for (const QString& title : shownTitles())
                EXPECT_TRUE(title.startsWith("支出")) << answered << ": " << title.toStdString();
            for (const MoneyModel& row : wallet->datasource())
                EXPECT_TRUE(row.mission_describe.startsWith("支出")) << answered;
        }
        // Lifting the hold keeps later ledger requests from being held.
        releaseLedger();
        EXPECT_EQ(shownTitles(), (QStringList{"支出 0", "支出 1"}));
        EXPECT_EQ(ledgerRequests().last(), (QPair<QString, QString>{"out", "0"}));
        EXPECT_FALSE(RefreshHeader::of(wallet->tableview())->isRefreshing());
        EXPECT_FALSE(LoadMoreFooter::of(wallet->tableview())->isRefreshing());
        // Page stays 0 in the next-page case, since the late income page is not counted.
        EXPECT_EQ(wallet->page(), 0);
        // Popping and dropping the wallet makes the next round start from a fresh screen.
        nav->popToRootViewController(false);
        wallet.reset();
        drain();
    }
}

TEST_F(MoneyViewControllerTest, NextPagesAreCountedOnlyWhenTheyArrive)
{
    open();
    server().answerOnce(path(kLedger), ledger("第二页", 10));
    ASSERT_TRUE(loadMore());
    // Ten first-page rows plus ten second-page rows make 20.
    EXPECT_EQ(wallet->datasource().size(), 20);
    server().answerOnce(path(kLedger), FakeResponse::raw("busy", "text/plain", 503));
    ASSERT_TRUE(loadMore());
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts().contains("网络请求超时"); }));
    server().answerOnce(path(kLedger), ledger("第三页", 4));
    ASSERT_TRUE(loadMore());
    // The 503 adds nothing, so 20 plus the four third-page rows make 24.
    EXPECT_EQ(wallet->datasource().size(), 24);
    // Page 2 failed and was asked for again.
    EXPECT_EQ(ledgerRequests(), (QList<QPair<QString, QString>>{{"in", "0"}, {"in", "1"}, {"in", "2"}, {"in", "2"}}));
    // The failed request is not counted, so two arrived next pages leave page at 2.
    EXPECT_EQ(wallet->page(), 2);
}

TEST_F(MoneyViewControllerTest, ALoadMoreWhileTheFirstPageIsOutEndsWithoutARequest)
{
    // The hold is set before the push, so the first page is still out when the footer is started
    // by hand.
    holdLedger();
    wallet = std::make_shared<MoneyViewController>();
    nav->pushViewController(wallet, true);
    ASSERT_TRUE(waitFor([&] { return server().heldAnswers(path(kLedger)) == 1; }));
    LoadMoreFooter* footer = LoadMoreFooter::of(wallet->tableview());
    footer->beginRefreshing();
    drain();
    // The footer stops at once, and the request count below shows that nothing was sent.
    EXPECT_FALSE(footer->isRefreshing());
    EXPECT_EQ(requestLog().started(path(kLedger)), 1);
    releaseLedger();
    ASSERT_TRUE(waitFor([&] { return wallet->datasource().size() == 10; }));
    EXPECT_EQ(ledgerRequests(), (QList<QPair<QString, QString>>{{"in", "0"}}));
    EXPECT_EQ(wallet->page(), 0);
}

TEST_F(MoneyViewControllerTest, AWalletLeftWhileItsBalanceIsOutIsDestroyedOnTheMainThread)
{
    // The balance request is handed over on a real worker, which keeps its task until told.
    auto workers = std::make_shared<HeldWorkers>(environment().scheduler);
    environment().scheduler = workers;
    holdAnswers("v3/vkt/api/user");
    auto ending = std::make_shared<ScreenEnding>();
    // Probed records into `ending` whether the wallet was destroyed and on which thread.
    auto probed = std::make_shared<ScreenEnding::Probed<MoneyViewController>>(ending);
    nav->pushViewController(probed, false);
    ASSERT_TRUE(waitUntilHeld("v3/vkt/api/user"));
    // Waiting for the worker to run once and the ledger to be handled once leaves only the balance
    // outstanding.
    ASSERT_TRUE(waitFor([&] { return workers->ran() == 1 && handled(kLedger) == 1; }));

    // Left while the balance is out: the request holds the wallet until its answer has run.
    std::weak_ptr<MoneyViewController> left = probed;
    // Dropping the test's reference and popping leaves the in-flight balance request as the only
    // holder.
    probed.reset();
    nav->popViewController(false);
    drain();
    EXPECT_FALSE(left.expired());

    releaseAnswers("v3/vkt/api/user");
    ASSERT_TRUE(waitFor([&] { return handled("v3/vkt/api/user") == 1; }));
    ASSERT_TRUE(waitFor([&] { return left.expired(); })) << "the worker, whose task has run, still holds the wallet";
    // Finishing the worker releases what it still holds, and the two flags then show that
    // destruction ran on the main thread.
    workers->finish();
    drain();
    EXPECT_TRUE(ending->destroyed);
    EXPECT_TRUE(ending->onMainThread);
}

TEST_F(MoneyViewControllerTest, TheButtonsOpenWithdrawalRechargeAndSettings)
{
    open();
    ASSERT_TRUE(driver().tapText("提现"));
    ASSERT_TRUE(waitFor([&] { return driver().navigationBarTitle() == "提现"; }));
    auto withdrawal = std::dynamic_pointer_cast<getMoney>(nav->topViewController());
    ASSERT_TRUE(withdrawal);
    // The withdrawal screen receives the wallet's formatted balance.
    EXPECT_EQ(withdrawal->money(), "1234.50");
    nav->popViewController(false);
    drain();

    ASSERT_TRUE(driver().tapText("设置"));
    ASSERT_TRUE(waitFor([&] { return driver().navigationBarTitle() == "钱包设置"; }));
    look("settings");
    ASSERT_TRUE(driver().tapText("忘记支付密码"));
    ASSERT_TRUE(waitFor([&] { return driver().navigationBarTitle() == "忘记支付密码"; }));
    EXPECT_TRUE(std::dynamic_pointer_cast<forgetPassword>(nav->topViewController()));
    nav->popViewController(false);
    drain();
    ASSERT_TRUE(driver().tapText("修改支付密码"));
    ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<changePassDetial>(nav->topViewController()) != nullptr; }));
}

// The cases show the order of checks. "0.0" with every other field blank still gets the zero
// message, so the zero check comes first. An empty balance, or an amount that does not fit, counts
// as too large. Whitespace-only fields count as empty. "100.5" against "100.50" passes.
TEST(WithdrawalChecksTest, TheFirstFailingCheckSpeaks)
{
    struct Case {
        WithdrawalChecks::Form form;
        const char* failure;
    };
    const Case cases[] = {
        {{"0", "100.50", "a", "b", "c"}, "提现金额不能为0"},
        {{"0.0", "100.50", "", "", ""}, "提现金额不能为0"},
        {{"101", "100.50", "a", "b", "c"}, "转出金额大于已有金额"},
        {{"100.6", "100.50", "a", "b", "c"}, "转出金额大于已有金额"},
        {{"1", "", "a", "b", "c"}, "转出金额大于已有金额"},
        {{"99999999999999999999", "100.50", "a", "b", "c"}, "转出金额大于已有金额"},
        {{"", "100.50", "a", "b", "c"}, "请输入转出金额"},
        {{" \t", "100.50", "a", "b", "c"}, "请输入转出金额"},
        {{"100", "100.50", " ", "b", "c"}, "请输入支付宝账号"},
        {{"100", "100.50", "a", "   ", "c"}, "请输入账户姓名"},
        {{"100.5", "100.50", "a", "b", "\t"}, "请输入支付密码"},
        {{"100", "100.50", "a", "b", "c"}, nullptr},
    };
    for (const Case& c : cases) {
        const auto failure = WithdrawalChecks::firstFailure(c.form);
        if (c.failure)
            EXPECT_EQ(failure.value_or("(none)"), QString(c.failure)) << c.form.amount.toStdString();
        else
            EXPECT_FALSE(failure.has_value()) << c.form.amount.toStdString();
    }
}

class WithdrawalTest : public WalletScreenTest {
protected:
    void SetUp() override
    {
        WalletScreenTest::SetUp();
        screen = std::make_shared<getMoney>();
        // The balance is set before the push, so the screen opens showing "100.50".
        screen->setMoney("100.50");
        nav->pushViewController(screen, true);
        drain();
    }
    void TearDown() override
    {
        screen.reset();
        WalletScreenTest::TearDown();
    }
    // The fields are set directly, without typing through the keyboard.
    void fill(const QString& amount, const QString& account, const QString& name, const QString& password)
    {
        screen->moneyT()->setText(amount);
        screen->phone()->setText(account);
        screen->ZS()->setText(name);
        screen->password()->setText(password);
    }
    std::shared_ptr<getMoney> screen;
};

TEST_F(WithdrawalTest, SendsTheFormAsTypedOnceAndKeepsIt)
{
    EXPECT_TRUE(driver().findByText("100.50"));
    look("loaded");
    server().answer(path("v3/vkt/api/balance_to_cash"),
                    FakeResponse::json({{"status", "false"}, {"msg", "支付密码错误"}, {"is_login", 1}}));
    // A name with spaces around it passes the checks and is sent unchanged.
    fill("100", "13900000000", " 张三 ", "654321");
    // A second tap while the withdrawal is out sends nothing.
    holdAnswers("v3/vkt/api/balance_to_cash");
    ASSERT_TRUE(driver().tapText("确认提现"));
    ASSERT_TRUE(waitUntilHeld("v3/vkt/api/balance_to_cash"));
    ASSERT_TRUE(driver().tapText("确认提现"));
    drain();
    EXPECT_EQ(started("v3/vkt/api/balance_to_cash"), 1);
    releaseAnswers("v3/vkt/api/balance_to_cash");
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts().contains("支付密码错误"); }));
    look("refused");
    const FakeRequest request = *server().lastRequest(path("v3/vkt/api/balance_to_cash"));
    EXPECT_EQ(request.queryValue("money"), "100");
    EXPECT_EQ(request.queryValue("phone"), "13900000000");
    EXPECT_EQ(request.queryValue("name"), " 张三 ");
    EXPECT_EQ(request.queryValue("pay_password"), "654321");
    EXPECT_EQ(request.queryValue("token"), "tok-123");
    EXPECT_EQ(screen->ZS()->text(), " 张三 ");

    // Once answered, it can be sent again.
    letToastsEnd(1.0);
    ASSERT_TRUE(driver().tapText("确认提现"));
    ASSERT_TRUE(waitFor([&] { return requests("v3/vkt/api/balance_to_cash") == 2; }));
}

TEST_F(WithdrawalTest, AFailingCheckSendsNothing)
{
    fill("101", "13900000000", "张三", "654321");
    ASSERT_TRUE(driver().tapText("确认提现"));
    // A failed check shows only its toast and starts no request.
    EXPECT_EQ(driver().toastTexts(), QStringList{"转出金额大于已有金额"});
    EXPECT_EQ(requestLog().started(path("v3/vkt/api/balance_to_cash")), 0);
}
