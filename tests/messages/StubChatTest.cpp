/*
 * Tests the in-memory message store behind the local stub, then drives the chat and
 * conversation-list screens against a running stub. The StubMessages tests build a store from five
 * sample students and one owner account. Each query takes an explicit time, so a student's answer,
 * which appears StubMessages::kAnswerDelay after the owner's text, can be checked just before and
 * just after it lands. The StubChatTest fixture starts the stub servers, points the API base URL
 * at their port and sets a token for the sample phone number. Each TEST_F then pushes a real
 * controller, waits on its arrays, and hands what was loaded to look.
 */
#include "ChatTest.h"

#include "StubApi.h"
#include "StubMessages.h"
#include "messages/NewsViewController.h"
#include "messages/UserMsgController.h"
#include "support/LocalStub.h"

namespace {

// A fixed clock value passed to every store call. Later instants are offsets from it, such as kNow
// + 100, so the answer delay can be stepped over exactly.
const qint64 kNow = 1'716'000'000;
// The account whose conversations, unread counts and replies are queried. The ids 9999 and 2002
// stand for accounts that hold nothing.
const qint64 kOwner = 1001;

// Five students with ids 3001 to 3005 and nicknames s0 to s4. 3001 holds the long sample
// conversation of 36 messages, and 3004 is used for fresh exchanges.
QList<QJsonObject> students()
{
    QList<QJsonObject> list;
    for (int i = 0; i < 5; ++i)
        list.append({{"id", 3001 + i}, {"nickname", QString("s%1").arg(i)}});
    return list;
}

// The messages' texts: free text, which may end in "…" on one line.
QStringList messageTexts(const QList<ChatRecordModel>& records)
{
    QStringList texts;
    for (const ChatRecordModel& record : records)
        texts << record.content;
    return texts;
}

// Reduces messages to their contents, so a page can be compared with a slice of the whole
// conversation.
QStringList contents(const QList<StubMessages::Message>& messages)
{
    QStringList list;
    for (const auto& message : messages)
        list << message.content;
    return list;
}

}  // namespace

TEST(StubMessagesTest, PagesCountBackFromTheNewestMessage)
{
    StubMessages store(students(), kOwner, kNow);
    const auto conversation = store.conversation(kOwner, 3001, kNow);
    ASSERT_TRUE(conversation);
    ASSERT_EQ(conversation->messages.size(), 36);

    // Page 0 is the newest ten. With 36 messages, mid(26) is indexes 26 to 35.
    const auto newest = store.page(kOwner, 3001, 0, kNow);
    ASSERT_EQ(newest.size(), 10);
    EXPECT_EQ(contents(newest), contents(conversation->messages.mid(26)));
    // Page 3 skips the newest 30, leaving 36 - 30 = 6, so it is a short page of messages 0 to 5.
    EXPECT_EQ(contents(store.page(kOwner, 3001, 3, kNow)), contents(conversation->messages.mid(0, 6)));
    // Page 4 would start before the first message, so it is empty. A student with no conversation
    // also gives an empty page.
    EXPECT_TRUE(store.page(kOwner, 3001, 4, kNow).isEmpty());
    EXPECT_TRUE(store.page(kOwner, 9999, 0, kNow).isEmpty());
}

TEST(StubMessagesTest, AStudentAnswersATextAFewSecondsLaterUnlessOnTheBlackList)
{
    StubMessages store(students(), kOwner, kNow);
    // The owner (fromStudent false) sends a type "0" text to 3004 at kNow + 100. That conversation
    // then comes first in conversations().
    store.add(kOwner, 3004, false, "0", "你好", kNow + 100);
    EXPECT_EQ(store.conversations(kOwner, kNow + 100).first().student, 3004) << "the newest conversation first";
    // At kNow + 102 the delay has not passed, so the owner's own text is still the last message.
    EXPECT_EQ(store.conversation(kOwner, 3004, kNow + 102)->messages.last().content, "你好");
    // At exactly the send time plus kAnswerDelay, the student's answer is present and marks the
    // conversation unread.
    const auto answered = store.conversation(kOwner, 3004, kNow + 100 + StubMessages::kAnswerDelay);
    ASSERT_TRUE(answered);
    EXPECT_TRUE(answered->messages.last().fromStudent);
    EXPECT_TRUE(answered->unread);
    store.markRead(kOwner, 3004);
    EXPECT_FALSE(store.conversation(kOwner, 3004, kNow + 200)->unread);

    // Type "1" carries comma-separated picture names. No answer follows even 100 later.
    store.add(kOwner, 3004, false, "1", "k1.png,k2.png", kNow + 300);
    EXPECT_FALSE(store.conversation(kOwner, 3004, kNow + 400)->messages.last().fromStudent) << "pictures get no answer";

    // block is true only when it newly blocks; a second call on the same student returns false. A
    // blocked student's conversation still records the owner's text but gets no answer.
    EXPECT_TRUE(store.block(kOwner, 3004));
    EXPECT_FALSE(store.block(kOwner, 3004));
    store.add(kOwner, 3004, false, "0", "还在吗", kNow + 500);
    EXPECT_EQ(store.conversation(kOwner, 3004, kNow + 600)->messages.last().content, "还在吗");

    // remove succeeds once. Afterwards conversation() is empty, and a second remove returns false.
    EXPECT_TRUE(store.remove(kOwner, 3004));
    EXPECT_FALSE(store.conversation(kOwner, 3004, kNow + 600));
    EXPECT_FALSE(store.remove(kOwner, 3004));
}

