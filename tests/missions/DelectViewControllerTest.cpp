/*
 * Tests the screen that removes takers from a mission, or deletes the mission itself, on top of
 * the shared TakersScreenTest fixture. Each test answers the takers request, pushes
 * DelectViewController and taps through driver(). It then checks the selection in choosedArr(),
 * the select-all button's title, the ticks drawn in the rows, and what reached the two delete
 * endpoints. A reload after a removal and the pop after a mission deletion both wait for their
 * message to end. So tests step the fake clock with scheduler() or letToastsEnd() and call drain()
 * before reading the screen.
 */
#include "SeenWhole.h"
#include "TakersScreenTest.h"

#include "missions/DelectTableViewCell.h"
#include "missions/DelectViewController.h"

namespace {

// Paths go through path() when answering or counting on the fake server, and are used bare with
// sent() and requests().
const QString kRemoveTakers = "v3/vkt/api/delete_multi_mission_grab_user";
const QString kDeleteMission = "v3/vkt/api/delete_mission";

class DelectViewControllerTest : public TakersScreenTest {
protected:
    // The ticks the rows show, "1" where ticked; rows out of view are brought into it.
    QString ticks(DelectViewController& screen)
    {
        QString marks;
        for (int i = 0; i < screen.datasource().size(); ++i) {
            // A row whose cell is still missing after this scroll reads as '0' below, so a row
            // that never came into view shows up as unticked.
            screen.tableview()->scrollToRowAtIndexPath({0, i}, TableView::ScrollPosition::None, false);
            auto* cell = dynamic_cast<DelectTableViewCell*>(screen.tableview()->cellForRowAtIndexPath({0, i}));
            // && binds tighter than ?:, so a null cell and an unselected image both append '0'.
            marks += cell && cell->CompleteImage()->isSelected() ? '1' : '0';
        }
        return marks;
    }
    QString allTitle(DelectViewController& screen) { return screen.all()->title(); }

    // Ids run from 1 to count, and the second argument to taker() is true for every third id: 10
    // of 30 for a count of 30.
    static QJsonArray manyTakers(int count)
    {
        QJsonArray list;
        for (int id = 1; id <= count; ++id)
            list.append(taker(id, id % 3 == 0));
        return list;
    }
};

}  // namespace

// Thirty rows are more than one screen holds. So select-all has to reach takers whose cells were
// never built, and row 1 ticked beforehand must not appear twice.
TEST_F(DelectViewControllerTest, SelectAllTakesEveryTakerOnceAlsoThoseNeverShown)
{
    answerTakers(manyTakers(30));
    auto screen = push<DelectViewController>();
    EXPECT_EQ(driver().navigationBarTitle(), "删除任务");
    EXPECT_EQ(allTitle(*screen), "全选");
    look(driver(), "loaded");

    ASSERT_TRUE(tapRow(*screen, 1));
    ASSERT_TRUE(driver().tapText("全选"));
    QStringList every;
    for (int id = 1; id <= 30; ++id)
        every << QString::number(id);
    // Exactly "1" to "30" in list order: the earlier tick of id "2" is neither duplicated nor left
    // at the front.
    EXPECT_EQ(screen->choosedArr(), every);
    EXPECT_TRUE(screen->is_all());
    EXPECT_EQ(allTitle(*screen), "全不选");
    look(driver(), "all ticked");
    EXPECT_EQ(ticks(*screen), QString(30, '1'));

    // ticks() left the table scrolled to its last row; this puts it back at the top offset before
    // the button is tapped again.
    screen->tableview()->setContentOffset({0, -64});
    ASSERT_TRUE(driver().tapText("全不选"));
    EXPECT_TRUE(screen->choosedArr().isEmpty());
    EXPECT_EQ(allTitle(*screen), "全选");
    EXPECT_EQ(ticks(*screen), QString(30, '0'));
}

