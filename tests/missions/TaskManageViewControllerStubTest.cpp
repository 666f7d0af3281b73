/*
 * Tests the management tab against the local stub with the application's screen catalogue, signed
 * in as the sample account. `open` creates the tab screen by name and waits for its first page.
 * `table(status)` picks a page: the tests use 0 for waiting, 1 for in progress and 3 for
 * completed. `cell` scrolls a row into view before it is read. The tests publish, page, pay,
 * remove takers, delete and confirm missions, then check how rows move between pages.
 */
#include "MissionScreenTest.h"
#include "SeenWhole.h"

#include "StubMissionLists.h"
#include "app/ScreenCatalog.h"
#include "missions/DelectViewController.h"
#include "missions/HelpOtherTableView.h"
#include "missions/SUREViewController.h"
#include "missions/ShowTableViewCell.h"
#include "missions/TaskManageViewController.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshHeader.h"
#include "shell/MainViewController.h"
#include "shell/Session.h"
#include "support/WithLocalStub.h"
#include "wallet/PayViewController.h"

#include <algorithm>

namespace {

// The management tab against the local stub that scripts/run starts, signed in as the sample
// account, with the application's own screen catalogue (the mission detail stands in).
class TaskManageViewControllerStubTest : public WithLocalStub<MissionScreenTest> {
protected:
    void SetUp() override
    {
        WithLocalStub<MissionScreenTest>::SetUp();
        useSampleAccount();
        ScreenCatalog::registerAll();
        // Opening the mission detail by this name gives an `OpenedScreen`, whose properties the
        // paying test reads.
        OpenedScreen::stand("Task_DetailsViewController");
    }

    void open()
    {
        // Built through the registry, so it is the catalogue's registration that creates it; a
        // failed cast is fatal, as `open` returns void.
        screen = std::dynamic_pointer_cast<TaskManageViewController>(ScreenRegistry::create("TaskManageViewController"));
        ASSERT_TRUE(screen);
        showAsRoot(screen);
        // Waits for the waiting page, status 0, to finish its first load.
        ASSERT_TRUE(waitUntilIdle(0));
    }

    HelpOtherTableView* table(int status) { return screen->tableOf(status); }
    // The mission ids a page lists, in order.
    QStringList ids(int status)
    {
        QStringList list;
        for (int row = 0; row < table(status)->count(); ++row)
            list << table(status)->missionIdAt(row);
        return list;
    }
    bool waitUntilIdle(int status)
    {
        // Idle only means neither the pull header nor the load-more footer is refreshing. An empty
        // page counts as idle too.
        return waitFor([&] {
            return !RefreshHeader::of(table(status))->isRefreshing() && !LoadMoreFooter::of(table(status))->isRefreshing();
        });
    }
    ShowTableViewCell* cell(int status, int row)
    {
        // Scrolls the row to the top first, so a cell exists for it before it is read; the cast
        // gives null for any other cell type.
        table(status)->scrollToRowAtIndexPath({0, row}, TableView::ScrollPosition::Top, false);
        return dynamic_cast<ShowTableViewCell*>(table(status)->cellForRowAtIndexPath({0, row}));
    }

    std::shared_ptr<TaskManageViewController> screen;
};

}  // namespace

TEST_F(TaskManageViewControllerStubTest, TheSecondTabListsTheMissionsWaitingForATaker)
{
    Session::showTabBar();
    auto main = std::dynamic_pointer_cast<MainViewController>(window().rootViewController());
    ASSERT_TRUE(main);
    ASSERT_TRUE(driver().tapText("任务管理"));
    // The management tab is index 1 of the application's tab bar.
    EXPECT_EQ(main->selectedIndex(), 1);
    auto stack = std::dynamic_pointer_cast<NavigationController>(main->selectedViewController());
    ASSERT_TRUE(stack);
    screen = std::dynamic_pointer_cast<TaskManageViewController>(stack->viewControllers().front());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitUntilIdle(0));
    EXPECT_EQ(table(0)->count(), StubMissionLists::kPageSize);
    // Advances the test scheduler by one before `drain`, so work scheduled for later has run
    // before the look.
    scheduler().advance(1);
    drain();
    look(driver(), "tab");
}