TEST(StubMessagesTest, TheUnreadCountHoldsTheStudentsMessagesNotReadYet)
{
    StubMessages store(students(), kOwner, kNow);
    // The sample data alone holds unread messages in several conversations, 18 of them from 3001.
    const qint64 sample = store.unreadCount(kOwner, kNow);
    EXPECT_GT(sample, 18) << "the long sample conversation alone holds 18";
    store.add(kOwner, 3004, false, "0", "你好", kNow + 100);
    EXPECT_EQ(store.unreadCount(kOwner, kNow + 100), sample) << "the enterprise's own message";
    // Only the student's answer counts, adding exactly one.
    EXPECT_EQ(store.unreadCount(kOwner, kNow + 100 + StubMessages::kAnswerDelay), sample + 1) << "the answer";
    store.markRead(kOwner, 3004);
    store.markRead(kOwner, 3001);
    // Reading 3004 drops its answer and reading 3001 drops its 18: sample + 1 - 1 - 18 = sample -
    // 18.
    EXPECT_EQ(store.unreadCount(kOwner, kNow + 200), sample - 18);
    EXPECT_EQ(store.unreadCount(9999, kNow), 0) << "another account's";
}

TEST(StubMessagesTest, CommonRepliesStayForTheRun)
{
    StubMessages store(students(), kOwner, kNow);
    // Each owner starts with three common replies. addReply returns a numeric id, and removeReply
    // takes it as a string and succeeds only once.
    ASSERT_EQ(store.replies(kOwner).size(), 3);
    const qint64 id = store.addReply(kOwner, "新的", "2024-05-21");
    EXPECT_EQ(store.replies(kOwner).last().value("content").toString(), "新的");
    EXPECT_TRUE(store.removeReply(kOwner, QString::number(id)));
    EXPECT_FALSE(store.removeReply(kOwner, QString::number(id)));
    EXPECT_TRUE(store.replies(2002).isEmpty());
}

namespace {

// The chat against the local stub that scripts/run starts, signed in as its sample account.
class StubChatTest : public ChatTest {
protected:
    // The stub must be running before the base URL is set, since the URL carries the port it was
    // given.
    void SetUp() override
    {
        ChatTest::SetUp();
        m_stub = startLocalStub(tempPath("stub"));
        ASSERT_TRUE(m_stub);
        // The default base URL becomes https on localhost at the stub's API port, so every
        // screen's requests reach the stub.
        settings().setValue("api/default_base_url", QString("https://localhost:%1/index.php/").arg(m_stub->apiPort()));
        // KTOKEN defaults to the token StubApi derives for the sample phone number, so requests
        // act as that account.
        environment().defaults->set("KTOKEN", StubApi::tokenFor("13800000000"));
    }

    void TearDown() override
    {
        ChatTest::TearDown();
        m_stub->stop();
    }

private:
    // Owns the stub servers for one test, started in SetUp and stopped in TearDown.
    std::unique_ptr<StubServers> m_stub;
};

}  // namespace

TEST_F(StubChatTest, ASentTextJoinsTheConversationsNewestPage)
{
    chat = std::make_shared<SendPrivateMessagesViewController>();
    chat->setUser_id(kPartner);
    chat->setTitle("林小雨");
    nav->pushViewController(chat, false);
    // The first load holds exactly one stub page of kPageSize messages.
    ASSERT_TRUE(waitFor([&] { return chat->mainArray().size() == StubMessages::kPageSize; }));
    drain();
    look("loaded", messageTexts(chat->mainArray()));

    chat->mainTextView()->setText("周五之前能完成吗？");
    // Type "0" sends the text view's content as text. The test waits for it to become the last
    // record, then expects the text view cleared.
    chat->sendcommentWithType("0");
    ASSERT_TRUE(waitFor([&] { return chat->mainArray().last().content == "周五之前能完成吗？"; }));
    EXPECT_FALSE(chat->mainArray().last().isFromPartner());
    EXPECT_EQ(chat->mainTextView()->text(), "");

    pullDown();
    // After the pull the array holds exactly two stub pages and page() is 1. The sent text is
    // counted within those pages, not added on top.
    ASSERT_TRUE(waitFor([&] { return chat->mainArray().size() == 2 * StubMessages::kPageSize; }));
    EXPECT_EQ(chat->page(), 1);
    drain();
    look("older page", messageTexts(chat->mainArray()));
}

