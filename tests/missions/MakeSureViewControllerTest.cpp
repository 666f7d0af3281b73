/*
 * Tests the screen that confirms a partner's missions as done, opened the way the chat opens it:
 * through ScreenCatalog and ScreenRegistry with the partner's user_id. open() answers the list
 * request with records and waits until every record is on the screen. Row height depends on
 * whether a record carries pic_url. Tapping a row appends to selectedArray(), and only the last
 * row tapped is ticked. The confirm button sends the single or the multi confirmation according to
 * the record's type, one at a time, tracked by isConfirming(). Toasts report answers and failures,
 * and the list itself is never reloaded.
 */
#include "SeenWhole.h"
#include "support/SignedInStackTest.h"

#include "app/ScreenCatalog.h"
#include "missions/MakeSureCell.h"
#include "missions/MakeSureViewController.h"
#include "shell/ScreenRegistry.h"
#include "shell/widgets/PictureUrl.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace {

const QString kListPath = "v3/vkt/api/get_now_doing";
const QString kSinglePath = "v3/vkt/api/confirm_single_mission";
const QString kMultiPath = "v3/vkt/api/confirm_multi_mission_user";
const QString kPartner = "3002";

// An undefined picUrl leaves "pic_url" out of the record, whereas "" keeps the key with an empty
// value.
QJsonObject record(const QString& id, const QString& missionId, const QString& type, const QJsonValue& picUrl)
{
    QJsonObject r{{"id", id},
                  {"mission_id", missionId},
                  {"type", type},
                  {"mission_describe", "任务 " + missionId},
                  {"creat_time", "2024-05-01 10:00"},
                  {"take_time", "2024-05-02 11:30"}};
    if (!picUrl.isUndefined())
        r.insert("pic_url", picUrl);
    return r;
}

// Rows: no pictures, one key, five keys, no pic_url at all, a kind the client does not know.
QJsonArray sampleRecords()
{
    // "sigle" and "multi" are the type values the screen sends confirmations for; "group" sends
    // nothing, as AMissionOfAnUnknownKindSendsNothing checks.
    return {record("71", "501", "sigle", ""),
            record("72", "502", "multi", "one.png"),
            record("73", "503", "sigle", "k1.png,k2.png,k3.png,k4.png,k5.png"),
            record("74", "504", "multi", QJsonValue::Undefined),
            record("75", "505", "group", "")};
}

class MakeSureViewControllerTest : public SignedInStackTest {
protected:
    void answerList(const QJsonObject& answer) { server().answer(path(kListPath), FakeResponse::json(answer)); }

    // The screen as the chat opens it, once its list has arrived.
    std::shared_ptr<MakeSureViewController> open(const QJsonArray& records = sampleRecords())
    {
        answerList({{"status", "true"}, {"data", records}});
        // The screen is created by name, so the catalog must be registered before create() can
        // find it.
        ScreenCatalog::registerAll();
        auto screen = std::dynamic_pointer_cast<MakeSureViewController>(
            ScreenRegistry::create("MakeSureViewController", {{"user_id", kPartner}}));
        EXPECT_TRUE(screen);
        if (!screen)
            return nullptr;
        push(screen);
        // Waiting for the row count means the records have arrived, not just that the request was
        // handled.
        EXPECT_TRUE(waitFor([&] { return screen->dataMutArray().size() == records.size(); }));
        drain();
        return screen;
    }

    MakeSureCell* cell(MakeSureViewController& screen, int row)
    {
        // Scrolling first brings the row into view, so cellForRowAtIndexPath has a cell to return
        // for lower rows.
        screen.tableV()->scrollToRowAtIndexPath({0, row}, TableView::ScrollPosition::None, false);
        return dynamic_cast<MakeSureCell*>(screen.tableV()->cellForRowAtIndexPath({0, row}));
    }

    bool tapRow(MakeSureViewController& screen, int row)
    {
        MakeSureCell* c = cell(screen, row);
        // Taps on the description label, which lies inside the row, rather than on the tick
        // button.
        return c && driver().tap(c->mission_describe());
    }

    bool confirm() { return driver().tapName("makeSureButton"); }

