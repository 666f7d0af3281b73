/*
 * Tests for the report screen, opened through the screen registry the way the mission detail opens
 * it, pushed on the signed-in stack. They check the six reasons and where they sit, that nothing
 * is sent without a reason, and the fields the report carries. They also cover the success toast
 * and the pop two seconds later, refusals and failures that leave the screen open, one report at a
 * time, and leaving before the answer. The helpers choose a reason by its text, submit by the
 * view's name, and wait for the toast that follows each answer.
 */
#include "SeenWhole.h"
#include "support/SignedInStackTest.h"

#include "app/ScreenCatalog.h"
#include "missions/ReportViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "shell/ScreenRegistry.h"

#include <QJsonObject>

namespace {

// The only API path the screen calls.
const QString kReportPath = "v3/mission/report_mission";

class ReportViewControllerTest : public SignedInStackTest {
protected:
    // The report screen as the mission detail opens it: through the registry, with its title
    // and the mission id.
    std::shared_ptr<ReportViewController> openFromDetail(const QVariant& missionId)
    {
        // The catalog must be registered before create can find the class name. A failed cast is
        // reported and returns nullptr without pushing anything.
        ScreenCatalog::registerAll();
        auto screen = std::dynamic_pointer_cast<ReportViewController>(ScreenRegistry::create(
            "ReportViewController", {{"title", "举报"}, {"mission_id", missionId}}));
        EXPECT_TRUE(screen);
        return screen ? push(screen) : nullptr;
    }

    void answerReport(const QJsonObject& answer) { server().answer(path(kReportPath), FakeResponse::json(answer)); }

    // Both helpers return the driver's result, so the tests can assert that the text or the named
    // view was there to tap.
    bool choose(const QString& reason) { return driver().tapText(reason); }
    bool submit() { return driver().tapName("reportSubmit"); }

    // Waits for the answer to the report sent last: its toast shows.
    bool waitForToast() { return waitFor([&] { return !driver().toastTexts().isEmpty(); }); }
};

}  // namespace

TEST_F(ReportViewControllerTest, ShowsTheSixReasonsUnderTheHeader)
{
    auto screen = openFromDetail("42");
    EXPECT_EQ(driver().navigationBarTitle(), "举报");
    EXPECT_TRUE(driver().findByText("  请选择举报原因"));
    // The content stays empty until a reason is chosen.
    EXPECT_EQ(screen->content(), "");

    TableView* table = screen->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 6);
    QStringList rows;
    for (int row = 0; row < 6; ++row) {
        TableViewCell* cell = table->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell) << "row " << row << " is in view";
        rows << cell->textLabel()->text();
    }
    EXPECT_EQ(rows, QStringList({"骚扰信息", "色情相关", "政治敏感", "垃圾广告", "欺诈骗钱", "违法（暴力恐怖、违禁品等）"}));
    // The table starts at y 97 in the window and is 264 high, which is six rows of 44. It does not
    // scroll.
    EXPECT_EQ(table->mapTo(&window(), QPoint(0, 0)).y(), 97);
    EXPECT_EQ(table->height(), 264);
    EXPECT_FALSE(table->isScrollEnabled());
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).top(), 0) << "the rows start at the table's top";
    // Opening the screen sends no request.
    EXPECT_EQ(requestLog().started(), 0) << "the screen loads nothing";
    look(driver(), "loaded");
}

TEST_F(ReportViewControllerTest, EveryReasonHasTheDefaultLineUnderIt)
{
    openFromDetail("42");
    drain();
    const QImage shot = window().grab().toImage();
    const QColor line(0xc8, 0xc7, 0xcc);
    // The last pixel of every row, 15 points in from the left, the last row's too.
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        // Row 0's last pixel line is 97 + 43 = 140, and row 5's is 97 + 220 + 43 = 360. Along it,
        // x 14 is white and x 15 starts the inset separator, which runs to x 374, the last column
        // of the 375-point window. The pixel just above the line is white.
        const int y = 97 + 44 * row + 43;
        EXPECT_EQ(shot.pixelColor(14, y), QColor(Qt::white));
        EXPECT_EQ(shot.pixelColor(15, y), line);
        EXPECT_EQ(shot.pixelColor(374, y), line);
        EXPECT_EQ(shot.pixelColor(374, y - 1), QColor(Qt::white));
    }
}