TEST_F(DelectViewControllerTest, TickingEveryRowTurnsTheButtonAndUntickingOneTurnsItBack)
{
    answerTakers(takers({4, 5, 6}));
    auto screen = push<DelectViewController>();
    for (int row : {2, 0, 1})
        ASSERT_TRUE(tapRow(*screen, row));
    // Ticking by hand keeps tap order (rows 2, 0, 1 give "6", "4", "5"). The title flips once all
    // three are ticked.
    EXPECT_EQ(screen->choosedArr(), (QStringList{"6", "4", "5"}));
    EXPECT_EQ(allTitle(*screen), "全不选");
    ASSERT_TRUE(tapRow(*screen, 0));
    EXPECT_EQ(allTitle(*screen), "全选");
    EXPECT_FALSE(screen->is_all());
    // The button does what its title says.
    ASSERT_TRUE(driver().tapText("全选"));
    // Select-all rebuilds the list in row order instead of appending the missing id.
    EXPECT_EQ(screen->choosedArr(), (QStringList{"4", "5", "6"}));
    EXPECT_EQ(ticks(*screen), "111");
}

TEST_F(DelectViewControllerTest, RemovingTakersReloadsAfterTheMessageAndKeepsLaterTicks)
{
    answerTakers(takers({12, 15, 9}));
    auto screen = push<DelectViewController>();
    server().answer(path(kRemoveTakers), FakeResponse::json(envelope("true", "已删除1位用户")));
    ASSERT_TRUE(tapRow(*screen, 0));
    ASSERT_TRUE(tapRow(*screen, 2));
    ASSERT_TRUE(driver().tapText("删除选中用户"));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"已删除1位用户"}; }));
    look(driver(), "removed");
    // The ids are joined with commas in the order they were ticked, not in row order.
    EXPECT_EQ(sent(kRemoveTakers).first().queryValue("id"), "12,9");
    EXPECT_EQ(sent(kRemoveTakers).first().queryValue("token"), kToken);

    // During the message a second removal is ignored, and a row ticked then stays ticked.
    ASSERT_TRUE(tapRow(*screen, 1));
    ASSERT_TRUE(driver().tapText("删除选中用户"));
    // Both this removal and the mission deletion are ignored while the message shows, as the
    // counts of 1 and 0 below confirm.
    ASSERT_TRUE(driver().tapName("deleteMission"));
    // The reload is counted from here, so only the request sent after the message counts.
    const int loads = server().requestCount(path(kTakers));
    // The new list is queued before the message ends, so the reload after it gets taker 15 alone.
    answerTakers(takers({15}));
    letToastsEnd();
    EXPECT_TRUE(screen->datasource().isEmpty()) << "the list empties until the takers come again";
    ASSERT_TRUE(waitFor([&] { return server().requestCount(path(kTakers)) == loads + 1 && !screen->datasource().isEmpty(); }));
    // Taker 15 was ticked during the message and is still chosen after the reload, and its row is
    // drawn ticked.
    EXPECT_EQ(screen->choosedArr(), QStringList{"15"});
    EXPECT_EQ(ticks(*screen), "1");
    EXPECT_EQ(requests(kRemoveTakers), 1);
    EXPECT_EQ(requests(kDeleteMission), 0);

    // A removal with nothing ticked goes without "id"; the server's refusal is shown.
    ASSERT_TRUE(tapRow(*screen, 0));
    server().answer(path(kRemoveTakers), FakeResponse::json(envelope("false", "请选择要删除的用户")));
    ASSERT_TRUE(driver().tapText("删除选中用户"));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"请选择要删除的用户"}; }));
    // An empty selection leaves the "id" parameter out altogether rather than sending it empty.
    EXPECT_FALSE(sent(kRemoveTakers).last().hasQuery("id"));
}

TEST_F(DelectViewControllerTest, RemovalFailureKeepsSelectionAndList)
{
    answerTakers(takers({12, 15}));
    auto screen = push<DelectViewController>();
    server().answer(path(kRemoveTakers), FakeResponse::dropped());
    ASSERT_TRUE(tapRow(*screen, 1));
    ASSERT_TRUE(driver().tapText("删除选中用户"));
    // A dropped answer is reported as a timeout.
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"网络请求超时"}; }));
    letToastsEnd();
    EXPECT_EQ(screen->choosedArr(), QStringList{"15"});
    EXPECT_EQ(screen->datasource().size(), 2);
    // Only the first load was made, so a failed removal triggers no reload.
    EXPECT_EQ(server().requestCount(path(kTakers)), 1);
}

