/*
 * Tests for the mission-management screen, driven through a fake API server. The screen has two
 * kinds, single-taker and multi-taker, and three status pages, 0, 1 and 3, which are its first,
 * second and third pages. The tests cover opening, paging, refreshes, answers that arrive late,
 * row buttons, and the delete and confirm flows. The fixture scripts list answers built from
 * `missionRow`, opens the screen with `open`, and reads back row ids, "page/status" request
 * queries and the visible row buttons. `open` must run first in each test, because every helper
 * reaches the pages through `screen`.
 */
#include "LateServer.h"
#include "MissionScreenTest.h"
#include "SeenWhole.h"

#include "missions/DelectViewController.h"
#include "missions/HelpOtherTableView.h"
#include "missions/SUREViewController.h"
#include "missions/ShowTableViewCell.h"
#include "missions/TaskManageViewController.h"
#include "platform/ui/Colors.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"

namespace {

// The list, delete and confirm requests are counted and inspected by these paths, so the single
// and multi kinds are told apart only by which list path was hit.
const QString kSingle = "v3/vkt/api/get_single_mission";
const QString kMulti = "v3/vkt/api/get_multi_mission";
const QString kDelete = "v3/vkt/api/delete_mission";
const QString kConfirm = "v3/vkt/api/confirm_single_mission";
// The toast every test expects when an answer is dropped or fails, for example the 503 in the
// paging test.
const QString kNetworkFailure = "网络请求超时";

// A mission row as the list answers give it; multi-taker rows also carry their takers.
QJsonObject missionRow(int id, const QString& payStatus = "1", bool multi = false)
{
    // Each value is a string, as the list answers give them. The batch id is "b" plus the id, so
    // row 41 gives "b41", which the payment screen must receive.
    QJsonObject row{{"id", QString::number(id)},
                    {"mission_describe", QString("任务%1").arg(id)},
                    {"money", "12.5"},
                    {"creat_time", "2024-05-21 09:30"},
                    {"pay_status", payStatus},
                    {"text", "跑腿"},
                    {"background_color", "#ff8a65"},
                    {"sh_school", "复旦大学"},
                    {"batch_id", QString("b%1").arg(id)}};
    // Multi-taker rows carry a taker count and a limit, which the row shows as "3/10". Single rows
    // carry a taker id of 7000 plus the id, so row 62 gives "7062", which the confirmation must
    // send.
    if (multi) {
        row.insert("grab_user_count", "3");
        row.insert("max_join_number", "10");
    } else {
        row.insert("taker_user_id", QString::number(7000 + id));
    }
    return row;
}

// Builds ids `first` to `first + count - 1`, so rows(11, 10) gives 11 to 20. A count of 0 gives an
// empty array.
QJsonArray rows(int first, int count, const QString& payStatus = "1", bool multi = false)
{
    QJsonArray list;
    for (int id = first; id < first + count; ++id)
        list.append(missionRow(id, payStatus, multi));
    return list;
}

// Builds arbitrary, possibly repeated or unordered ids, always with pay status "1".
QJsonArray rowsOf(std::initializer_list<int> ids, bool multi = false)
{
    QJsonArray list;
    for (int id : ids)
        list.append(missionRow(id, "1", multi));
    return list;
}

class TaskManageViewControllerTest : public MissionScreenTest {
protected:
    // Status "true" with an empty message is an accepted page. Status "false" with a message
    // models the server's refusal, whose message the screen shows as a toast.
    FakeResponse page(const QJsonArray& list, const QString& status = "true", const QString& message = "")
    {
        return FakeResponse::json(envelope(status, message, list));
    }

    // Opens the tab with the first page answered by `first` and waits for it.
    void open(const FakeResponse& first = FakeResponse::json(envelope("true", "", rows(1, 10))), bool wait = true)
    {
        // The answer is queued before the screen exists, because showing it sends the first
        // request for page 0. With `wait` false the caller holds the server and waits itself.
        server().answerOnce(path(kSingle), first);
        screen = std::make_shared<TaskManageViewController>();
        showAsRoot(screen);
        if (wait) {
            // Page 0's header refreshes for the first load, so its end marks the answer as
            // applied. `drain` then flushes the events the answer queued.
            ASSERT_TRUE(waitFor([&] { return !RefreshHeader::of(table(0))->isRefreshing(); }));
            drain();
        }
    }

    // Pages are addressed by status (0, 1 or 3), not by position, so status 3 is the third page.
    HelpOtherTableView* table(int status) { return screen->tableOf(status); }
    RefreshHeader* header(int status) { return RefreshHeader::of(table(status)); }
    LoadMoreFooter* footer(int status) { return LoadMoreFooter::of(table(status)); }

    // The mission ids a page lists, in order.
    QStringList ids(int status)
    {
        QStringList list;
        for (int row = 0; row < table(status)->count(); ++row)
            list << table(status)->missionIdAt(row);
        return list;
    }
    // Yields the strings `ids` reads for `rows(first, count)`; idRange(1, 10) gives "1" to "10".
    static QStringList idRange(int first, int count)
    {
        QStringList list;
        for (int id = first; id < first + count; ++id)
            list << QString::number(id);
        return list;
    }

