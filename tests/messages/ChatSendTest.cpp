/*
 * Drives sending from the chat screen: SetUp opens the chat on three records, then each test
 * queues the send API's answer, enters text through the input, the return key, the send button or
 * sendcommentWithType directly, and checks what reached the server, the input's text, toasts and
 * reloads. Type "0" sends text and is guarded by isSendingText, so a second text cannot start
 * while one is pending; type "1" sends picture keys and the test expects it to pass that guard. A
 * successful send reloads page 0 of the records.
 */
#include "ChatTest.h"

#include "platform/ui/Button.h"

namespace {

// The toast an empty or whitespace-only send must show, compared with the driver's visible toast
// texts.
const QString kEmptyToast = QStringLiteral("输入内容不能为空哦！");

class ChatSendTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        answerRecords(texts(3));
        openChat(3);
    }

    // Counts the send requests the server has logged since it was last cleared.
    int sends() { return server().requestCount(sendPath()); }
    QString input() { return chat->mainTextView()->text(); }
    void pressReturn() { QTest::keyClick(chat->mainTextView(), Qt::Key_Return); }
};

}  // namespace

TEST_F(ChatSendTest, WhatIsSentIsTheTextAsTypedUnlessItHoldsNothingButSpacesAndTabs)
{
    struct Case {
        const char* name;
        QString text;
        bool sent;
    };
    // Only spaces and tabs count as empty; a lone line break is sent, and symbols arrive exactly
    // as typed.
    const Case cases[] = {
        {"empty", "", false},
        {"spaces only", "   ", false},
        {"spaces and tabs", " \t \t", false},
        {"spaces and symbols, kept as they are", "  a&b#+ ", true},
        {"a line break is content", "\n", true},
        {"Chinese and emoji", QString::fromUtf8("周五见😀"), true},
    };
    // Every send is refused, so the input keeps its text and nothing reloads, which lets all cases
    // share one opened chat.
    answerSend("false");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        // Taken before the attempt so that an empty text can be shown to start no request at all.
        const int startedBefore = requestLog().started(sendPath());
        chat->mainTextView()->setText(c.text);
        chat->sendcommentWithType("0");
        if (!c.sent) {
            EXPECT_FALSE(chat->isSendingText()) << "nothing starts";
            ASSERT_EQ(driver().toastTexts(), QStringList{kEmptyToast});
            look("toast");
            // Centred in the area below the screen's middle.
            const QRect toast = Toast::visibleToasts().first()->geometry();
            EXPECT_NEAR(toast.center().x(), W / 2, 1);
            // The centre lies 75 below the middle: with H = 667, integer H / 2 is 333, so 408.
            EXPECT_NEAR(toast.center().y(), H / 2 + 75, 1);
            expectToastFor(kEmptyToast, 1.0);
            EXPECT_EQ(requestLog().started(sendPath()), startedBefore);
            continue;
        }
        // Waits for the answer as well as the request, so the input is checked after the refusal
        // has been handled.
        ASSERT_TRUE(waitFor([&] { return sends() == 1 && !chat->isSendingText(); }));
        const FakeRequest request = *server().lastRequest(sendPath());
        EXPECT_TRUE(request.signatureValid);
        EXPECT_EQ(request.queryValue("type"), "0");
        EXPECT_EQ(request.queryValue("content"), c.text);
        EXPECT_EQ(request.queryValue("user_id"), kPartner);
        EXPECT_EQ(request.queryValue("token"), kToken);
        EXPECT_EQ(input(), c.text) << "a refused send keeps the text";
    }
}

TEST_F(ChatSendTest, ASuccessfulSendReloadsTheNewestPageAndEmptiesTheInput)
{
    answerSend("true");
    answerRecords(texts(4, "after"));
    typeMessage("hello");
    pressReturn();
    ASSERT_TRUE(waitFor([&] { return chat->rows().size() == 4; }));
    EXPECT_EQ(server().lastRequest(sendPath())->queryValue("content"), "hello");
    EXPECT_EQ(input(), "") << "the return key sends without putting a line break in";
    // Both the opening load and the reload after the send ask for page 0.
    EXPECT_EQ(requestedPages(), (QStringList{"0", "0"}));
    EXPECT_TRUE(driver().toastTexts().isEmpty()) << "a text send shows no toast";
}