    // The parameters a request carried besides the signature's and the token.
    static QSet<QString> ownKeys(const FakeRequest& request)
    {
        QSet<QString> keys;
        for (const auto& [key, value] : request.query)
            if (key != "timestamp" && key != "sig" && key != "token")
                keys.insert(key);
        return keys;
    }
};

}  // namespace

TEST_F(MakeSureViewControllerTest, ListsThePartnersMissionsWithRowsSizedByTheirPictures)
{
    auto screen = open();
    look(driver(), "loaded");
    EXPECT_EQ(driver().navigationBarTitle(), "确认完成");
    const FakeRequest list = *server().lastRequest(path(kListPath));
    EXPECT_EQ(list.queryValue("user_id"), kPartner);
    EXPECT_EQ(list.queryValue("token"), kToken);
    EXPECT_EQ(screen->countTextLab()->text(), "共选择0个任务");

    struct Row {
        double height;
        int timesY;
        QStringList urls;  // the thumbnail places, left to right
    };
    // Every thumbnail is cropped to 132 x 104.
    const auto thumb = [](const QString& key) {
        return QString("http://pictures.localhost/%1?imageView2/1/w/132/h/104/interlace/1").arg(key);
    };
    // A record with no pictures gets 100 high with its times at y 65; any pic_url key, even one
    // missing from the answer, gets 166 high with its times at y 141. Five keys show only the
    // first three.
    const Row rows[] = {
        {100, 65, {"", "", ""}},
        {166, 141, {thumb("one.png"), "", ""}},
        {166, 141, {thumb("k1.png"), thumb("k2.png"), thumb("k3.png")}},
        {166, 141, {"", "", ""}},
    };
    TableView* table = screen->tableV();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(table->rectForRowAtIndexPath({0, i}).height(), rows[i].height);
        MakeSureCell* c = cell(*screen, i);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->loadedUrls(), rows[i].urls);
        EXPECT_EQ(c->creat_time()->y(), rows[i].timesY);
        EXPECT_EQ(c->take_time()->y(), rows[i].timesY);
        EXPECT_EQ(c->image(0)->isVisible(), rows[i].height == 166);
        // The tick button is centred vertically: int(100 / 2 - 11) = 39 and int(166 / 2 - 11) =
        // 72.
        EXPECT_EQ(c->selectOrNotBtn()->geometry(), QRect(20, int(rows[i].height / 2 - 11), 22, 22));
        EXPECT_EQ(c->tickImageName(), "select_n");
    }
    MakeSureCell* first = cell(*screen, 0);
    EXPECT_EQ(first->mission_describe()->text(), "任务 501");
    EXPECT_EQ(first->creat_time()->text(), "发布时间2024-05-01 10:00");
    EXPECT_EQ(first->take_time()->text(), "抢单时间2024-05-02 11:30");
    // 120 wide from 0.2 W and ending 20 from the right edge; a time with its date needs more:
    // the first grows to the right, the second to the left, and they do not meet.
    const QRect created = first->creat_time()->geometry(), taken = first->take_time()->geometry();
    // 0.2 * 375 = 75.
    EXPECT_EQ(created.left(), 75);
    // right() + 1 is the right edge: 375 - 20 = 355.
    EXPECT_EQ(taken.right() + 1, 375 - 20);
    EXPECT_GE(created.width(), std::max(120.0, QFontMetricsF(first->creat_time()->font()).horizontalAdvance(first->creat_time()->text())));
    EXPECT_GE(taken.width(), std::max(120.0, QFontMetricsF(first->take_time()->font()).horizontalAdvance(first->take_time()->text())));
    EXPECT_LE(created.right() + 4, taken.left());
}

TEST_F(MakeSureViewControllerTest, APictureKeyStaysOneSegmentOfTheThumbnailUrl)
{
    MakeSureTagertsModel model;
    // The key holds a space, "?", "#" and "/" before the comma, so it is split into two keys.
    model.pic_url = "a b/c?x=1#f.png,ok.png";
    const QStringList urls = MakeSureCell::thumbnailUrls(model);
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls[0], PictureUrl::cropped("a b/c?x=1#f.png", 132, 104));
    EXPECT_TRUE(urls[0].endsWith("?imageView2/1/w/132/h/104/interlace/1"));
    // A single "?" and no "#" show the key was escaped as one path segment and did not start its
    // own query or fragment.
    EXPECT_EQ(urls[0].count('?'), 1);
    EXPECT_FALSE(urls[0].contains('#'));
}

