/*
 * Drives the chat screen's record list from request to screen: each test queues the test server's
 * answer to the records API through ChatTest helpers, opens or reloads the chat, waits on the
 * event loop for rows, then checks the requests sent, the rows in chat->rows(), the table's
 * geometry and any viewer opened. Paging rests on the chat's page() counter, which is 0 after the
 * opening load and rises only when an older page arrives; pullDown() starts those older requests.
 * Tests that reorder answers send one request to a second server through heldElsewhere, so a stale
 * answer can land after a newer one.
 */
#include "ChatTest.h"

#include <QJsonDocument>

#include "messages/UICopyLable.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/StretchableImageView.h"
#include "shell/widgets/HLScrollViewPhoto.h"

namespace {

// An empty subclass that gives these tests their own suite name while reusing all of ChatTest's
// setup, teardown and helpers.
class ChatRecordsTest : public ChatTest {};

}  // namespace

TEST_F(ChatRecordsTest, OpeningAsksForTheNewestPageAndShowsALongConversationAtItsEnd)
{
    // Thirty records are more than fit on the screen, so the table has to scroll to show the last
    // one; the answer is queued first because the chat asks for page 0 as soon as it is pushed.
    answerRecords(texts(30));
    openChat(30);
    look("loaded");

    // Dereferences the last logged records request, which relies on openChat having already waited
    // for at least one.
    const FakeRequest request = *server().lastRequest(recordsPath());
    EXPECT_TRUE(request.signatureValid);
    EXPECT_EQ(request.queryValue("chat_with_user_id"), kPartner);
    EXPECT_EQ(request.queryValue("page"), "0");
    EXPECT_EQ(request.queryValue("token"), kToken);
    EXPECT_EQ(driver().navigationBarTitle(), "林小雨");

    EXPECT_GT(table().contentSize().height(), H - 113);
    // The table's first frame runs on under the input bar: the newest record ends where the bar
    // begins, not behind it.
    const double lastBottom = table().geometry().top() + table().rectForRowAtIndexPath({0, 29}).bottom()
                              - table().contentOffset().y();
    EXPECT_NEAR(lastBottom, chat->boom()->geometry().top(), 1.0) << "the newest record shows above the input bar";
    EXPECT_TRUE(table().cellForRowAtIndexPath({0, 29})) << "the last record shows";
    // Only the opening page has loaded, so the counter has not moved.
    EXPECT_EQ(chat->page(), 0);
}

TEST_F(ChatRecordsTest, AShortConversationStaysAtTheTopAndAnEmptyOneShowsNothing)
{
    answerRecords(texts(2));
    openChat(2);
    // Two rows fit on the screen, so nothing is scrolled to reach the end.
    EXPECT_EQ(table().contentOffset().y(), 0);

    // Four answers that carry no usable records: an empty array, no data field at all, a string
    // and an object; each must clear the list rather than keep the old rows.
    const QJsonObject empties[] = {page(QJsonArray()), {{"status", "true"}}, page("none"), page(QJsonObject())};
    for (const QJsonObject& answer : empties) {
        // Labels each iteration's failures with the compact JSON of the answer being tried.
        SCOPED_TRACE(QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString());
        // Reloads two rows first so that the clearing below can be seen in every iteration, not
        // only the first.
        answerRecords(texts(2));
        chat->getNetRecord();
        ASSERT_TRUE(waitFor([&] { return chat->rows().size() == 2; }));
        server().answerJson(recordsPath(), answer);
        chat->getNetRecord();
        ASSERT_TRUE(waitFor([&] { return chat->rows().isEmpty(); }));
        EXPECT_EQ(table().numberOfRowsInSection(0), 0);
    }
}