    // "page/status" of every list request of a kind, oldest first.
    QStringList queries(const QString& api)
    {
        // A query of "0/0" is the first page of status 0. Page numbers start at 0.
        QStringList list;
        for (const FakeRequest& request : sent(api))
            list << request.queryValue("page") + "/" + request.queryValue("status");
        return list;
    }

    // A page is idle only when neither its pull-down header nor its load-more footer is still
    // refreshing.
    bool idle(int status) { return !header(status)->isRefreshing() && !footer(status)->isRefreshing(); }

    ShowTableViewCell* cell(int status, int row)
    {
        return dynamic_cast<ShowTableViewCell*>(table(status)->cellForRowAtIndexPath({0, row}));
    }

    // The titles of a row's buttons that show, right to left, and "ribbon" when the ribbon shows.
    QStringList shownActions(ShowTableViewCell* row)
    {
        // Only visible buttons count. Sorting by x, largest first, lists them right to left, and
        // "ribbon" is appended last whatever its position, so the expected lists are stable.
        QList<Button*> buttons;
        for (Button* button : {row->deleatBtn(), row->GoonBtn(), row->sure()})
            if (button->isVisible())
                buttons << button;
        std::sort(buttons.begin(), buttons.end(), [](Button* a, Button* b) { return a->x() > b->x(); });
        QStringList titles;
        for (Button* button : buttons)
            titles << button->title();
        if (row->imagview()->isVisible())
            titles << "ribbon";
        return titles;
    }

    // Null until `open` runs; every page helper dereferences it.
    std::shared_ptr<TaskManageViewController> screen;
};

}  // namespace

// ---- Opening

TEST_F(TaskManageViewControllerTest, FirstDisplaySendsOneRequestForWaitingSingleMissions)
{
    // Opening answers rows 1 to 10 for waiting single missions.
    open();
    EXPECT_EQ(ids(0), idRange(1, 10));
    EXPECT_EQ(screen->segment()->selectedSegmentIndex(), 0);
    EXPECT_EQ(screen->segment()->items(), (QStringList{"单人任务", "多人任务"}));
    for (const QString& title : {QString("等待抢单"), QString("进行中"), QString("已完成")}) {
        auto* button = dynamic_cast<Button*>(driver().findByText(title));
        ASSERT_TRUE(button) << title.toStdString();
        // Only the selected status title uses the accent colour; the other two use the label
        // colour.
        EXPECT_EQ(button->currentTitleColor(), title == "等待抢单" ? Colors::accent : Colors::labelText);
    }
    const QWidget* first = driver().findByText("等待抢单");
    // The indicator's left edge must line up with the first title's left edge, both mapped into
    // window coordinates.
    EXPECT_EQ(screen->indicator()->mapTo(&window(), QPoint()).x(), first->mapTo(&window(), QPoint()).x());
    look(driver(), "loaded");

    EXPECT_EQ(requests(kSingle), 1);
    EXPECT_EQ(requests(kMulti), 0);
    // Exactly one request is sent, for page 0 of status 0, and none for the multi kind. It carries
    // the token and a valid signature.
    EXPECT_EQ(queries(kSingle), QStringList{"0/0"});
    const FakeRequest request = sent(kSingle).first();
    EXPECT_EQ(request.queryValue("token"), kToken);
    EXPECT_TRUE(request.signatureValid);
}

TEST_F(TaskManageViewControllerTest, TitlesAndSwipesChooseTheStatusNeverTwo)
{
    open();
    // `answer` keeps serving this page for every later list request, unlike `answerOnce`.
    server().answer(path(kSingle), page(rows(300, 3)));
    ASSERT_TRUE(driver().tapText("已完成"));
    ASSERT_TRUE(waitFor([&] { return ids(3).size() == 3; }));
    EXPECT_EQ(screen->currentIndex(), 3);
    scheduler().advance(1);
    // Status 3 sits on the third page, two page widths of 375 along the big scroll view.
    EXPECT_EQ(screen->bigScrollView()->contentOffset().x(), 2 * 375);
    EXPECT_EQ(queries(kSingle).last(), "0/3");

    // Back to the first page by a swipe, then to the third by two more.
    const QPoint middle(187, 400);
    // A 300-point drag to the right moves back one page at a time, from 3 to 1 to 0. `advance`
    // lets the paging animation finish.
    for (int expected : {1, 0}) {
        driver().drag(middle, middle + QPoint(300, 0));
        scheduler().advance(1);
        drain();
        EXPECT_EQ(screen->currentIndex(), expected);
    }
    // Leftward drags go 0 to 1 to 3, so the swipe order skips status 2.
    for (int expected : {1, 3}) {
        driver().drag(middle, middle - QPoint(300, 0));
        scheduler().advance(1);
        drain();
        EXPECT_EQ(screen->currentIndex(), expected);
    }
    auto* done = dynamic_cast<Button*>(driver().findByText("已完成"));
    EXPECT_EQ(done->currentTitleColor(), Colors::accent);
    ASSERT_TRUE(waitFor([&] { return idle(0) && idle(1) && idle(3); }));
    // No request, from a tap or a swipe, ever asked for status 2.
    for (const QString& query : queries(kSingle))
        EXPECT_FALSE(query.endsWith("/2")) << query.toStdString();

    // Neither 2 nor 4 is a page, so both calls leave the current index at 3.
    screen->setCurrentIndex(2);
    screen->setCurrentIndex(4);
    EXPECT_EQ(screen->currentIndex(), 3);
}

