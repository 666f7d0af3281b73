/*
 * Tests for the takers confirmation screen, built on TakersScreenTest, which answers the takers
 * list and pushes the screen for mission 77. They check the loaded rows and the count label, the
 * separator of each row at half-point offsets, and ticking unfinished takers and confirming them
 * in the order they were ticked. They also cover nothing ticked, all finished, an empty list, taps
 * while a confirmation is pending or its message stands, and a dropped request. `row` reads the
 * cell at an index, and `ticks` turns the rows' tick buttons into a string, one character per row.
 */
#include "SeenWhole.h"
#include "TakersScreenTest.h"

#include "missions/SURETableViewCell.h"
#include "missions/SUREViewController.h"

#include <cmath>

namespace {

// The path that confirms the ticked takers as finished.
const QString kConfirmTakers = "v3/vkt/api/confirm_multi_mission_user";

class SUREViewControllerTest : public TakersScreenTest {
protected:
    SURETableViewCell* row(SUREViewController& screen, int index)
    {
        // dynamic_cast gives null when the cell there is not a SURETableViewCell.
        return dynamic_cast<SURETableViewCell*>(screen.tableview()->cellForRowAtIndexPath({0, index}));
    }
    // The ticks the rows show, "1" where ticked.
    QString ticks(SUREViewController& screen)
    {
        QString marks;
        // With three rows and rows 0 and 2 ticked, this gives "101".
        for (int i = 0; i < screen.datasource().size(); ++i)
            marks += row(screen, i)->CompletBtn()->isSelected() ? '1' : '0';
        return marks;
    }
};

}  // namespace

TEST_F(SUREViewControllerTest, LoadsTheTakersAndCountsThem)
{
    // Two unfinished takers and one finished, which makes three rows and a count of 3.
    QJsonArray list = takers({12, 15});
    list.append(taker(9, true));
    answerTakers(list);
    auto screen = push<SUREViewController>();
    ASSERT_EQ(screen->datasource().size(), 3);
    EXPECT_EQ(screen->lable()->text(), "共3人抢单");
    // The picture prefix and the suffix come from the takers answer.
    EXPECT_EQ(screen->qiniuUrl(), kPicturePrefix);
    EXPECT_EQ(screen->bigUrl(), "?v=1");
    const FakeRequest request = sent(kTakers).first();
    EXPECT_EQ(request.queryValue("mission_id"), "77");
    EXPECT_EQ(request.queryValue("token"), kToken);

    SURETableViewCell* unfinished = row(*screen, 0);
    EXPECT_TRUE(unfinished->CompletBtn()->isVisible());
    EXPECT_EQ(unfinished->CompleteLable()->text(), "未完成");
    EXPECT_FALSE(unfinished->WCTimeLable()->isVisible());
    EXPECT_EQ(unfinished->QDTimeLable()->text(), "抢单时间 05-21 09:30");
    EXPECT_EQ(unfinished->i(), 10);
    SURETableViewCell* finished = row(*screen, 2);
    EXPECT_FALSE(finished->CompletBtn()->isVisible());
    EXPECT_TRUE(finished->CompleteImage()->isVisible());
    EXPECT_EQ(finished->CompleteLable()->text(), "已完成");
    EXPECT_TRUE(finished->WCTimeLable()->isVisible());
    EXPECT_EQ(finished->WCTimeLable()->text(), "完成时间 05-21 18:00");
    look(driver(), "loaded");

    // A refused answer keeps the rows but counts none.
    server().answer(path(kTakers), FakeResponse::json(envelope("false", "任务不存在")));
    screen->loadDATA();
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"任务不存在"}; }));
    look(driver(), "refused");
    EXPECT_EQ(screen->lable()->text(), "共0人抢单");
    EXPECT_EQ(screen->datasource().size(), 3);
}