TEST_F(ReportViewControllerTest, WithoutAReasonNothingIsSent)
{
    // An answer is ready, yet the first submit sends nothing: with no reason chosen, the screen
    // only shows a two-second toast and does not enter the submitting state.
    answerReport({{"status", "true"}, {"msg", ""}});
    auto screen = openFromDetail("42");
    ASSERT_TRUE(submit());
    EXPECT_EQ(requestLog().started(), 0);
    EXPECT_FALSE(screen->isSubmitting());
    look(driver(), "toast");
    expectToastFor("请选择举报原因", 2.0);

    // Once a reason is chosen, the same button sends the report, with that reason as the content.
    ASSERT_TRUE(choose("色情相关"));
    ASSERT_TRUE(submit());
    EXPECT_EQ(requests(kReportPath), 1);
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(server().lastRequest(path(kReportPath))->queryValue("content"), "色情相关");
}

TEST_F(ReportViewControllerTest, SendsTheLastReasonChosenWithTheMissionOnTheDefaultBase)
{
    // The stored base differs from the default base by its host.
    environment().defaults->set("IP", addressBaseUrl());
    // The second of two choices is the one that counts.
    answerReport({{"status", "true"}, {"msg", "举报成功"}});
    // More digits than a double holds.
    auto screen = openFromDetail(QString("9007199254740993"));

    ASSERT_TRUE(choose("垃圾广告"));
    ASSERT_TRUE(choose("政治敏感"));
    EXPECT_EQ(screen->content(), "政治敏感");
    look(driver(), "chosen");
    ImageView* mark = screen->littlePic();
    EXPECT_TRUE(mark->isVisible());
    // Choosing again moves the single mark rather than adding a second one.
    EXPECT_EQ(screen->tableView()->findChildren<ImageView*>("littlePic").size(), 1) << "one mark for the table";
    // The mark sits 46 points from the right edge, at x 329, and 16 into the chosen row. 政治敏感 is
    // row 2, so y is 16 + 88 = 104.
    EXPECT_EQ(mark->mapTo(screen->tableView()->viewport(), QPoint(0, 0)), QPoint(375 - 46, 16 + 44 * 2));
    EXPECT_EQ(mark->width(), 16);

    ASSERT_TRUE(submit());
    ASSERT_TRUE(waitForToast());
    const FakeRequest report = *server().lastRequest(path(kReportPath));
    // The Host header shows the report went to the default base, not to the one stored under IP.
    EXPECT_TRUE(report.header("Host").startsWith("localhost:")) << report.header("Host").toStdString();
    EXPECT_TRUE(report.signatureValid);
    // The id reaches the server as text, unchanged. Read as a double, 9007199254740993 would round
    // to 9007199254740992.
    EXPECT_EQ(report.queryValue("mission_id"), "9007199254740993");
    EXPECT_EQ(report.queryValue("content"), "政治敏感");
    EXPECT_EQ(report.queryValue("token"), kToken);

    // "提交成功" for two seconds, then back to the screen below.
    EXPECT_EQ(driver().toastTexts(), QStringList{"提交成功"});
    look(driver(), "toast");
    // At 1.9 seconds the screen is still on top. After 0.2 more, past the two-second toast, it has
    // popped back to the root.
    scheduler().advance(1.9);
    drain();
    EXPECT_EQ(nav->topViewController(), screen);
    scheduler().advance(0.2);
    ASSERT_TRUE(waitFor([&] { return nav->topViewController() == root; }));
}