// ---- Paging

TEST_F(TaskManageViewControllerTest, LoadMoreAsksForTheNextPageOnlyAfterAPageArrived)
{
    // Four queued answers, consumed in order: rows 11 to 20, a 503, a refusal with no rows, then
    // rows 21 to 24.
    open();
    server().answerOnce(path(kSingle), page(rows(11, 10)));
    server().answerOnce(path(kSingle), FakeResponse::raw("busy", "text/plain", 503));
    server().answerOnce(path(kSingle), page({}, "false", "没有更多了"));
    server().answerOnce(path(kSingle), page(rows(21, 4)));

    // Starts the footer's load-more and waits until the footer ends, whatever the answer was.
    const auto loadMore = [&] {
        footer(0)->beginRefreshing();
        EXPECT_TRUE(waitFor([&] { return !footer(0)->isRefreshing(); }));
    };
    loadMore();
    EXPECT_EQ(ids(0), idRange(1, 20));

    loadMore();
    EXPECT_EQ(driver().toastTexts(), QStringList{kNetworkFailure});
    const QRect failure = Toast::visibleToasts(&window()).first()->geometry();
    // A failure toast sits about 100 points above the centre of the screen's view.
    EXPECT_NEAR(failure.center().y(), screen->view()->mapTo(&window(), screen->view()->rect().center()).y() - 100, 2);
    letToastsEnd();

    // A refusal shows the server's message and leaves the 20 rows untouched.
    loadMore();
    EXPECT_EQ(driver().toastTexts(), QStringList{"没有更多了"});
    look(driver(), "no more");
    EXPECT_EQ(ids(0), idRange(1, 20));
    letToastsEnd();

    loadMore();
    EXPECT_EQ(ids(0), idRange(1, 24));
    // The page number advances only after a page arrived. It goes 1 after the first success, then
    // stays at 2 through the failure and the refusal, so rows 21 to 24 come from the third "2/0".
    EXPECT_EQ(queries(kSingle), (QStringList{"0/0", "1/0", "2/0", "2/0", "2/0"}));

    // A pull-down starts again from the first page.
    server().answer(path(kSingle), page(rows(1, 10)));
    // A pull-down resets paging: page 0 replaces the list, so the next load-more asks for page 1
    // again. `mid(5)` skips the five earlier queries.
    ASSERT_TRUE(header(0)->simulatePullDown());
    ASSERT_TRUE(waitFor([&] { return idle(0); }));
    EXPECT_EQ(ids(0), idRange(1, 10));
    server().answer(path(kSingle), page(rows(11, 10)));
    loadMore();
    EXPECT_EQ(queries(kSingle).mid(5), (QStringList{"0/0", "1/0"}));
}

TEST_F(TaskManageViewControllerTest, RefreshAnswersReplaceThePageAndShowTheServersRefusal)
{
    struct Case {
        const char* name;
        FakeResponse answer;
        QStringList ids;
        QString toast;
    };
    // A refusal still shows any rows it brings. An accepted answer without data, or with data that
    // is not a list, empties the page silently. A dropped answer keeps the old rows and shows only
    // the failure toast.
    const Case cases[] = {
        {"refused and empty", FakeResponse::json(envelope("false", "暂无任务", QJsonArray())), {}, "暂无任务"},
        {"refused with rows", FakeResponse::json(envelope("false", "部分数据", rowsOf({5, 6}))), {"5", "6"}, "部分数据"},
        {"no data", FakeResponse::json(envelope("true", "")), {}, ""},
        {"data not a list", FakeResponse::json(envelope("true", "", QJsonObject{{"id", "1"}})), {}, ""},
        {"no answer", FakeResponse::dropped(), idRange(1, 10), kNetworkFailure},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first restores rows 1 to 10, so its result does not depend on the case before
        // it.
        server().answer(path(kSingle), page(rows(1, 10)));
        ASSERT_TRUE(header(0)->simulatePullDown());
        ASSERT_TRUE(waitFor([&] { return idle(0); }));
        letToastsEnd();

        server().answer(path(kSingle), c.answer);
        ASSERT_TRUE(header(0)->simulatePullDown());
        ASSERT_TRUE(waitFor([&] { return idle(0); }));
        EXPECT_EQ(ids(0), c.ids);
        EXPECT_EQ(driver().toastTexts(), c.toast.isEmpty() ? QStringList() : QStringList{c.toast});
        look(driver(), QString::fromUtf8(c.name));
        if (!c.toast.isEmpty()) {
            const QRect box = Toast::visibleToasts(&window()).first()->geometry();
            const QRect list(table(0)->mapTo(&window(), QPoint()), table(0)->size());
            // Refusal and failure toasts sit 100 points above the list's centre.
            EXPECT_NEAR(box.center().y(), list.center().y() - 100, 2);
        }
        letToastsEnd();
    }
}