TEST_F(ChatSendTest, AFailedSendKeepsTheText)
{
    server().answer(sendPath(), FakeResponse::dropped());
    typeMessage("keep me");
    pressReturn();
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{kNetworkFailure}; }));
    EXPECT_EQ(input(), "keep me");
    EXPECT_EQ(recordRequests(), 1) << "nothing reloads";
    expectToastFor(kNetworkFailure, 2.0);
}

TEST_F(ChatSendTest, WhileATextIsOnItsWayTheButtonAndTheReturnKeySendNothingAndNewTextStays)
{
    answerSend("true");
    // Holding answers keeps the first text send pending, so the guard can be tried against it.
    server().hold(sendPath());
    ASSERT_TRUE(driver().tap(chat->emojiButton()));  // "发送" shows with the emoji panel
    ASSERT_TRUE(chat->sendText()->isVisible());
    chat->mainTextView()->setText("first");
    ASSERT_TRUE(driver().tap(chat->sendText()));
    ASSERT_TRUE(waitFor([&] { return server().heldAnswers(sendPath()) == 1; }));
    ASSERT_TRUE(driver().tap(chat->sendText()));
    chat->mainTextView()->setText("first and more");
    pressReturn();
    drain();
    // Counts requests that left the chat, which includes any whose answers are still held.
    EXPECT_EQ(requestLog().started(sendPath()), 1) << "nothing more while the text is on its way";
    EXPECT_EQ(input(), "first and more") << "no line break goes in either";

    // A picture message is not held back by the text on its way.
    chat->sendcommentWithType("1", "k9.png");
    ASSERT_TRUE(waitFor([&] { return server().heldAnswers(sendPath()) == 2; }));
    EXPECT_EQ(server().lastRequest(sendPath())->queryValue("type"), "1");

    // Releases both held answers; once the text send's answer is handled the guard lifts.
    server().release(sendPath());
    ASSERT_TRUE(waitFor([&] { return requestLog().handled(sendPath()) == 2; }));
    drain();
    EXPECT_FALSE(chat->isSendingText());
    EXPECT_EQ(input(), "first and more") << "text typed meanwhile is not wiped";

    // Answered, the button sends again.
    ASSERT_TRUE(driver().tap(chat->sendText()));
    ASSERT_TRUE(waitFor([&] { return requestLog().handled(sendPath()) == 3; }));
    EXPECT_EQ(server().lastRequest(sendPath())->queryValue("content"), "first and more");
}

TEST_F(ChatSendTest, APictureSendShowsTheCheckMarkToastAndLeavesTheInputAlone)
{
    answerSend("true");
    chat->mainTextView()->setText("draft");
    // A picture send passes the keys as content with type "1"; the text in the input is neither
    // sent nor cleared.
    chat->sendcommentWithType("1", "k1.png,k2.png");
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"发送成功"}; }));
    EXPECT_TRUE(Toast::visibleToasts().first()->hasImage());
    const QPoint centre = Toast::visibleToasts().first()->geometry().center();
    EXPECT_NEAR(centre.x(), W / 2, 1) << "centred on the screen";
    EXPECT_NEAR(centre.y(), H / 2, 1);
    const FakeRequest request = *server().lastRequest(sendPath());
    EXPECT_EQ(request.queryValue("content"), "k1.png,k2.png");
    EXPECT_EQ(request.queryValue("type"), "1");
    EXPECT_EQ(input(), "draft");
    ASSERT_TRUE(waitFor([&] { return recordRequests() == 2; }));
    // Advancing the clock by 1.1 seconds must be enough for the check-mark toast to go.
    scheduler().advance(1.1);
    drain();
    EXPECT_TRUE(driver().toastTexts().isEmpty());
}

TEST_F(ChatSendTest, TheKeyboardLiftsTheScreenWhileTheInputIsEdited)
{
    ASSERT_TRUE(driver().tap(chat->mainTextView()));
    drain();
    // Editing moves the whole view up, and resigning the input puts it back at 0.
    EXPECT_EQ(chat->view()->y(), -216) << "up by the keyboard's height";
    chat->mainTextView()->resignFirstResponder();
    drain();
    EXPECT_EQ(chat->view()->y(), 0);
}