TEST_F(SUREViewControllerTest, EveryRowShowsItsLineThoughEverySecondRowStartsOnAHalfPoint)
{
    answerTakers(takers({1, 2, 3, 4, 5}));
    auto screen = push<SUREViewController>();
    drain();
    TableView* table = screen->tableview();
    const QImage shot = window().grab().toImage();
    const QColor line(0xd9, 0xd9, 0xd9);
    const int viewportTop = table->viewport()->mapTo(&window(), QPoint(0, 0)).y();
    // Rows 76.5 high, each with a half-point line at 76 from its top: the pixel it falls on.
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        // Row r starts at 76.5 × r in the content, so odd rows start on a half point. Row 1's line
        // is at 76.5 + 76 = 152.5 and is drawn on the pixel below it, hence the floor. The pixels
        // above and below are white.
        const double y = viewportTop + table->mapFromContent({200, 76.5 * row + 76}).y();
        const QPoint pixel(200, int(std::floor(y)));
        EXPECT_EQ(shot.pixelColor(pixel), line);
        EXPECT_EQ(shot.pixelColor(pixel - QPoint(0, 1)), QColor(Qt::white));
        EXPECT_EQ(shot.pixelColor(pixel + QPoint(0, 1)), QColor(Qt::white)) << "the next row";
    }
}

TEST_F(SUREViewControllerTest, ConfirmsTheTickedTakersInTheOrderTicked)
{
    answerTakers(takers({12, 15, 9}));
    auto screen = push<SUREViewController>();
    // The first confirmation is refused, to show that a refusal leaves the ticks as they are.
    server().answer(path(kConfirmTakers), FakeResponse::json(envelope("false", "请稍后再试")));

    ASSERT_TRUE(tapRow(*screen, 0));
    ASSERT_TRUE(tapRow(*screen, 2));
    EXPECT_EQ(ticks(*screen), "101");
    // While an unfinished row is ticked its label reads 已完成. Unticking it brings back 未完成.
    EXPECT_EQ(row(*screen, 2)->CompleteLable()->text(), "已完成");
    look(driver(), "ticked");
    ASSERT_TRUE(driver().tapText("选中完成"));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"请稍后再试"}; }));
    FakeRequest request = sent(kConfirmTakers).first();
    // The ids go in the order the rows were ticked, 12 and then 9, joined by commas. Each taker's
    // grab user id follows in that same order.
    EXPECT_EQ(request.queryValue("id"), "12,9");
    EXPECT_EQ(request.queryValue("grab_user_id"), "5012,5009");
    EXPECT_EQ(request.queryValue("mission_id"), "77");
    EXPECT_EQ(request.queryValue("token"), kToken);
    EXPECT_EQ(ticks(*screen), "101") << "a refusal keeps the ticks";
    letToastsEnd();

    // Unticking 12 and ticking it again puts it last; a "true" answer empties the selection
    // and loads the takers again.
    ASSERT_TRUE(tapRow(*screen, 0));
    EXPECT_EQ(row(*screen, 0)->CompleteLable()->text(), "未完成");
    ASSERT_TRUE(tapRow(*screen, 0));
    server().answer(path(kConfirmTakers), FakeResponse::json(envelope("true", "确认成功")));
    QJsonArray after = takers({15});
    after.append(taker(12, true));
    after.append(taker(9, true));
    answerTakers(after);
    // The load count is taken before the tap, so the reload after the "true" answer shows as
    // exactly one more.
    const int loads = server().requestCount(path(kTakers));
    ASSERT_TRUE(driver().tapText("选中完成"));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"确认成功"}; }));
    look(driver(), "confirmed");
    request = sent(kConfirmTakers).last();
    EXPECT_EQ(request.queryValue("id"), "9,12");
    EXPECT_EQ(request.queryValue("grab_user_id"), "5009,5012");
    EXPECT_TRUE(screen->choosedArrID().isEmpty());
    EXPECT_TRUE(screen->chossgrab_id().isEmpty());
    // In the reloaded list, id 12 is row 1 and finished, and every tick is cleared.
    ASSERT_TRUE(waitFor([&] {
        return server().requestCount(path(kTakers)) == loads + 1 && screen->datasource().size() == 3
               && screen->datasource().at(1).id == "12";
    }));
    EXPECT_EQ(ticks(*screen), "000");
}