// ---- Answers that come late

TEST_F(TaskManageViewControllerTest, AnAnswerAfterSwipingAwayStillFillsItsOwnPage)
{
    // Held requests wait for `release`. Here both the opening request and the in-progress request
    // wait, and then they are answered together.
    server().hold(path(kSingle));
    open(page(rows(1, 5)), false);
    ASSERT_TRUE(waitFor([&] { return server().requestCount(path(kSingle)) == 1; }));
    // Registered before the tap, so the second request, for status 1, gets rows 100 and 101 while
    // the first keeps rows 1 to 5.
    server().answer(path(kSingle), page(rows(100, 2)));
    ASSERT_TRUE(driver().tapText("进行中"));
    ASSERT_TRUE(waitFor([&] { return server().requestCount(path(kSingle)) == 2; }));
    server().release(path(kSingle));

    ASSERT_TRUE(waitFor([&] { return idle(0) && idle(1); }));
    EXPECT_EQ(ids(0), idRange(1, 5));
    EXPECT_EQ(ids(1), idRange(100, 2));
    // Rows of the in-progress page offer the completion also when the page was reached by a
    // swipe: the page knows its status.
    driver().drag({187, 400}, {487, 400});
    scheduler().advance(1);
    // A drag right and then left lands back on page 1, this time reached by a swipe rather than a
    // title tap.
    driver().drag({187, 400}, {-113, 400});
    scheduler().advance(1);
    ASSERT_TRUE(waitFor([&] { return idle(0) && idle(1); }));
    EXPECT_EQ(screen->currentIndex(), 1);
    // The in-progress page's rows offer confirmation and delete, right to left.
    EXPECT_EQ(shownActions(cell(1, 0)), (QStringList{"确定完成", "删除"}));
}

TEST_F(TaskManageViewControllerTest, ALoadMoreReplacedByARefreshIsDroppedAndItsFooterEnded)
{
    open();
    // The load-more's answer waits, and comes after the refresh's.
    LateServer late(*environment().defaults, baseUrl());
    // The load-more's answer, rows 11 to 20, is held by the late server until `release`.
    ASSERT_TRUE(late.start(kSingle, page(rows(11, 10))));
    footer(0)->beginRefreshing();
    ASSERT_TRUE(waitFor([&] { return late.waiting() == 1; }));
    late.home();

    server().answerOnce(path(kSingle), page(rows(50, 3)));
    header(0)->beginRefreshing();
    // Starting a refresh ends the pending load-more's footer at once.
    EXPECT_FALSE(footer(0)->isRefreshing()) << "the refresh takes the load-more's place";
    ASSERT_TRUE(waitFor([&] { return idle(0) && ids(0) == idRange(50, 3); }));

    // The handled count tells when the late answer has been processed, since it changes nothing
    // visible.
    const int answered = handled(kSingle);
    late.release();
    ASSERT_TRUE(waitFor([&] { return handled(kSingle) == answered + 1; }));
    drain();
    // The late answer asked for page 1, yet the list keeps the refresh's rows 50 to 52 and the
    // table's page stays 0.
    EXPECT_EQ(ids(0), idRange(50, 3)) << "the replaced page is not appended";
    EXPECT_TRUE(idle(0));
    EXPECT_EQ(table(0)->page(), 0);
    EXPECT_EQ(late.server().lastRequest(path(kSingle))->queryValue("page"), "1");
}

TEST_F(TaskManageViewControllerTest, AKindChangeBeforeTheFirstAnswerLoadsTheNewKindOnly)
{
    // Both kinds are held, so the single answer for page 0 can be released after the kind has
    // changed.
    server().hold(path(kSingle));
    server().hold(path(kMulti));
    open(page(rows(1, 5)), false);
    server().answer(path(kMulti), page(rows(200, 4, "1", true)));
    ASSERT_TRUE(driver().tapText("多人任务"));
    // Tapping the second segment sets the screen's `wanted_or_can` to 1, and a multi request
    // follows.
    EXPECT_EQ(screen->wanted_or_can(), 1);
    ASSERT_TRUE(waitFor([&] { return server().requestCount(path(kMulti)) == 1; }));

    // The first answer comes after the change: the page stays empty, still loading.
    server().release(path(kSingle));
    // The single answer is handled but dropped: page 0 stays empty, takes the new kind's value and
    // keeps refreshing until the multi answer comes.
    ASSERT_TRUE(waitFor([&] { return handled(kSingle) == 1; }));
    EXPECT_EQ(table(0)->count(), 0);
    EXPECT_EQ(table(0)->wanted_or_can(), 1);
    EXPECT_TRUE(header(0)->isRefreshing());

    server().release(path(kMulti));
    ASSERT_TRUE(waitFor([&] { return idle(0); }));
    EXPECT_EQ(ids(0), idRange(200, 4));
    EXPECT_EQ(queries(kMulti), QStringList{"0/0"});
    // A multi row shows its taker count over its limit in the accent colour, and its `code` is 1.
    EXPECT_EQ(cell(0, 0)->CYLable()->text(), "3/10");
    EXPECT_EQ(cell(0, 0)->CYLable()->textColor(), Colors::accent);
    EXPECT_EQ(cell(0, 0)->code(), 1);
    look(driver(), "multi-taker rows");
}