TEST_F(MakeSureViewControllerTest, TheLastRowTappedIsTheOneConfirmed)
{
    server().answer(path(kSinglePath), FakeResponse::json({{"status", "true"}, {"msg", "确认成功"}}));
    auto screen = open();
    ASSERT_TRUE(tapRow(*screen, 0));
    ASSERT_TRUE(tapRow(*screen, 2));
    ASSERT_TRUE(tapRow(*screen, 2));
    // Every tap is recorded, repeats included, but the tick and the count follow only the last row
    // tapped.
    EXPECT_EQ(screen->selectedArray(), QList<int>({0, 2, 2}));
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(cell(*screen, row)->tickImageName(), row == 2 ? "select_p" : "select_n") << "row " << row;
    EXPECT_EQ(screen->countTextLab()->text(), "共选择1个任务");
    look(driver(), "chosen");

    ASSERT_TRUE(confirm());
    ASSERT_TRUE(waitFor([&] { return !driver().toastTexts().isEmpty(); }));
    const FakeRequest sent = *server().lastRequest(path(kSinglePath));
    // Row 2 holds mission 503, so the last tap decides what is confirmed.
    EXPECT_EQ(sent.queryValue("mission_id"), "503");
    EXPECT_EQ(requests(kMultiPath), 0);
    expectToastFor("确认成功", 1.0);
    // The list stays as it was, the row still chosen, also when drawn again.
    EXPECT_EQ(screen->dataMutArray().size(), 5);
    EXPECT_EQ(cell(*screen, 2)->tickImageName(), "select_p");
    // Confirming does not reload the list.
    EXPECT_EQ(requests(kListPath), 1) << "the list is not asked again";
}

TEST_F(MakeSureViewControllerTest, EachKindSendsItsOwnConfirmation)
{
    struct Case {
        int row;
        QString path;
        QList<QPair<QString, QString>> params;
    };
    const Case cases[] = {
        {0, kSinglePath, {{"mission_id", "501"}, {"taker_user_id", kPartner}}},
        {1, kMultiPath, {{"id", "72"}, {"mission_id", "502"}, {"user_id", kPartner}}},
    };
    server().answer(path(kSinglePath), FakeResponse::json({{"status", "true"}, {"msg", "确认成功"}}));
    server().answer(path(kMultiPath), FakeResponse::json({{"status", "true"}, {"msg", "确认成功"}}));
    auto screen = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const int before = requestLog().handled(path(c.path));
        ASSERT_TRUE(tapRow(*screen, c.row));
        ASSERT_TRUE(confirm());
        ASSERT_TRUE(waitForHandled(c.path, before + 1));
        ASSERT_TRUE(server().lastRequest(path(c.path)));
        const FakeRequest sent = *server().lastRequest(path(c.path));
        QSet<QString> expectedKeys;
        for (const auto& [key, value] : c.params) {
            EXPECT_EQ(sent.queryValue(key), value) << key.toStdString();
            expectedKeys.insert(key);
        }
        EXPECT_EQ(ownKeys(sent), expectedKeys);
        EXPECT_EQ(sent.queryValue("token"), kToken);
        EXPECT_TRUE(sent.signatureValid);
        // Lets the previous toast pass before the next case.
        scheduler().advance(1.1);
        drain();
    }
}

TEST_F(MakeSureViewControllerTest, AMissionOfAnUnknownKindSendsNothing)
{
    auto screen = open();
    ASSERT_TRUE(tapRow(*screen, 4));
    ASSERT_TRUE(confirm());
    // An unknown kind does not even enter the confirming state, so the button stays free.
    EXPECT_FALSE(screen->isConfirming());
    EXPECT_EQ(requests(kSinglePath) + requests(kMultiPath), 0);
    drain();
    EXPECT_TRUE(driver().toastTexts().isEmpty());
    EXPECT_EQ(requests(kSinglePath) + requests(kMultiPath), 0);
}