TEST_F(TaskManageViewControllerStubTest, AMultiTakerMissionPublishedInTheRunComesFirstWaitingForPayment)
{
    // Published as the compose screen publishes it: three places at one school.
    const QJsonObject published = request("v3/vkt/api/send_mission", {{"mission_type_id", "2"},
                                                                       {"describe", "填写一份校园咖啡问卷"},
                                                                       {"school_id", "101"},
                                                                       {"money", "9.0"},
                                                                       {"max_join_number", "3"}});
    ASSERT_EQ(published.value("status").toString(), "true");
    // The new mission's id is read through QVariant, so it becomes text whether the stub sent a
    // string or a number.
    const QString missionId = published.value("data").toVariant().toString();

    open();
    ASSERT_TRUE(driver().tapText("多人任务"));
    ASSERT_TRUE(waitUntilIdle(0));
    ASSERT_EQ(table(0)->missionIdAt(0), missionId);
    scheduler().advance(1);
    drain();
    EXPECT_EQ(cell(0, 0)->titleLable()->text(), "填写一份校园咖啡问卷");
    // "0/3" means no takers yet out of the 3 places published.
    EXPECT_EQ(cell(0, 0)->CYLable()->text(), "0/3");
    EXPECT_TRUE(cell(0, 0)->GoonBtn()->isVisible());
    EXPECT_TRUE(cell(0, 0)->imagview()->isVisible());
    look(driver(), "waiting for payment");
}

TEST_F(TaskManageViewControllerStubTest, ListsPagesAndPaysAnUnpaidMissionFromTheBalance)
{
    open();
    ASSERT_EQ(table(0)->count(), StubMissionLists::kPageSize);
    // Pulling the footer loads a second page, doubling the rows to 2 × kPageSize.
    LoadMoreFooter::of(table(0))->beginRefreshing();
    ASSERT_TRUE(waitUntilIdle(0));
    EXPECT_EQ(table(0)->count(), 2 * StubMissionLists::kPageSize);

    // The first unpaid mission: its row offers the payment.
    int unpaid = -1;
    // Stops at the first row whose pay button is visible; `cell` scrolls each row into view as it
    // goes.
    for (int row = 0; row < table(0)->count() && unpaid < 0; ++row)
        if (cell(0, row)->GoonBtn()->isVisible())
            unpaid = row;
    ASSERT_GE(unpaid, 0);
    const QString missionId = table(0)->missionIdAt(unpaid);
    // Tapped with the list at its top, so that it reloads on the way back.
    table(0)->setContentOffset({0, 0});
    auto* unpaidRow = dynamic_cast<ShowTableViewCell*>(table(0)->cellForRowAtIndexPath({0, unpaid}));
    // No scroll here, so the unpaid row must still be on screen with the list at offset zero.
    ASSERT_TRUE(unpaidRow && unpaidRow->isVisible());
    ASSERT_TRUE(driver().tap(unpaidRow->GoonBtn()));
    auto payment = std::dynamic_pointer_cast<PayViewController>(nav->topViewController());
    ASSERT_TRUE(payment);
    EXPECT_EQ(payment->mission_id(), missionId);
    // Paid from the list, the batch id is the mission id itself.
    EXPECT_EQ(payment->batch_id(), missionId);
    ASSERT_TRUE(waitFor([&] { return payment->yemonge().has_value(); }));
    ASSERT_TRUE(driver().tapName("payButton"));
    drain();
    ASSERT_TRUE(driver().tapKeys("123456"));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"支付成功"}; }));
    letToastsEnd();

    // Back on the list, which reloads: the mission is paid now.
    ASSERT_TRUE(waitFor([&] { return nav->topViewController() == screen; }));
    ASSERT_TRUE(waitUntilIdle(0));
    int row = -1;
    // Searches every row for the mission, since the reload may reorder it.
    for (int i = 0; i < table(0)->count(); ++i)
        if (table(0)->missionIdAt(i) == missionId)
            row = i;
    ASSERT_GE(row, 0);
    // Once paid, the row offers deletion instead of payment.
    EXPECT_FALSE(cell(0, row)->GoonBtn()->isVisible());
    EXPECT_TRUE(cell(0, row)->deleatBtn()->isVisible());
    look(driver(), "paid");

    // A row opens the mission's detail.
    table(0)->setContentOffset({0, 0});
    ASSERT_TRUE(driver().tap(cell(0, 0)->titleLable()));
    auto detail = std::dynamic_pointer_cast<OpenedScreen>(nav->topViewController());
    ASSERT_TRUE(detail);
    // The detail opened from row 0 carries that row's mission id.
    EXPECT_EQ(detail->properties.value("mission_id").toString(), table(0)->missionIdAt(0));
}