TEST_F(TaskManageViewControllerTest, AKindChangeEmptiesEveryPageAndDropsTheirAnswers)
{
    open();
    server().answer(path(kSingle), page(rows(100, 3)));
    ASSERT_TRUE(driver().tapText("进行中"));
    ASSERT_TRUE(waitFor([&] { return ids(1).size() == 3; }));

    // The in-progress page's refresh is still under way when the kind changes.
    server().answer(path(kSingle), page(rows(150, 6)));
    server().hold(path(kSingle));
    header(1)->endRefreshing();
    header(1)->beginRefreshing();
    ASSERT_TRUE(waitFor([&] { return server().requestCount(path(kSingle)) == 3; }));
    // This answer serves page 1's reload after the kind change.
    server().answer(path(kMulti), page(rows(400, 2, "1", true)));
    ASSERT_TRUE(driver().tapText("多人任务"));
    // The kind change empties all three pages at once and sets each to the new kind.
    for (int status : {0, 1, 3}) {
        EXPECT_EQ(table(status)->count(), 0) << status;
        EXPECT_EQ(table(status)->wanted_or_can(), 1) << status;
    }
    ASSERT_TRUE(waitFor([&] { return ids(1) == idRange(400, 2); }));
    // The held single answer, released after the multi rows arrived, must not replace them.
    server().release(path(kSingle));
    ASSERT_TRUE(waitFor([&] { return handled(kSingle) == 3; }));
    EXPECT_EQ(ids(1), idRange(400, 2));
    EXPECT_EQ(table(1)->wanted_or_can(), 1);

    // Another page reloads with the new kind when its title is tapped.
    server().answer(path(kMulti), page(rows(600, 1, "1", true)));
    ASSERT_TRUE(driver().tapText("等待抢单"));
    ASSERT_TRUE(waitFor([&] { return ids(0) == QStringList{"600"}; }));
    // Page 0 reloads with the new kind only when its title is tapped, so the multi queries are
    // "0/1" and then "0/0".
    EXPECT_EQ(queries(kMulti), (QStringList{"0/1", "0/0"}));
    EXPECT_TRUE(idle(0) && idle(1));
}

TEST_F(TaskManageViewControllerTest, RowButtonsFollowTheStatusAndPayment)
{
    struct Case {
        const char* title;
        int status;
        QStringList unpaid;
        QStringList paid;
    };
    // Unpaid rows have pay status "0", paid rows "1". Only a waiting, unpaid row offers continued
    // payment and the ribbon. In-progress rows always offer confirmation, and completed rows offer
    // only delete.
    const Case cases[] = {
        {"等待抢单", 0, {"继续支付", "删除", "ribbon"}, {"删除"}},
        {"进行中", 1, {"确定完成", "删除"}, {"确定完成", "删除"}},
        {"已完成", 3, {"删除"}, {"删除"}},
    };
    // Row 1 is unpaid and row 2 is paid. Every status page gets the same two rows.
    QJsonArray both = rows(1, 1, "0");
    both.append(missionRow(2, "1"));
    open(page(both));
    server().answer(path(kSingle), page(both));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(driver().tapText(c.title));
        ASSERT_TRUE(waitFor([&] { return idle(c.status) && table(c.status)->count() == 2; }));
        // Lets the page's scroll animation finish before the buttons are read.
        scheduler().advance(1);
        drain();
        EXPECT_EQ(shownActions(cell(c.status, 0)), c.unpaid);
        EXPECT_EQ(shownActions(cell(c.status, 1)), c.paid);
        // Each cell's type matches the status of the page it is on.
        EXPECT_EQ(cell(c.status, 0)->type(), c.status);
    }
    look(driver(), "completed-page");
}

TEST_F(TaskManageViewControllerTest, RowShowsTheRecordAndABadgeColourItCanRead)
{
    QJsonObject row = missionRow(7);
    row.insert("creat_time", "2024-05-21 10:00");
    // A numeric amount, unlike the usual string, must still be shown as "99.5".
    row.insert("money", 99.5);
    // The amount to pay for a batch of many places at several schools.
    QJsonObject large = missionRow(8);
    large.insert("creat_time", "2024-05-21 10:00");
    large.insert("money", "12345.67");
    open(page(QJsonArray{row, large}));
    ShowTableViewCell* wide = cell(0, 1);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->moneyLable()->text(), "12345.67");
    // The time label must start more than 12 points after the end of the full amount.
    EXPECT_LT(wide->moneyLable()->geometry().right() + 12, wide->timeLable()->geometry().left())
        << "the time and its icon follow the whole amount";
    ShowTableViewCell* shown = cell(0, 0);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->titleLable()->text(), "任务7");
    EXPECT_EQ(shown->addressLable()->text(), "复旦大学");
    EXPECT_EQ(shown->moneyLable()->text(), "99.5");
    EXPECT_EQ(shown->timeLable()->text(), "2024-05-21 10:00");
    EXPECT_EQ(shown->LXlable()->text(), "跑腿");
    EXPECT_EQ(shown->LXlable()->backgroundColor(), QColor("#ff8a65"));
    EXPECT_FALSE(shown->CYLable()->isVisible());
    // Each row's background spans the full 375 width, from 9 points down and 138 high.
    EXPECT_EQ(shown->BG()->geometry(), QRect(0, 9, 375, 138));
    look(driver(), "row");

    struct Colour {
        QString text;
        QColor shown;
    };
    // Only "#" followed by six hex digits, in either case, is read as a colour. Empty text, 5 or 7
    // digits, a missing "#" or a non-hex digit all fall back to grey text.
    for (const Colour& c : {Colour{"#A16DDA", QColor("#a16dda")}, Colour{"", Colors::greyText},
                            Colour{"#12345", Colors::greyText}, Colour{"a16dda0", Colors::greyText},
                            Colour{"#12345g", Colors::greyText}, Colour{"#1234567", Colors::greyText}}) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ShowTableViewCell::badgeColor(c.text), c.shown);
    }
}