TEST_F(MakeSureViewControllerTest, NothingChosenAsksForARow)
{
    struct Case {
        const char* name;
        QJsonObject answer;
    };
    // An empty list, "data" that is an object, and a "false" status all leave zero rows.
    const Case cases[] = {
        {"no mission in progress", {{"status", "true"}, {"data", QJsonArray()}}},
        {"data that is no list", {{"status", "true"}, {"data", QJsonObject{{"id", "1"}}}}},
        {"no data", {{"status", "false"}, {"msg", "没有数据"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answerList(c.answer);
        auto screen = push(std::make_shared<MakeSureViewController>());
        ASSERT_TRUE(waitForHandled(kListPath));
        EXPECT_EQ(screen->tableV()->numberOfRowsInSection(0), 0);
        EXPECT_EQ(screen->countTextLab()->text(), "共选择0个任务");
        // With no row chosen, confirming asks for a row instead of sending.
        ASSERT_TRUE(confirm());
        EXPECT_EQ(requests(kSinglePath) + requests(kMultiPath), 0);
        look(driver(), QString::fromUtf8(c.name));
        expectToastFor("请选择你要完成的订单", 1.0);
        nav->popViewController(false);
        drain();
    }
}

TEST_F(MakeSureViewControllerTest, AnAnswerWithoutStatusOrAFailureLeavesTheListAlone)
{
    // Without "status" the records are ignored even though "data" holds them.
    answerList({{"data", sampleRecords()}});
    auto screen = push(std::make_shared<MakeSureViewController>());
    ASSERT_TRUE(waitForHandled(kListPath));
    EXPECT_TRUE(screen->dataMutArray().isEmpty());
    nav->popViewController(false);

    // An HTTP error is reported with the same timeout text as a dropped request.
    server().answer(path(kListPath), FakeResponse::raw("busy", "text/plain", 503));
    auto failed = push(std::make_shared<MakeSureViewController>());
    ASSERT_TRUE(waitFor([&] { return !driver().toastTexts().isEmpty(); }));
    EXPECT_TRUE(failed->dataMutArray().isEmpty());
    expectToastFor("网络请求超时", 1.0);
}

TEST_F(MakeSureViewControllerTest, OneConfirmationAtATimeThenAgainAfterTheAnswer)
{
    server().answer(path(kMultiPath), FakeResponse::json({{"status", "false"}, {"msg", "该用户尚未完成"}}));
    // The answer is held, so the request stays in flight while the second tap is tried.
    server().hold(path(kMultiPath));
    auto screen = open();
    ASSERT_TRUE(tapRow(*screen, 1));
    ASSERT_TRUE(confirm());
    EXPECT_TRUE(screen->isConfirming());
    // The second tap while confirming sends no second request.
    ASSERT_TRUE(confirm());
    EXPECT_EQ(requests(kMultiPath), 1);
    ASSERT_TRUE(waitFor([&] { return server().heldAnswers(path(kMultiPath)) == 1; }));
    server().release(path(kMultiPath));
    ASSERT_TRUE(waitFor([&] { return !driver().toastTexts().isEmpty(); }));
    look(driver(), "toast");
    expectToastFor("该用户尚未完成", 1.0);
    // A refused confirmation removes nothing and keeps the row ticked.
    EXPECT_EQ(screen->dataMutArray().size(), 5) << "a refused confirmation keeps the row";
    EXPECT_EQ(cell(*screen, 1)->tickImageName(), "select_p");

    // An answer without "status" shows nothing; a failure says so; each lets the button send again.
    server().answer(path(kMultiPath), FakeResponse::json({{"msg", "x"}}));
    ASSERT_TRUE(confirm());
    ASSERT_TRUE(waitForHandled(kMultiPath, 2));
    drain();
    // An answer without "status" still ends the confirming state, silently.
    EXPECT_FALSE(screen->isConfirming());
    EXPECT_TRUE(driver().toastTexts().isEmpty());
    server().answer(path(kMultiPath), FakeResponse::raw("busy", "text/plain", 503));
    ASSERT_TRUE(confirm());
    ASSERT_TRUE(waitFor([&] { return !driver().toastTexts().isEmpty(); }));
    expectToastFor("网络请求超时", 1.0);
    // Three requests in all, one for each answer that freed the button again.
    EXPECT_EQ(requests(kMultiPath), 3);
}