TEST_F(ReportViewControllerTest, AReportFromTheChatCarriesMissionZero)
{
    answerReport({{"status", "true"}});
    ScreenCatalog::registerAll();
    // Created with no properties, the screen has an empty title and sends mission_id "0".
    auto screen = std::dynamic_pointer_cast<ReportViewController>(ScreenRegistry::create("ReportViewController"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "");
    push(screen);
    ASSERT_TRUE(choose("骚扰信息"));
    ASSERT_TRUE(submit());
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(server().lastRequest(path(kReportPath))->queryValue("mission_id"), "0");
}

TEST_F(ReportViewControllerTest, ARefusedOrFailedReportSaysSoAndCanBeSentAgain)
{
    // Each case is one answer to the same report and the toast it should bring.
    struct Case {
        const char* name;
        FakeResponse answer;
        QString toast;
    };
    const Case cases[] = {
        {"refused with a text", FakeResponse::json({{"status", "false"}, {"msg", "您已举报过该任务"}}), "您已举报过该任务"},
        {"refused without a text", FakeResponse::json({{"status", "false"}}), "数据出错"},
        {"no status", FakeResponse::json({{"msg", ""}}), "数据出错"},
        {"failed request", FakeResponse::raw("busy", "text/plain", 503), "网络请求超时"},
    };
    auto screen = openFromDetail("42");
    ASSERT_TRUE(choose("欺诈骗钱"));
    // Each pass submits once more on the same screen, so the running count also proves the screen
    // could send again after every failure.
    int sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().answer(path(kReportPath), c.answer);
        ASSERT_TRUE(submit());
        ++sent;
        EXPECT_EQ(requests(kReportPath), sent);
        ASSERT_TRUE(waitForToast());
        look(driver(), QString::fromUtf8(c.name));
        expectToastFor(c.toast, 2.0);
        drain();
        EXPECT_EQ(nav->topViewController(), screen) << "the screen stays";
        EXPECT_FALSE(screen->isSubmitting());
    }
}

TEST_F(ReportViewControllerTest, OneReportAtATimeAndNoneAfterItWasAccepted)
{
    answerReport({{"status", "true"}});
    // The held answer waits at the server until it is released, so a second tap lands while the
    // screen is still submitting.
    server().hold(path(kReportPath));
    auto screen = openFromDetail("42");
    ASSERT_TRUE(choose("政治敏感"));
    ASSERT_TRUE(submit());
    EXPECT_TRUE(screen->isSubmitting());
    ASSERT_TRUE(submit());
    EXPECT_EQ(requests(kReportPath), 1);
    // Release only once the request has arrived and its answer is held, or there would be nothing
    // to release.
    ASSERT_TRUE(waitFor([&] { return server().heldAnswers(path(kReportPath)) == 1; }));
    server().release(path(kReportPath));
    ASSERT_TRUE(waitForToast());
    // While "提交成功" stands, before the pop.
    ASSERT_TRUE(submit());
    drain();
    EXPECT_FALSE(screen->isSubmitting());
    EXPECT_EQ(requests(kReportPath), 1);
}

TEST_F(ReportViewControllerTest, TheAcceptedReportPopsOnlyWhileItsScreenIsOnTop)
{
    answerReport({{"status", "true"}});
    auto screen = openFromDetail("42");
    ASSERT_TRUE(choose("政治敏感"));
    ASSERT_TRUE(submit());
    ASSERT_TRUE(waitForToast());
    // Another screen is pushed while the success toast stands. When the two seconds pass, no pop
    // happens and the stack keeps all three screens.
    auto other = push(std::make_shared<BaseviewController>());
    scheduler().advance(2.1);
    drain();
    EXPECT_EQ(nav->viewControllers().size(), 3u) << "nothing is popped from under the screen on top";
    EXPECT_EQ(nav->topViewController(), other);
}

TEST_F(ReportViewControllerTest, LeavingBeforeTheAnswerIsQuiet)
{
    answerReport({{"status", "true"}});
    server().hold(path(kReportPath));
    // The weak pointer lets the test see the screen freed once the stack and the request have let
    // go of it.
    std::weak_ptr<ReportViewController> weak;
    {
        auto screen = openFromDetail("42");
        weak = screen;
        ASSERT_TRUE(choose("政治敏感"));
        ASSERT_TRUE(submit());
        // The back item pops the screen while its report is still held at the server.
        ASSERT_TRUE(driver().tapName("navigationLeftItem"));
    }
    drain();
    EXPECT_EQ(nav->topViewController(), root);
    ASSERT_TRUE(waitFor([&] { return server().heldAnswers(path(kReportPath)) == 1; }));
    server().release(path(kReportPath));
    // After the late answer's handler has run and the screen is freed, the stack still holds only
    // the root: nothing is popped and no toast is left to act.
    ASSERT_TRUE(waitForHandled(kReportPath));
    ASSERT_TRUE(waitFor([&] { return weak.expired(); }));
    scheduler().advance(2.1);
    drain();
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}