TEST_F(TaskManageViewControllerTest, RowTapOpensTheDetailAndContinuePaymentOpensThePayment)
{
    // An unpaid waiting row, so its continue-payment button shows.
    open(page(rows(41, 1, "0")));
    ASSERT_TRUE(driver().tap(cell(0, 0)->titleLable()));
    drain();
    // Detail and payment screens open as recording screens that keep the class name and the
    // properties they were given.
    auto detail = std::dynamic_pointer_cast<OpenedScreen>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->className, "Task_DetailsViewController");
    EXPECT_EQ(detail->properties, (QVariantMap{{"mission_id", "41"}}));
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
    nav->popViewController(false);
    ASSERT_TRUE(waitFor([&] { return idle(0); }));

    ASSERT_TRUE(driver().tap(cell(0, 0)->GoonBtn()));
    drain();
    auto pay = std::dynamic_pointer_cast<OpenedScreen>(nav->topViewController());
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->className, "PayViewController");
    // The payment screen gets a title and the row's mission id, amount and batch id.
    EXPECT_EQ(pay->properties, (QVariantMap{{"title", "任务支付"}, {"mission_id", "41"}, {"money", "12.5"}, {"batch_id", "b41"}}));
    EXPECT_TRUE(pay->hidesBottomBarWhenPushed());
}

TEST_F(TaskManageViewControllerTest, ReturningReloadsThePageOnlyWhenItIsAtItsTop)
{
    open(page(rows(1, 10)));
    // Each return reloads with the same ten rows, so only the request count shows whether a reload
    // happened.
    server().answer(path(kSingle), page(rows(1, 10)));
    const auto returnFromDetail = [&] {
        // Taps the first visible row, so it still works after the list has been scrolled.
        ASSERT_TRUE(driver().tap(cell(0, table(0)->indexPathsForVisibleRows().front().row)->titleLable()));
        drain();
        nav->popViewController(false);
        ASSERT_TRUE(waitFor([&] { return idle(0); }));
    };
    returnFromDetail();
    // Returning while the page is at its top sends a second list request.
    EXPECT_EQ(server().requestCount(path(kSingle)), 2);

    table(0)->setContentOffset({0, 300});
    returnFromDetail();
    // After scrolling 300 points down, returning sends none.
    EXPECT_EQ(server().requestCount(path(kSingle)), 2);
}

// ---- Deleting and confirming

TEST_F(TaskManageViewControllerTest, DeletingASingleMissionAsksAndRemovesItOnlyWhenDeleted)
{
    open(page(rowsOf({1, 2, 3})));
    // Every delete is refused until the answer is replaced.
    server().answer(path(kDelete), FakeResponse::json(envelope("false", "任务进行中，不能删除")));

    ASSERT_TRUE(driver().tap(cell(0, 1)->deleatBtn()));
    auto alert = driver().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "确定");
    EXPECT_EQ(alert->message, "要删除任务吗?");
    EXPECT_EQ(alert->actions, (QStringList{"取消", "确定"}));
    look(driver(), "alert");
    // Cancelling the question sends no request.
    ASSERT_TRUE(driver().tapAlertAction("取消"));
    drain();
    EXPECT_EQ(requests(kDelete), 0);

    ASSERT_TRUE(driver().tap(cell(0, 1)->deleatBtn()));
    ASSERT_TRUE(driver().tapAlertAction("确定"));
    ASSERT_TRUE(waitFor([&] { return !driver().toastTexts().isEmpty(); }));
    EXPECT_EQ(driver().toastTexts(), QStringList{"任务进行中，不能删除"});
    // A refused delete shows the server's message and removes nothing.
    EXPECT_EQ(ids(0), (QStringList{"1", "2", "3"}));
    ASSERT_EQ(sent(kDelete).size(), 1) << "the cancelled one sent nothing";
    EXPECT_EQ(sent(kDelete).first().queryValue("mission_id"), "2");
    EXPECT_EQ(sent(kDelete).first().queryValue("token"), kToken);
    letToastsEnd();

    server().answer(path(kDelete), FakeResponse::json(envelope("true", "删除成功")));
    ASSERT_TRUE(driver().tap(cell(0, 1)->deleatBtn()));
    ASSERT_TRUE(driver().tapAlertAction("确定"));
    ASSERT_TRUE(waitFor([&] { return ids(0).size() == 2; }));
    EXPECT_EQ(ids(0), (QStringList{"1", "3"}));
    EXPECT_EQ(driver().toastTexts(), QStringList{"删除成功"});
    look(driver(), "toast");
    const QRect box = Toast::visibleToasts(&window()).first()->geometry();
    const QRect list(table(0)->mapTo(&window(), QPoint()), table(0)->size());
    // A success toast is centred on the list, unlike the refusal toasts raised 100 points above
    // it.
    EXPECT_NEAR(box.center().y(), list.center().y(), 2);
}