TEST_F(DelectViewControllerTest, DeletingTheMissionLeavesAfterTheMessageEvenWhenRefused)
{
    answerTakers(takers({12}));
    auto screen = push<DelectViewController>();
    server().answer(path(kDeleteMission), FakeResponse::json(envelope("false", "任务进行中，不能删除")));
    ASSERT_TRUE(driver().tapName("deleteMission"));
    // The second tap sends nothing; a single request reaches the server.
    ASSERT_TRUE(driver().tapName("deleteMission"));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"任务进行中，不能删除"}; }));
    look(driver(), "refused");
    EXPECT_EQ(sent(kDeleteMission).first().queryValue("mission_id"), "77");
    // At 0.9 s after the message was seen the screen is still on top, and by 1.1 s it has been
    // popped to the root. The refusal does not stop the pop.
    scheduler().advance(0.9);
    drain();
    EXPECT_EQ(nav->topViewController(), screen);
    scheduler().advance(0.2);
    drain();
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(requests(kDeleteMission), 1);
}

TEST_F(DelectViewControllerTest, NoPopWhenAnotherScreenCameOnTopDuringTheMessage)
{
    answerTakers(takers({12}));
    auto screen = push<DelectViewController>();
    server().answer(path(kDeleteMission), FakeResponse::json(envelope("true", "删除成功")));
    ASSERT_TRUE(driver().tapName("deleteMission"));
    ASSERT_TRUE(waitFor([&] { return !driver().toastTexts().isEmpty(); }));
    // A controller pushed while the message shows must stay on top. The pop after the message
    // leaves the stack at root, screen, other.
    auto other = std::make_shared<BaseviewController>();
    nav->pushViewController(other, false);
    letToastsEnd();
    EXPECT_EQ(nav->topViewController(), other);
    EXPECT_EQ(nav->viewControllers().size(), 3u);
}

TEST_F(DelectViewControllerTest, RowShowsTheTaker)
{
    // Taker 8 gets "is_real_auth" set to "0". Taker 9 loses "is_real_auth" and "sex" entirely, and
    // its row shows "male".
    QJsonObject unchecked = taker(8);
    unchecked.insert("is_real_auth", "0");
    QJsonObject missing = taker(9, true);
    missing.remove("is_real_auth");
    missing.remove("sex");
    answerTakers({unchecked, missing});
    auto screen = push<DelectViewController>();
    auto* first = dynamic_cast<DelectTableViewCell*>(screen->tableview()->cellForRowAtIndexPath({0, 0}));
    auto* second = dynamic_cast<DelectTableViewCell*>(screen->tableview()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->vip()->isVisible());
    EXPECT_TRUE(second->vip()->isVisible());
    EXPECT_EQ(first->SEXimage()->imageName(), "female");
    EXPECT_EQ(first->AgeLable()->text(), "20岁");
    EXPECT_EQ(first->AgeLable()->textColor(), QColor("#ff90ab"));
    EXPECT_EQ(second->SEXimage()->imageName(), "male");
    EXPECT_EQ(first->CompleteLable()->text(), "未完成");
    EXPECT_EQ(second->CompleteLable()->text(), "已完成");
    // The finished taker can be ticked here; the state text stays.
    ASSERT_TRUE(tapRow(*screen, 1));
    EXPECT_TRUE(second->CompleteImage()->isSelected());
    EXPECT_EQ(second->CompleteLable()->text(), "已完成");
    look(driver(), "rows");
    // The name is as wide as its text, the sex mark right after it.
    EXPECT_EQ(first->SEXimage()->x(), first->nameLable()->geometry().right() + 1 + 7);
}
