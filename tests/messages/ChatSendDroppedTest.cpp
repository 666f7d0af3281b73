#include "ChatTest.h"

namespace {

using ChatSendDroppedTest = ChatTest;

}  // namespace

// The server reads the message and closes the connection without an answer: the message went
// out once (the partner gets it once, not again behind the person's back), and the chat shows
// the network failure with the text still in the input, for the person to decide.
TEST_F(ChatSendDroppedTest, AMessageWhoseAnswerIsLostArrivesOnceAndTheChatShowsTheNetworkFailure)
{
    answerRecords(texts(3));
    openChat(3);
    server().answer(sendPath(), FakeResponse::dropped());

    typeMessage(QString::fromUtf8("明天九点到"));
    QTest::keyClick(chat->mainTextView(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{kNetworkFailure}; }));
    drain();

    const QList<FakeRequest> sent = server().requests(sendPath());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().queryValue("content"), QString::fromUtf8("明天九点到"));
    EXPECT_EQ(sent.first().queryValue("user_id"), kPartner);
    EXPECT_EQ(chat->mainTextView()->text(), QString::fromUtf8("明天九点到"));
    EXPECT_FALSE(chat->isSendingText());
    EXPECT_EQ(recordRequests(), 1) << "nothing reloads";
    EXPECT_EQ(chat->rows().size(), 3);
    expectToastFor(kNetworkFailure, 2.0);
    EXPECT_EQ(server().requestCount(sendPath()), 1);
}