TEST_F(TaskManageViewControllerTest, ADeleteDuringARefreshRemovesTheMissionItWasFor)
{
    open(page(rowsOf({1, 2, 3})));
    server().answer(path(kDelete), FakeResponse::json(envelope("true", "删除成功")));
    // The delete stays pending while the list is refreshed under it.
    server().hold(path(kDelete));
    ASSERT_TRUE(driver().tap(cell(0, 1)->deleatBtn()));
    ASSERT_TRUE(driver().tapAlertAction("确定"));
    EXPECT_EQ(driver().spinnerTexts().size(), 1) << "the overlay covers the screen while the request is handed over";
    drain();
    EXPECT_TRUE(driver().spinnerTexts().isEmpty()) << "the overlay goes as soon as the request is handed over";

    // The list moves under the pending delete.
    server().answer(path(kSingle), page(rowsOf({9, 8, 2, 3})));
    header(0)->beginRefreshing();
    ASSERT_TRUE(waitFor([&] { return ids(0) == QStringList{"9", "8", "2", "3"}; }));
    server().release(path(kDelete));
    ASSERT_TRUE(waitFor([&] { return ids(0).size() == 3; }));
    // The delete removes mission 2 by its id wherever it now sits, so 9, 8 and 3 remain.
    EXPECT_EQ(ids(0), (QStringList{"9", "8", "3"}));
}

TEST_F(TaskManageViewControllerTest, ADeleteRemovesEveryRowOfItsMission)
{
    // Pages that overlapped: the mission is listed twice.
    QJsonArray list = rowsOf({1, 2, 3});
    // Mission 2 is listed at rows 1 and 3.
    list.append(missionRow(2));
    open(page(list));
    ASSERT_EQ(ids(0), (QStringList{"1", "2", "3", "2"}));
    server().answer(path(kDelete), FakeResponse::json(envelope("true", "删除成功")));
    ASSERT_TRUE(driver().tap(cell(0, 1)->deleatBtn()));
    ASSERT_TRUE(driver().tapAlertAction("确定"));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"删除成功"}; }));
    // One delete request removes both rows of mission 2.
    EXPECT_EQ(ids(0), (QStringList{"1", "3"}));
    EXPECT_EQ(requests(kDelete), 1);
}

TEST_F(TaskManageViewControllerTest, APagesRefusalOrFailureShowsOnlyWhileThatPageIsOnShow)
{
    struct Case {
        const char* name;
        bool loadMore;
        FakeResponse answer;
        QString toast;
    };
    const Case cases[] = {
        {"refresh refused", false, FakeResponse::json(envelope("false", "暂无任务", QJsonArray())), "暂无任务"},
        {"refresh without answer", false, FakeResponse::dropped(), kNetworkFailure},
        {"load-more without rows", true, FakeResponse::json(envelope("false", "没有更多了", QJsonArray())), "没有更多了"},
        {"load-more without answer", true, FakeResponse::dropped(), kNetworkFailure},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ask = [&] {
            if (c.loadMore)
                footer(0)->beginRefreshing();
            else
                ASSERT_TRUE(header(0)->simulatePullDown());
        };
        // The waiting page asks; its answer comes once the in-progress page is on show.
        server().answer(path(kSingle), c.answer);
        server().hold(path(kSingle));
        ask();
        ASSERT_TRUE(waitFor([&] { return server().heldAnswers(path(kSingle)) == 1; }));
        server().answer(path(kSingle), page(rows(100, 2)));
        screen->setCurrentIndex(1);
        ASSERT_TRUE(waitFor([&] { return server().heldAnswers(path(kSingle)) == 2; }));
        server().release(path(kSingle));
        ASSERT_TRUE(waitFor([&] { return idle(0) && idle(1) && ids(1) == idRange(100, 2); }));
        drain();
        // Page 0's refusal or failure shows nothing while page 1 is on show.
        EXPECT_TRUE(driver().toastTexts().isEmpty()) << "nothing about the other page over this one";

        // On its own page, it says so.
        screen->setCurrentIndex(0);
        ASSERT_TRUE(waitFor([&] { return idle(0); }));
        // The same answer repeated with page 0 on show must produce its toast.
        server().answer(path(kSingle), c.answer);
        ask();
        ASSERT_TRUE(waitFor([&] { return idle(0) && !driver().toastTexts().isEmpty(); }));
        EXPECT_EQ(driver().toastTexts(), QStringList{c.toast});
        look(driver(), QString::fromUtf8(c.name));
        letToastsEnd();
    }
}