TEST_F(ChatRecordsTest, RowsAreDrawnOnTheWritersSideWithTheirAvatarsAndBubbles)
{
    // The third record has an empty writer; the loop below expects it laid out like the person's
    // own rows.
    answerRecords(QJsonArray{record("你好，我想接这个任务", "he"), record("可以", "me"), record("no writer", "")});
    openChat(3);
    look("loaded");

    ChatRecordCell* theirs = cellAt(0);
    ASSERT_TRUE(theirs);
    // Expected rectangles are built from the same measuring function the cell uses at table width
    // W, so they follow the text rather than fixed sizes.
    const QSizeF size = ChatRecordCell::sizeWithText("你好，我想接这个任务", false, W);
    EXPECT_EQ(theirs->height(), int(size.height() + 65));
    EXPECT_EQ(theirs->timeLine()->text(), "2024-05-21 09:30");
    EXPECT_EQ(theirs->avatar()->geometry(), QRect(10, 30, 45, 45));
    EXPECT_EQ(theirs->bubble()->geometry(), QRect(55, 35, int(size.width()) + 21, int(size.height()) + 20));
    EXPECT_EQ(theirs->bubble()->image().leftCapWidth(), 14);
    EXPECT_EQ(theirs->bubble()->image().topCapHeight(), 30);
    EXPECT_FALSE(theirs->bubble()->image().isNull()) << "the bubble artwork is there";
    EXPECT_EQ(theirs->textBubble()->geometry(), QRect(15, 10, int(size.width()), int(size.height())));
    EXPECT_EQ(theirs->avatarUrl(), "http://" + store().host() + "/he.png?imageView2/1/w/70/h/70/interlace/1");
    EXPECT_EQ(chat->userPic(), theirs->avatarUrl());

    for (int row : {1, 2}) {
        ChatRecordCell* mine = cellAt(row);
        ASSERT_TRUE(mine);
        const QSizeF own = ChatRecordCell::sizeWithText(chat->mainArray().at(row).content, false, W);
        // Own rows mirror the partner's: the avatar's right edge is 10 in from W, and the bubble's
        // x is W minus the text width minus 100, so its right edge sits at W - 65, 10 left of the
        // avatar.
        EXPECT_EQ(mine->avatar()->geometry(), QRect(W - 55, 30, 45, 45)) << "row " << row;
        EXPECT_EQ(mine->bubble()->geometry(), QRect(W - int(own.width()) - 100, 35, int(own.width()) + 35,
                                                    int(own.height()) + 20));
        EXPECT_EQ(mine->bubble()->image().leftCapWidth(), 40);
        EXPECT_EQ(mine->avatarUrl(), "http://" + store().host() + "/me.png?imageView2/1/w/70/h/70/interlace/1");
    }
}

TEST_F(ChatRecordsTest, PullingDownPutsTheOlderPageInFrontAndKeepsTheFirstShownRowAtTheTop)
{
    // Twenty records fill page 0; the ten queued next answer the pull, which asks for page 1.
    answerRecords(texts(20, "new"));
    openChat(20);

    answerRecords(texts(10, "old"));
    pullDown();
    ASSERT_TRUE(waitFor([&] { return chat->rows().size() == 30; }));
    // Lets the scroll adjustment that follows the insert run before the offsets are read.
    drain();
    EXPECT_EQ(requestedPages(), (QStringList{"0", "1"}));
    EXPECT_EQ(rowTexts().first(), "old0");
    EXPECT_EQ(rowTexts().at(10), "new0");
    EXPECT_FALSE(refreshing());
    EXPECT_EQ(chat->page(), 1);
    // Ten rows went in above, so the old first row is now row 10 and the offset equals its top.
    EXPECT_DOUBLE_EQ(table().contentOffset().y(), table().rectForRowAtIndexPath({0, 10}).top())
        << "the first of the rows shown before is at the top";

    // A third pull asks for page 2: the counter moves once for each older page that arrives.
    answerRecords(texts(3, "older"));
    pullDown();
    ASSERT_TRUE(waitFor([&] { return chat->rows().size() == 33; }));
    EXPECT_EQ(requestedPages().last(), "2");
}

TEST_F(ChatRecordsTest, AnOlderPageOnAnEmptyConversationScrollsNowhere)
{
    // With no rows shown before, there is no first row to keep in place, so the offset stays at 0
    // after the older rows arrive.
    answerRecords(QJsonArray());
    openChat(0);
    answerRecords(texts(2, "old"));
    pullDown();
    ASSERT_TRUE(waitFor([&] { return chat->rows().size() == 2; }));
    EXPECT_EQ(table().contentOffset().y(), 0);
}