TEST_F(SUREViewControllerTest, NothingTickedAsksForATakerAndAllFinishedDoesNothing)
{
    answerTakers(takers({3, 4}));
    auto screen = push<SUREViewController>();
    // With nothing ticked, the only result is the 请选择用户 toast. No request is sent.
    ASSERT_TRUE(driver().tapText("选中完成"));
    EXPECT_EQ(driver().toastTexts(), QStringList{"请选择用户"});
    look(driver(), "nothing ticked");
    letToastsEnd();

    // Finished takers cannot be ticked, and with none unfinished the button says nothing.
    answerTakers(takers({3, 4}, true));
    screen->loadDATA();
    ASSERT_TRUE(waitFor([&] { return !screen->datasource().first().isUnfinished(); }));
    ASSERT_TRUE(tapRow(*screen, 0));
    EXPECT_TRUE(screen->choosedArrID().isEmpty());
    ASSERT_TRUE(driver().tapText("选中完成"));
    EXPECT_TRUE(driver().toastTexts().isEmpty());

    // An empty list counts 0, and across the whole test no confirmation is ever sent.
    answerTakers({});
    screen->loadDATA();
    ASSERT_TRUE(waitFor([&] { return screen->datasource().isEmpty(); }));
    EXPECT_EQ(screen->lable()->text(), "共0人抢单");
    ASSERT_TRUE(driver().tapText("选中完成"));
    EXPECT_TRUE(driver().toastTexts().isEmpty());
    EXPECT_EQ(requests(kConfirmTakers), 0);
}

TEST_F(SUREViewControllerTest, ASecondTapWhileConfirmingSendsNothingMore)
{
    answerTakers(takers({12, 9}));
    auto screen = push<SUREViewController>();
    server().answer(path(kConfirmTakers), FakeResponse::json(envelope("false", "请稍后再试")));
    // Holding the answer keeps the first confirmation pending while the second tap lands.
    server().hold(path(kConfirmTakers));
    ASSERT_TRUE(tapRow(*screen, 0));
    ASSERT_TRUE(driver().tapText("选中完成"));
    ASSERT_TRUE(driver().tapText("选中完成"));
    server().release(path(kConfirmTakers));
    ASSERT_TRUE(waitFor([&] { return !driver().toastTexts().isEmpty(); }));
    // Nor while its message shows.
    ASSERT_TRUE(driver().tapText("选中完成"));
    letToastsEnd();
    EXPECT_EQ(requests(kConfirmTakers), 1);

    // Once the message is gone the same ticks can be confirmed again.
    ASSERT_TRUE(driver().tapText("选中完成"));
    ASSERT_TRUE(waitFor([&] { return server().requestCount(path(kConfirmTakers)) == 2; }));
    EXPECT_EQ(sent(kConfirmTakers).last().queryValue("id"), "12");
}

TEST_F(SUREViewControllerTest, NetworkFailureKeepsTheSelection)
{
    answerTakers(takers({12}));
    auto screen = push<SUREViewController>();
    // A dropped request shows the timeout message, keeps the selection, and does not reload the
    // takers.
    server().answer(path(kConfirmTakers), FakeResponse::dropped());
    ASSERT_TRUE(tapRow(*screen, 0));
    ASSERT_TRUE(driver().tapText("选中完成"));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"网络请求超时"}; }));
    EXPECT_EQ(screen->choosedArrID(), QStringList{"12"});
    EXPECT_EQ(server().requestCount(path(kTakers)), 1);
}

namespace {
// Same fixture, but the screen settings say 320 by 568. Every other setting keeps the base value.
class NarrowScreenTakersTest : public TakersScreenTest {
protected:
    QList<QPair<QString, QString>> initialSettings() const override
    {
        auto values = TakersScreenTest::initialSettings();
        for (auto& [key, value] : values) {
            if (key == "screen/width")
                value = "320";
            if (key == "screen/height")
                value = "568";
        }
        return values;
    }
};
}  // namespace

TEST_F(NarrowScreenTakersTest, TimesUseTheSmallerFontOnA320PointScreen)
{
    answerTakers(takers({12}, true));
    auto screen = push<SUREViewController>();
    auto* cell = dynamic_cast<SURETableViewCell*>(screen->tableview()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->i(), 9);
    EXPECT_EQ(cell->QDTimeLable()->font().pixelSize(), 9);
    EXPECT_EQ(cell->WCTimeLable()->font().pixelSize(), 9);
    look(driver(), "320 wide");
    // The image's right edge, one past geometry().right(), sits 17 points in from the narrow
    // screen's right side, at 303.
    EXPECT_EQ(cell->CompleteImage()->geometry().right() + 1, 320 - 17);
}