TEST_F(TaskManageViewControllerTest, ASecondDeleteWaitsForTheFirst)
{
    open(page(rowsOf({1, 2, 3})));
    server().answer(path(kDelete), FakeResponse::json(envelope("true", "删除成功")));
    server().hold(path(kDelete));
    ASSERT_TRUE(driver().tap(cell(0, 0)->deleatBtn()));
    ASSERT_TRUE(driver().tapAlertAction("确定"));
    drain();
    ASSERT_TRUE(driver().tap(cell(0, 1)->deleatBtn()));
    // While the first delete is pending, a second tap asks nothing.
    EXPECT_FALSE(driver().alert()) << "no second question while the first delete is under way";
    server().release(path(kDelete));
    ASSERT_TRUE(waitFor([&] { return ids(0).size() == 2; }));
    EXPECT_EQ(ids(0), (QStringList{"2", "3"}));
    // Only mission 1 is deleted and only one request is sent.
    EXPECT_EQ(requests(kDelete), 1);
}

TEST_F(TaskManageViewControllerTest, ConfirmingASingleTakerSendsTheTakerAndReloadsAfterTheMessage)
{
    open();
    server().answer(path(kSingle), page(rowsOf({61, 62})));
    ASSERT_TRUE(driver().tapText("进行中"));
    ASSERT_TRUE(waitFor([&] { return idle(1) && ids(1).size() == 2; }));
    scheduler().advance(1);
    drain();

    server().answer(path(kConfirm), FakeResponse::json(envelope("true", "确认成功")));
    ASSERT_TRUE(driver().tap(cell(1, 1)->sure()));
    auto alert = driver().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "确认完成");
    ASSERT_TRUE(driver().tapAlertAction("确定"));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"确认成功"}; }));
    look(driver(), "confirmed");
    const FakeRequest request = sent(kConfirm).first();
    EXPECT_EQ(request.queryValue("mission_id"), "62");
    // The confirmation carries the row's taker id, 7000 plus 62.
    EXPECT_EQ(request.queryValue("taker_user_id"), "7062");
    const int before = server().requestCount(path(kSingle));
    // The page does not reload while the success toast is still showing.
    EXPECT_FALSE(header(1)->isRefreshing());

    server().answer(path(kSingle), page(rowsOf({61})));
    letToastsEnd();
    // Once the toast time has passed, exactly one reload follows.
    ASSERT_TRUE(waitFor([&] { return idle(1) && server().requestCount(path(kSingle)) == before + 1; }));
    EXPECT_EQ(ids(1), QStringList{"61"});

    // A dropped confirmation shows the failure toast and triggers no reload.
    server().answer(path(kConfirm), FakeResponse::dropped());
    ASSERT_TRUE(driver().tap(cell(1, 0)->sure()));
    ASSERT_TRUE(driver().tapAlertAction("确定"));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{kNetworkFailure}; }));
    letToastsEnd();
    EXPECT_EQ(server().requestCount(path(kSingle)), before + 1) << "a failed confirmation reloads nothing";
}

TEST_F(TaskManageViewControllerTest, MultiTakerRowsOpenTheTakersScreens)
{
    // Multi rows 80 and 81 answer every multi request, including page 1's reload after the kind
    // change.
    server().answer(path(kMulti), page(rows(80, 2, "1", true)));
    open();
    ASSERT_TRUE(driver().tapText("多人任务"));
    ASSERT_TRUE(driver().tapText("进行中"));
    ASSERT_TRUE(waitFor([&] { return idle(1) && ids(1).size() == 2; }));
    scheduler().advance(1);
    drain();

    ASSERT_TRUE(driver().tap(cell(1, 1)->sure()));
    // Confirming a multi-taker row asks nothing. It pushes the takers' confirmation screen for
    // mission 81.
    EXPECT_FALSE(driver().alert());
    auto sure = std::dynamic_pointer_cast<SUREViewController>(nav->topViewController());
    ASSERT_TRUE(sure);
    EXPECT_EQ(sure->mission_id(), "81");
    EXPECT_EQ(driver().navigationBarTitle(), "确认完成");
    EXPECT_TRUE(sure->hidesBottomBarWhenPushed());
    nav->popViewController(false);
    ASSERT_TRUE(waitFor([&] { return idle(1); }));
    scheduler().advance(1);
    drain();

    ASSERT_TRUE(driver().tap(cell(1, 0)->deleatBtn()));
    auto removal = std::dynamic_pointer_cast<DelectViewController>(nav->topViewController());
    ASSERT_TRUE(removal);
    EXPECT_EQ(removal->mission_id(), "80");
    EXPECT_EQ(driver().navigationBarTitle(), "删除任务");
    // Deleting a multi-taker row opens the deletion screen for mission 80 and sends no delete
    // request itself.
    EXPECT_EQ(requests(kDelete), 0);
}