TEST_F(ChatRecordsTest, AFailedOlderPageIsAskedForAgain)
{
    struct Case {
        const char* name;
        FakeResponse answer;
        QStringList toasts;
    };
    // A dropped connection must toast the network-failure text; a refusal with status false must
    // toast nothing.
    const Case cases[] = {
        {"network failure", FakeResponse::dropped(), {kNetworkFailure}},
        {"refused", FakeResponse::json({{"status", "false"}, {"msg", "no"}}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the log for each case so that requestedPages below covers only this case's
        // requests.
        server().clearRequests();
        answerRecords(texts(5, "new"));
        openChat(5);

        server().answer(recordsPath(), c.answer);
        pullDown();
        ASSERT_TRUE(waitFor([&] { return !refreshing(); })) << "the pull ends with the answer";
        drain();
        EXPECT_EQ(driver().toastTexts(), c.toasts);
        // A failed older page leaves the counter at 0, so the retry asks for page 1 again.
        EXPECT_EQ(chat->page(), 0);
        EXPECT_EQ(chat->rows().size(), 5);

        answerRecords(texts(4, "old"));
        pullDown();
        ASSERT_TRUE(waitFor([&] { return chat->rows().size() == 9; }));
        // The page after the last one that arrived is asked for again, and no further one.
        EXPECT_EQ(requestedPages().last(), "1");
        EXPECT_FALSE(requestedPages().contains("2"));
        // Moves the virtual clock past pending timers and pops this chat, so the next case starts
        // from a freshly pushed one.
        scheduler().advance(2.1);
        nav->popViewController(false);
        drain();
    }
}

TEST_F(ChatRecordsTest, AnswersOvertakenByALaterLoadAreDropped)
{
    // The opening page comes late; a send reloads meanwhile and its page arrives first.
    auto late = heldElsewhere(kRecordsApi, page(texts(3, "stale")), [&] {
        // Pushed inside heldElsewhere, so the opening records request goes to the second server
        // and is held there.
        chat = std::make_shared<SendPrivateMessagesViewController>();
        chat->setUser_id(kPartner);
        chat->setTitle("林小雨");
        nav->pushViewController(chat, false);
    });
    ASSERT_TRUE(late);
    // The send's reload goes to the test's own server and is answered at once, so the fresh page
    // arrives before the opening one.
    answerRecords(texts(4, "fresh"));
    answerSend("true");
    chat->mainTextView()->setText("hi");
    chat->sendcommentWithType("0");
    ASSERT_TRUE(waitFor([&] { return rowTexts().value(0) == "fresh0"; }));
    // The records requests handled so far, so the wait below knows when the held answer has been
    // processed.
    int handled = requestLog().handled(recordsPath());
    late->release(recordsPath());
    ASSERT_TRUE(waitFor([&] { return requestLog().handled(recordsPath()) == handled + 1; }));
    drain();
    EXPECT_EQ(rowTexts().size(), 4);
    EXPECT_EQ(rowTexts().first(), "fresh0") << "the opening's answer does not wipe the newer page";
    late->stop();

    // An older page that arrives after a reload is not put in front of the fresh list, and
    // still ends the pull.
    late = heldElsewhere(kRecordsApi, page(texts(2, "old")), [&] { pullDown(); });
    ASSERT_TRUE(late);
    answerRecords(texts(4, "newest"));
    // Reloads the newest page while the pull's answer is still held, so that answer arrives after
    // the reload.
    chat->getNetRecord();
    ASSERT_TRUE(waitFor([&] { return rowTexts().value(0) == "newest0"; }));
    // The pull stays open because its own answer has not come yet.
    EXPECT_TRUE(refreshing());
    handled = requestLog().handled(recordsPath());
    late->release(recordsPath());
    ASSERT_TRUE(waitFor([&] { return requestLog().handled(recordsPath()) == handled + 1; }));
    drain();
    EXPECT_EQ(rowTexts().size(), 4);
    EXPECT_EQ(rowTexts().first(), "newest0");
    EXPECT_FALSE(refreshing()) << "the dropped page still ends the pull";
    EXPECT_EQ(chat->page(), 0) << "the dropped page does not count";
    late->stop();
}

TEST_F(ChatRecordsTest, APictureMessageOfSeveralKeysShowsARowPerKeyAndOpensTheViewerAtTheTappedOne)
{
    // A type "1" record holds comma-separated picture keys; "k1,k2" becomes two rows, so four
    // records make five rows.
    answerRecords(QJsonArray{record("hello"), record("k1,k2", "me", "1"), record("again"), record("k3", "he", "1")});
    openChat(5);
    EXPECT_EQ(rowTexts(), (QStringList{"hello", "k1", "k2", "again", "k3"}));

    // Row 2 is the second key of the first picture record, drawn as a picture with no text bubble.
    ChatRecordCell* second = cellAt(2);
    ASSERT_TRUE(second && second->picture());
    EXPECT_FALSE(second->textBubble());
    // Measured with the picture flag, a thumbnail stays within 60 by 60.
    const QSizeF size = ChatRecordCell::sizeWithText("k2", true, W);
    EXPECT_LE(size.width(), 60);
    EXPECT_LE(size.height(), 60);
    EXPECT_EQ(second->picture()->geometry(), QRect(13, 10, int(size.width()), int(size.height())));
    ASSERT_TRUE(driver().tap(second->picture()));
    drain();
    auto viewer = std::dynamic_pointer_cast<HLScrollViewPhoto>(window().topViewController());
    ASSERT_TRUE(viewer);
    // The viewer receives every picture key in the conversation in row order, so k2 is at index 1
    // of k1, k2, k3.
    EXPECT_EQ(viewer->Array(), (QStringList{"k1", "k2", "k3"}));
    EXPECT_EQ(viewer->index(), 1);
    EXPECT_TRUE(viewer->original());
    viewer->dismissViewController(false);
    drain();

    // Calls the row handler directly: row 4 is k3, the third picture, so the viewer opens at index
    // 2.
    chat->imageClick(4);
    drain();
    viewer = std::dynamic_pointer_cast<HLScrollViewPhoto>(window().topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->index(), 2);
    viewer->dismissViewController(false);
}

TEST_F(ChatRecordsTest, PictureKeysReachTheirUrlsAsOnePathSegment)
{
    // A key holding a space, a slash, a question mark and a hash; each must be percent-encoded so
    // the key stays one path segment.
    answerRecords(QJsonArray{record("a b/c?d#e", "me", "1")});
    openChat(1);
    chat->imageClick(0);
    drain();
    auto viewer = std::dynamic_pointer_cast<HLScrollViewPhoto>(window().topViewController());
    ASSERT_TRUE(viewer);
    // The viewer gets full URLs without the thumbnail query that cells append.
    EXPECT_EQ(viewer->imgNameArray(), QStringList{"http://" + store().host() + "/a%20b%2Fc%3Fd%23e"});
    EXPECT_EQ(ChatRecordCell::thumbnailUrl("x/y?z"),
              "http://" + store().host() + "/x%2Fy%3Fz?imageView2/1/w/70/h/70/interlace/1");
    viewer->dismissViewController(false);
}

TEST_F(ChatRecordsTest, ALongPressOnATextBubbleCopiesItsText)
{
    answerRecords(QJsonArray{record("请在周五前完成")});
    openChat(1);
    UICopyLable* text = cellAt(0)->textBubble();
    ASSERT_TRUE(text);
    // Holds 0.6 seconds of virtual time, which the test expects to be long enough to raise the
    // edit menu.
    holdOn(text, 0.6);
    QWidget* copy = driver().findByText("复制");
    ASSERT_TRUE(copy) << "the edit menu shows its one item";
    look("menu");
    ASSERT_TRUE(driver().tap(copy));
    EXPECT_EQ(Clipboard::string(), "请在周五前完成");
}

TEST_F(ChatRecordsTest, AMebibyteOfPictureKeysMakesOnlyTheWidgetsThatShow)
{
    // One picture message whose keys (one character and a comma each) fill the answer up to
    // its size limit: a row per key in the table, a page per key in the viewer.
    const int keys = ((1 << 20) - 4096) / 2;
    QStringList many(keys, QStringLiteral("a"));
    // A single different key in the middle lets the viewer check that it opened on the tapped key
    // and not merely on some "a".
    many[keys / 2] = "b";
    const QString content = many.join(',');
    answerRecords(QJsonArray{record(content, "he", "1")});
    openChat(keys);
    drain();
    const auto widgets = [&] { return window().findChildren<QWidget*>().size(); };
    const qsizetype shown = widgets();
    // Fewer than 150 widgets for over half a million rows shows that cells are made only for the
    // visible rows.
    EXPECT_LT(shown, 150) << "cells are made for the rows that show";

    ChatRecordCell* cell = cellAt(keys / 2);
    ASSERT_TRUE(cell && cell->picture());
    ASSERT_TRUE(driver().tap(cell->picture()));
    drain();
    auto viewer = std::dynamic_pointer_cast<HLScrollViewPhoto>(window().topViewController());
    ASSERT_TRUE(viewer);
    // Counted against the table's widgets, so the viewer adds only the pages it can show.
    EXPECT_LT(widgets() - shown, 20) << "the viewer makes the pages that can show";
    EXPECT_EQ(viewer->Array().value(viewer->index()), "b") << "it opens on the tapped key";
}
