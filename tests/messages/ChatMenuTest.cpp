/*
 * Tests the chat's navigation actions in a chat opened on two records, the partner's first and the
 * user's own second. The header text opens the completion confirmation, the partner's avatar opens
 * their profile, and the more menu's action sheet opens a report or puts the partner on the black
 * list. The black-list request carries the partner's id and the token and is sent only once while
 * an earlier one is still unanswered.
 */
#include "ChatTest.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"

namespace {

class ChatMenuTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        // Row 0 is the partner's ("he") and row 1 the user's ("me"); the avatar test relies on
        // that order.
        answerRecords(QJsonArray{record("hi", "he"), record("hello", "me")});
        openChat(2);
    }

    static QString blackListPath() { return path("v3/msg/add_to_black_list"); }

    void openMoreMenu()
    {
        // The more button is the custom view of the right bar item.
        QWidget* more = chat->navigationItem().rightItem()->customView();
        ASSERT_TRUE(more);
        ASSERT_TRUE(driver().tap(more));
        drain();
    }
};

}  // namespace

TEST_F(ChatMenuTest, TheHeaderOpensTheCompletionConfirmationForThePartner)
{
    ASSERT_TRUE(driver().tapText("完成任务"));
    drain();
    auto opened = topOpened();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->className, "MakeSureViewController");
    EXPECT_EQ(opened->properties, (QVariantMap{{"user_id", kPartner}}));
}

TEST_F(ChatMenuTest, ThePartnersAvatarOpensTheirProfileWithWhatTheChatShows)
{
    ChatRecordCell* theirs = cellAt(0);
    ASSERT_TRUE(theirs);
    ASSERT_TRUE(driver().tap(theirs->avatar()));
    drain();
    auto opened = topOpened();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->className, "UserMsgController");
    EXPECT_EQ(opened->properties, (QVariantMap{{"title", "个人资料"},
                                               {"headPic", theirs->avatarUrl()},
                                               {"userName", "林小雨"},
                                               {"user_ID", kPartner}}));
    nav->popViewController(false);
    drain();

    ChatRecordCell* mine = cellAt(1);
    ASSERT_TRUE(mine);
    driver().tap(mine->avatar());
    drain();
    EXPECT_EQ(nav->topViewController(), chat) << "the enterprise's own avatar opens nothing";
}

TEST_F(ChatMenuTest, TheMoreMenuReportsAndPutsTheUserOnTheBlackList)
{
    openMoreMenu();
    auto sheet = driver().alert();
    ASSERT_TRUE(sheet);
    look("alert");
    EXPECT_TRUE(sheet->actionSheet);
    EXPECT_EQ(sheet->title, "");
    EXPECT_EQ(sheet->actions, (QStringList{"举报", "添加到黑名单", "取消"}));
    ASSERT_TRUE(driver().tapAlertAction("举报"));
    drain();
    auto opened = topOpened();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->className, "ReportViewController");
    EXPECT_TRUE(opened->properties.isEmpty()) << "no mission";
    nav->popViewController(false);
    drain();

    struct Case {
        const char* name;
        FakeResponse answer;
        QStringList toasts;
        double seconds;
    };
    const Case cases[] = {
        {"accepted", FakeResponse::json({{"status", "true"}, {"msg", "已加入黑名单"}}), {"已加入黑名单"}, 1.0},
        {"refused", FakeResponse::json({{"status", "false"}, {"msg", "不行"}}), {}, 0},
        {"network failure", FakeResponse::dropped(), {kNetworkFailure}, 2.0},
    };
    // An accepted answer shows the server's msg for 1 s, a refusal shows no toast, and a dropped
    // connection shows the network-failure toast for 2 s.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        server().answer(blackListPath(), c.answer);
        openMoreMenu();
        ASSERT_TRUE(driver().tapAlertAction("添加到黑名单"));
        ASSERT_TRUE(waitFor([&] { return server().requestCount(blackListPath()) == 1; }));
        // The request is read after the wait, so it is the one this case sent.
        const FakeRequest request = *server().lastRequest(blackListPath());
        EXPECT_EQ(request.queryValue("user_id"), kPartner);
        EXPECT_EQ(request.queryValue("token"), kToken);
        // Waits for the request to finish before checking toasts, so the next case never starts
        // with one still in flight.
        ASSERT_TRUE(waitFor([&] { return !chat->isAddingToBlackList(); }));
        drain();
        ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == c.toasts; }));
        if (!c.toasts.isEmpty())
            expectToastFor(c.toasts.first(), c.seconds);
        EXPECT_EQ(nav->topViewController(), chat) << "the chat stays";
    }

    // "取消" does nothing.
    server().clearRequests();
    openMoreMenu();
    ASSERT_TRUE(driver().tapAlertAction("取消"));
    drain();
    EXPECT_FALSE(driver().alert());
    EXPECT_EQ(nav->topViewController(), chat);
}

TEST_F(ChatMenuTest, TheBlackListIsAskedOnceWhileItsAnswerIsOnItsWay)
{
    server().answer(blackListPath(), FakeResponse::json({{"status", "true"}, {"msg", "已加入黑名单"}}));
    // Holding the answer keeps the first request in flight while the second tap happens.
    server().hold(blackListPath());
    openMoreMenu();
    ASSERT_TRUE(driver().tapAlertAction("添加到黑名单"));
    ASSERT_TRUE(waitFor([&] { return server().heldAnswers(blackListPath()) == 1; }));
    openMoreMenu();
    ASSERT_TRUE(driver().tapAlertAction("添加到黑名单"));
    drain();
    // started counts requests that were begun, so a count of one shows that the second tap sent
    // nothing.
    EXPECT_EQ(requestLog().started(blackListPath()), 1) << "one request while the first is on its way";

    server().release(blackListPath());
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"已加入黑名单"}; }));
    EXPECT_EQ(server().requestCount(blackListPath()), 1);

    // Answered, the menu asks again.
    scheduler().advance(1.1);
    openMoreMenu();
    ASSERT_TRUE(driver().tapAlertAction("添加到黑名单"));
    ASSERT_TRUE(waitFor([&] { return requestLog().handled(blackListPath()) == 2; }));
}