TEST_F(StubChatTest, ThePartnersProfileShowsTheSamplesFieldsWhole)
{
    ScreenCatalog::registerAll();  // the profile screen itself
    chat = std::make_shared<SendPrivateMessagesViewController>();
    chat->setUser_id(kPartner);
    chat->setTitle("林小雨");
    nav->pushViewController(chat, false);
    ASSERT_TRUE(waitFor([&] { return !chat->mainArray().isEmpty(); }));
    // rows() maps table rows to mainArray indexes through .record. The loop keeps the first row
    // whose record came from the partner, and stops once one is found.
    int theirs = -1;
    for (int row = 0; row < chat->rows().size() && theirs < 0; ++row) {
        if (chat->mainArray().at(chat->rows().at(row).record).isFromPartner())
            theirs = row;
    }
    ASSERT_GE(theirs, 0);
    ChatRecordCell* cell = cellAt(theirs);
    // Tapping that row's avatar opens the profile. The wait ends only when a UserMsgController is
    // on top with its answer loaded.
    ASSERT_TRUE(cell && driver().tap(cell->avatar()));
    std::shared_ptr<UserMsgController> profile;
    ASSERT_TRUE(waitFor([&] {
        profile = std::dynamic_pointer_cast<UserMsgController>(nav->topViewController());
        return profile && !profile->dataArr().isEmpty();
    }));
    drain();
    look("profile");
}

TEST_F(StubChatTest, TheConversationListShowsWhatWasReadAndForgetsADeletedConversation)
{
    auto news = std::make_shared<NewsViewController>();
    nav->setViewControllers({news});
    // Returns the partner's index in the list, or -1 once the conversation is gone.
    const auto row = [&](const QString& partner) {
        const QList<PrivateMsgModel>& list = news->mainArray();
        for (int i = 0; i < list.size(); ++i)
            if (list.at(i).chat_with_user_id == partner)
                return i;
        return -1;
    };
    ASSERT_TRUE(waitFor([&] { return row(kPartner) >= 0; }));
    // msg_status "new" marks an unread conversation. An empty status means read.
    EXPECT_EQ(news->mainArray().at(row(kPartner)).msg_status, "new") << "the sample's long conversation waits unread";
    drain();
    QStringList lastMessages;
    for (const PrivateMsgModel& model : news->mainArray())
        lastMessages << model.content;
    look("loaded", lastMessages);

    // Opening the chat reads it; the list shows that after the next pull.
    TableView* table = news->tableView();
    // The row is scrolled to the middle first so its cell exists to be tapped.
    table->scrollToRowAtIndexPath({0, row(kPartner)}, TableView::ScrollPosition::Middle, false);
    ASSERT_TRUE(driver().tap(table->cellForRowAtIndexPath({0, row(kPartner)})));
    std::shared_ptr<SendPrivateMessagesViewController> opened;
    ASSERT_TRUE(waitFor([&] {
        opened = std::dynamic_pointer_cast<SendPrivateMessagesViewController>(nav->topViewController());
        return opened && !opened->mainArray().isEmpty();
    }));
    // The test's reference is dropped before the pop, so it keeps no hold on the popped chat.
    opened.reset();
    nav->popViewController(false);
    drain();
    // Popping back does not refresh the list, so the old status remains.
    EXPECT_EQ(news->mainArray().at(row(kPartner)).msg_status, "new") << "the list waits for a pull";
    news->loadNewData();
    // After an explicit reload, the stub reports the conversation as read and the status is empty.
    ASSERT_TRUE(waitFor([&] { return row(kPartner) >= 0 && news->mainArray().at(row(kPartner)).msg_status.isEmpty(); }));

    // A deleted conversation stays away for the run.
    const qsizetype before = news->mainArray().size();
    // Deleting removes exactly one row and shows the toast "删除成功".
    news->deleteConversation(kPartner);
    ASSERT_TRUE(waitFor([&] { return news->mainArray().size() == before - 1; }));
    EXPECT_EQ(row(kPartner), -1);
    EXPECT_EQ(driver().toastTexts(), QStringList{"删除成功"});
    const int handled = requestLog().handled(recordsPath());  // the list's path, too
    news->loadNewData();
    // Waiting for exactly one more handled request proves the reload answered before the list is
    // checked. The deleted conversation must still be absent.
    ASSERT_TRUE(waitFor([&] { return requestLog().handled(recordsPath()) == handled + 1; }));
    drain();
    EXPECT_EQ(news->mainArray().size(), before - 1);
    EXPECT_EQ(row(kPartner), -1);
}