TEST_F(TaskManageViewControllerStubTest, TakersAreRemovedAndMissionsDeleted)
{
    open();
    ASSERT_TRUE(driver().tapText("多人任务"));
    ASSERT_TRUE(driver().tapText("进行中"));
    ASSERT_TRUE(waitUntilIdle(1));
    ASSERT_GT(table(1)->count(), 0);
    scheduler().advance(1);
    drain();
    // The counter reads "taken/places"; the part before the slash is the taker count, e.g. "2/3"
    // gives "2".
    const QString takersBefore = cell(1, 0)->CYLable()->text().section('/', 0, 0);
    ASSERT_GT(takersBefore.toInt(), 0);

    // On a multi-taker row the delete button opens the takers screen, which must list as many
    // takers as the row counted.
    ASSERT_TRUE(driver().tap(cell(1, 0)->deleatBtn()));
    auto removal = std::dynamic_pointer_cast<DelectViewController>(nav->topViewController());
    ASSERT_TRUE(removal);
    ASSERT_TRUE(waitFor([&] { return removal->datasource().size() == takersBefore.toInt(); }));
    look(driver(), "takers");
    TableViewCell* first = removal->tableview()->cellForRowAtIndexPath({0, 0});
    // Tapping the first taker selects it before "删除选中用户" removes the selection.
    ASSERT_TRUE(first && driver().tap(first));
    ASSERT_TRUE(driver().tapText("删除选中用户"));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"已删除1位用户"}; }));
    letToastsEnd();
    ASSERT_TRUE(waitFor([&] { return removal->datasource().size() == takersBefore.toInt() - 1; }));

    nav->popViewController(false);
    ASSERT_TRUE(waitUntilIdle(1));
    // Back on the list after the reload, the row's count has dropped by the one taker removed.
    EXPECT_EQ(cell(1, 0)->CYLable()->text().section('/', 0, 0).toInt(), takersBefore.toInt() - 1);

    // Deleting the mission from the removal screen takes it out of the list.
    const QString missionId = table(1)->missionIdAt(0);
    scheduler().advance(1);
    drain();
    // The count of takers requests the stub has answered, taken before the tap, so the wait below
    // proves a fresh list came back.
    const int takerLists = handled("v3/vkt/api/get_multi_mission_join_user");
    ASSERT_TRUE(driver().tap(cell(1, 0)->deleatBtn()));
    // The takers are shown before anyone reaches for "删除任务".
    ASSERT_TRUE(waitFor([&] { return handled("v3/vkt/api/get_multi_mission_join_user") > takerLists; }));
    ASSERT_TRUE(driver().tapName("deleteMission"));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"删除成功"}; }));
    letToastsEnd();
    ASSERT_TRUE(waitFor([&] { return nav->topViewController() == screen; }));
    ASSERT_TRUE(waitUntilIdle(1));
    EXPECT_NE(table(1)->missionIdAt(0), missionId);

    // A single-taker mission is deleted from the list itself.
    ASSERT_TRUE(driver().tapText("单人任务"));
    ASSERT_TRUE(waitUntilIdle(1));
    scheduler().advance(1);
    drain();
    const QString single = table(1)->missionIdAt(0);
    const int count = table(1)->count();
    ASSERT_TRUE(driver().tap(cell(1, 0)->deleatBtn()));
    ASSERT_TRUE(driver().tapAlertAction("确定"));
    ASSERT_TRUE(waitFor([&] { return table(1)->count() == count - 1; }));
    EXPECT_NE(table(1)->missionIdAt(0), single);
    look(driver(), "deleted");
}

TEST_F(TaskManageViewControllerStubTest, ConfirmationsMoveMissionsFromInProgressToCompleted)
{
    open();
    // A single taker: the mission leaves the in-progress page once confirmed and comes first
    // on the completed page.
    ASSERT_TRUE(driver().tapText("进行中"));
    ASSERT_TRUE(waitUntilIdle(1));
    scheduler().advance(1);
    drain();
    const QString single = table(1)->missionIdAt(0);
    // Confirms the first single-taker mission through its alert.
    ASSERT_TRUE(driver().tap(cell(1, 0)->sure()));
    ASSERT_TRUE(driver().tapAlertAction("确定"));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"确认成功"}; }));
    letToastsEnd();
    ASSERT_TRUE(waitUntilIdle(1));
    EXPECT_FALSE(ids(1).contains(single));
    ASSERT_TRUE(driver().tapText("已完成"));
    ASSERT_TRUE(waitUntilIdle(3));
    EXPECT_EQ(table(3)->missionIdAt(0), single);
    EXPECT_FALSE(cell(3, 0)->sure()->isVisible());

    // A multi-taker mission with two takers at work stays in progress until both are
    // confirmed, then is completed.
    ASSERT_TRUE(driver().tapText("多人任务"));
    ASSERT_TRUE(driver().tapText("进行中"));
    ASSERT_TRUE(waitUntilIdle(1));
    scheduler().advance(1);
    drain();
    // `std::get` throws `std::bad_variant_access` if the page holds another model type. The row,
    // id and places are read out now and used later.
    const auto& multi = std::get<QList<DOUModel>>(table(1)->getTaskArry());
    // The first mission with exactly two takers.
    const auto two = std::find_if(multi.begin(), multi.end(), [](const DOUModel& m) { return m.grab_user_count == "2"; });
    ASSERT_NE(two, multi.end());
    const int row = int(two - multi.begin());
    const QString missionId = two->id;
    const QString places = two->max_join_number;

    // Confirms the takers at `rows` on the takers screen, back to the list after the message.
    const auto confirm = [&](const QList<int>& rows) {
        // With the list at its top, row `row` is read without scrolling.
        table(1)->setContentOffset({0, 0});
        auto* shown = dynamic_cast<ShowTableViewCell*>(table(1)->cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(shown && driver().tap(shown->sure()));
        auto confirmation = std::dynamic_pointer_cast<SUREViewController>(nav->topViewController());
        ASSERT_TRUE(confirmation);
        ASSERT_TRUE(waitFor([&] { return confirmation->datasource().size() == 2; }));
        for (int taker : rows) {
            // Each chosen taker must still be unfinished; the tap selects it.
            ASSERT_TRUE(confirmation->datasource().at(taker).isUnfinished());
            TableViewCell* takerRow = confirmation->tableview()->cellForRowAtIndexPath({0, taker});
            ASSERT_TRUE(takerRow && driver().tap(takerRow));
        }
        ASSERT_TRUE(driver().tapText("选中完成"));
        ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"确认成功"}; }));
        look(driver(), QString("confirmed-%1").arg(rows.first()));
        // The list comes again with the confirmed takers finished.
        ASSERT_TRUE(waitFor([&] {
            const auto& takers = confirmation->datasource();
            return std::all_of(rows.begin(), rows.end(), [&](int t) {
                return t < takers.size() && !takers.at(t).isUnfinished() && takers.at(t).hasDoneTime();
            });
        }));
        letToastsEnd();
        nav->popViewController(false);
        ASSERT_TRUE(waitUntilIdle(1));
    };
    confirm({0});
    ASSERT_FALSE(HasFatalFailure());
    // After one confirmation the mission stays in progress; after the second it leaves that page.
    EXPECT_TRUE(ids(1).contains(missionId)) << "one taker is still at work";
    confirm({1});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(ids(1).contains(missionId));

    ASSERT_TRUE(driver().tapText("已完成"));
    ASSERT_TRUE(waitUntilIdle(3));
    ASSERT_EQ(table(3)->missionIdAt(0), missionId);
    // Both takers counted against the places published, e.g. places "3" gives "2/3".
    EXPECT_EQ(cell(3, 0)->CYLable()->text(), "2/" + places);
    table(3)->setContentOffset({0, 0});
    scheduler().advance(1);
    drain();
    look(driver(), "completed");
}
