/*
 * Exercises the chat's common-replies popup and its add editor against the fake API server:
 * listing, choosing, deleting and saving replies. Every test starts from an open chat with two
 * records, taps through driver(), answers requests through server(), and advances the fake
 * scheduler to end toasts that gate the next step. The helpers build on each other: answerList
 * queues a list answer, openPopup taps "常用语" and waits for that answer to show, and openEditor
 * goes through an empty list to "添加". Counts from server() and requestLog() are read before an
 * action, so a later wait can tell a new answer from an earlier one.
 */
#include "ChatTest.h"

#include "messages/NormalTextView.h"
#include "messages/ShowMyReplyView.h"
#include "platform/core/Settings.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"

#include <QInputMethodEvent>

namespace {

class CommonRepliesTest : public ChatTest {
protected:
    void SetUp() override
    {
        // The base setup runs first. The records answer is queued before the chat opens, so the
        // chat's own records request finds an answer waiting.
        ChatTest::SetUp();
        answerRecords(texts(2));
        openChat(2);
    }

    // One endpoint per operation: list, delete and add. All of them go through path(), as every
    // server lookup in these tests does.
    static QString listPath() { return path("v3/vkt/api/get_msg_often_content"); }
    static QString deletePath() { return path("v3/vkt/api/del_msg_often_content"); }
    static QString addPath() { return path("v3/vkt/api/add_msg_often_content"); }

    // Only id and content vary between replies. user_id and add_date are fixed, because no test
    // reads them back.
    static QJsonObject reply(const QString& id, const QString& content)
    {
        return {{"id", id}, {"user_id", "1001"}, {"content", content}, {"add_date", "2024-05-20"}};
    }
    void answerList(const QJsonArray& replies)
    {
        // A success envelope with an empty msg. Tests that need another status or a dropped answer
        // queue it themselves.
        server().answerJson(listPath(), {{"status", "true"}, {"msg", ""}, {"data", replies}});
    }

    // Opens the popup and waits for its list's answer to show (or, for answers that show
    // nothing, for the request).
    ShowMyReplyView* openPopup(const std::function<bool(ShowMyReplyView*)>& shown = {})
    {
        // The count is taken before the tap. The default wait then only passes on a list request
        // made by this opening, not on one left over from an earlier case.
        const int before = server().requestCount(listPath());
        // Every failure returns nullptr, so callers can stop with ASSERT_TRUE(popup).
        if (!driver().tapText("常用语"))
            return nullptr;
        ShowMyReplyView* popup = chat->replyView();
        if (!popup)
            return nullptr;
        const bool answered = waitFor([&] {
            // With a predicate, the wait lasts until the popup shows the expected state. Without
            // one, it ends when the request count grows, which covers answers that leave both the
            // list and the hint hidden.
            return shown ? shown(popup) : server().requestCount(listPath()) > before;
        });
        // Events still queued behind the answer are let through before the popup is handed to the
        // caller.
        drain();
        return answered ? popup : nullptr;
    }
    static bool listShows(ShowMyReplyView* popup, int rows)
    {
        // A list shows only when the table exists, is visible and the model holds exactly rows
        // entries. rows == 0 therefore means a visible but empty table, not a missing one.
        return popup->tableView() && popup->tableView()->isVisible() && popup->mainArray().size() == rows;
    }
    static bool hintShows(ShowMyReplyView* popup) { return popup->hintLabel() && popup->hintLabel()->isVisible(); }

    NormalTextView* openEditor()
    {
        // An empty list lets the popup settle with zero rows before "添加" is tapped. The editor
        // comes from the popup's addTextView and may be null.
        answerList({});
        ShowMyReplyView* popup = openPopup([](ShowMyReplyView* p) { return listShows(p, 0); });
        if (!popup || !driver().tapText("添加"))
            return nullptr;
        drain();
        return popup->addTextView();
    }
};

}  // namespace

TEST_F(CommonRepliesTest, ThePopupShowsWhatTheListAnswerHolds)
{
    // list and hint say which of the table or the hint label must be visible. rows is checked only
    // when list is set, and toasts is the exact toast list expected.
    struct Case {
        const char* name;
        FakeResponse answer;
        bool list;
        int rows;
        bool hint;
        QStringList toasts;
    };
    // The cases map answers to outcomes. A true status with data missing or not an array gives an
    // empty visible list. Status "false" shows the hint instead. Any other status shows neither. A
    // dropped answer shows only the network failure toast.
    const Case cases[] = {
        {"two replies", FakeResponse::json({{"status", "true"}, {"data", QJsonArray{reply("1", "你好"), reply("2", "稍等")}}}),
         true, 2, false, {}},
        {"an empty list", FakeResponse::json({{"status", "true"}, {"data", QJsonArray()}}), true, 0, false, {}},
        {"no data", FakeResponse::json({{"status", "true"}}), true, 0, false, {}},
        {"data not a list", FakeResponse::json({{"status", "true"}, {"data", "x"}}), true, 0, false, {}},
        {"none saved", FakeResponse::json({{"status", "false"}, {"msg", "暂无"}}), false, 0, true, {}},
        {"another status", FakeResponse::json({{"status", "error"}}), false, 0, false, {}},
        {"network failure", FakeResponse::dropped(), false, 0, false, {kNetworkFailure}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().answer(listPath(), c.answer);
        // Taken before opening, for the cases that show nothing: their wait ends when exactly one
        // more list answer has been handled.
        const int handledBefore = requestLog().handled(listPath());
        ShowMyReplyView* popup = openPopup();
        ASSERT_TRUE(popup);
        // There are three ways to know the answer has landed: the toast appears, the list or hint
        // shows, or the handled count grows.
        if (!c.toasts.isEmpty())
            ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == c.toasts; }));
        else if (c.list || c.hint)
            ASSERT_TRUE(waitFor([&] { return c.list ? listShows(popup, c.rows) : hintShows(popup); }));
        else
            ASSERT_TRUE(waitFor([&] { return requestLog().handled(listPath()) == handledBefore + 1; }));
        drain();
        look(c.name);
        EXPECT_EQ(popup->tableView() && popup->tableView()->isVisible(), c.list);
        EXPECT_EQ(hintShows(popup), c.hint);
        if (c.list) {
            // The table's data source must agree with mainArray, not just the model size that
            // listShows checks.
            EXPECT_EQ(popup->tableView()->numberOfRowsInSection(0), c.rows);
        }
        if (c.hint) {
            EXPECT_EQ(popup->hintLabel()->text(), ShowMyReplyView::kHint);
        }
        EXPECT_EQ(driver().toastTexts(), c.toasts);
        // Moves past the failure toast, so the next case starts with an empty toastTexts.
        scheduler().advance(2.1);
        // "取消" closes the popup, so the next case's tap on "常用语" opens it anew.
        ASSERT_TRUE(driver().tapText("取消"));
        drain();
        EXPECT_FALSE(popup->isVisible());
        // Clearing keeps one case's requests out of the next case's counts.
        server().clearRequests();
    }
}

TEST_F(CommonRepliesTest, AListAfterTheHintAndAnEmptyAnswerAfterAListShowWhatTheLatestSays)
{
    // Status "false" with no data makes the popup show the hint.
    server().answerJson(listPath(), {{"status", "false"}});
    ShowMyReplyView* popup = openPopup(hintShows);
    ASSERT_TRUE(popup);

    answerList({reply("1", "你好")});
    // Asks for the list again on the popup already open, without tapping "常用语".
    chat->getDataWithView(popup);
    ASSERT_TRUE(waitFor([&] { return listShows(popup, 1); }));
    EXPECT_FALSE(hintShows(popup)) << "the list is back in the hint's place";

    // A true status without data must empty the table that held one row a moment before.
    server().answerJson(listPath(), {{"status", "true"}});
    chat->getDataWithView(popup);
    ASSERT_TRUE(waitFor([&] { return listShows(popup, 0); }));
    EXPECT_EQ(popup->tableView()->numberOfRowsInSection(0), 0) << "no stale rows";
}

TEST_F(CommonRepliesTest, ChoosingAReplyPutsItInTheInputInPlaceOfWhatWasTyped)
{
    // Text is typed before choosing, to show that a chosen reply replaces it rather than appending
    // to it.
    chat->mainTextView()->setText("typed before");
    answerList({reply("1", "你好，有什么可以帮助你的吗？"), reply("2", "稍等")});
    ShowMyReplyView* popup = openPopup([](ShowMyReplyView* p) { return listShows(p, 2); });
    ASSERT_TRUE(popup);
    // The sheet is 325 high, full width, and sits on the bottom edge of the window.
    EXPECT_EQ(popup->back()->geometry(), QRect(0, H - 325, W, 325));
    ASSERT_TRUE(driver().tapText("你好，有什么可以帮助你的吗？"));
    drain();
    EXPECT_EQ(chat->mainTextView()->text(), "你好，有什么可以帮助你的吗？");
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(server().requestCount(sendPath()), 0) << "nothing is sent";
}

TEST_F(CommonRepliesTest, ATouchOutsideTheButtonsAndTheListClosesThePopup)
{
    answerList({reply("1", "你好")});
    ShowMyReplyView* popup = openPopup([](ShowMyReplyView* p) { return listShows(p, 1); });
    ASSERT_TRUE(popup);
    // Two touch points: the dimmed area above the sheet, and a strip 5 px below the sheet's top
    // edge, above its title. Either one closes the popup.
    driver().tapAt(QPoint(W / 2, 100));  // the backdrop
    drain();
    EXPECT_FALSE(popup->isVisible());

    popup = openPopup([](ShowMyReplyView* p) { return listShows(p, 1); });
    ASSERT_TRUE(popup);
    driver().tapAt(QPoint(W / 2, H - 325 + 5));  // the sheet above its title
    drain();
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(CommonRepliesTest, ALongPressOnAReplyDeletesItAfterTheQuestion)
{
    answerList({reply("11", "你好"), reply("12", "稍等")});
    ShowMyReplyView* popup = openPopup([](ShowMyReplyView* p) { return listShows(p, 2); });
    ASSERT_TRUE(popup);
    TableView* list = popup->tableView();
    // The row's centre in content coordinates is mapped into the viewport for holdOn. The point is
    // reused after reopening, because the list then has the same two rows.
    const QPoint secondRow = list->mapFromContent(list->rectForRowAtIndexPath({0, 1}).center()).toPoint();

    // Shorter than a second: a choice, not a deletion.
    holdOn(list->viewport(), 0.5, secondRow);
    EXPECT_FALSE(driver().alert());
    EXPECT_EQ(chat->mainTextView()->text(), "稍等");

    popup = openPopup([](ShowMyReplyView* p) { return listShows(p, 2); });
    ASSERT_TRUE(popup);
    list = popup->tableView();
    // A 1.0 s hold reaches the long-press threshold and asks for confirmation instead of choosing
    // the reply.
    holdOn(list->viewport(), 1.0, secondRow);
    auto alert = driver().alert();
    ASSERT_TRUE(alert);
    look("alert");
    EXPECT_EQ(alert->title, "确定删除该常用语吗？");
    EXPECT_EQ(alert->message, "");
    EXPECT_EQ(alert->actions, (QStringList{"取消", "删除"}));
    EXPECT_TRUE(popup->isVisible()) << "the press chose nothing";

    // The delete answer and the one-row list that follows it are both queued before confirming, so
    // neither request waits for an answer.
    server().answerJson(deletePath(), {{"status", "true"}, {"msg", "删除成功"}});
    answerList({reply("11", "你好")});
    // The count before confirming, used to show that the refresh only comes once the toast has
    // ended.
    const int lists = server().requestCount(listPath());
    ASSERT_TRUE(driver().tapAlertAction("删除"));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"删除成功"}; }));
    const FakeRequest request = *server().lastRequest(deletePath());
    // The delete request carries the pressed row's id "12", not its index, along with the session
    // token.
    EXPECT_EQ(request.queryValue("id"), "12");
    EXPECT_EQ(request.queryValue("token"), kToken);
    EXPECT_EQ(server().requestCount(listPath()), lists) << "the list is asked for when the toast ends";
    // One second ends the delete toast. That triggers the list request, whose queued answer leaves
    // one row.
    scheduler().advance(1.0);
    ASSERT_TRUE(waitFor([&] { return listShows(popup, 1); }));

    // "取消" sends nothing.
    holdOn(list->viewport(), 1.0, list->mapFromContent(list->rectForRowAtIndexPath({0, 0}).center()).toPoint());
    ASSERT_TRUE(driver().tapAlertAction("取消"));
    EXPECT_EQ(server().requestCount(deletePath()), 1);
}

TEST_F(CommonRepliesTest, TheEditorOpensEmptyWithTheKeyboardAndEveryEditingTakesTheHintAway)
{
    NormalTextView* editor = openEditor();
    ASSERT_TRUE(editor);
    look("editor");
    TextView* field = editor->mainField();
    // Opening the editor hides the popup and gives the keyboard to the editor's field.
    EXPECT_FALSE(chat->replyView()->isVisible()) << "the popup closes";
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(window().keyboard()->client(), field) << "the keyboard comes up with the editor";
    EXPECT_EQ(field->text(), "") << "the hint goes as the editing begins, before any key";
    // The counter reads "length/200", starting at 0 with an empty field.
    EXPECT_EQ(editor->lookLabel()->text(), "0/200");

    ASSERT_TRUE(driver().tapKeys("ok"));
    EXPECT_EQ(field->text(), "ok");
    EXPECT_EQ(editor->lookLabel()->text(), "2/200");

    // Editing that begins again empties a field holding exactly the hint, and keeps any other.
    struct Case {
        const char* name;
        QString before;
        QString after;
    };
    // The hint followed by "!" does not match the hint exactly, so starting to edit must keep it.
    const QString more = NormalTextView::kHint + "!";
    for (const Case& c : {Case{"the hint", NormalTextView::kHint, ""}, Case{"the hint and more", more, more},
                          Case{"a reply", "ok", "ok"}}) {
        SCOPED_TRACE(c.name);
        // Ending editing first makes the tap below begin a new editing session, which is when the
        // hint check runs.
        field->resignFirstResponder();
        ASSERT_FALSE(field->isEditing());
        field->setText(c.before);
        ASSERT_TRUE(driver().tap(field));
        EXPECT_TRUE(field->isEditing());
        EXPECT_EQ(field->text(), c.after);
    }
}

TEST_F(CommonRepliesTest, TheEditorCutsLongTextsAndCountsInTheAccentColour)
{
    NormalTextView* editor = openEditor();
    ASSERT_TRUE(editor);
    editor->mainField()->setText(QString());
    // A commit of 205 characters through the input method, as a paste would arrive. It is cut to
    // 200, and the counter reads "200/200".
    QInputMethodEvent paste;
    paste.setCommitString(QString(205, QLatin1Char('x')));
    QApplication::sendEvent(editor->mainField(), &paste);
    EXPECT_EQ(editor->mainField()->text(), QString(200, QLatin1Char('x')));
    EXPECT_EQ(editor->lookLabel()->text(), "200/200");

    struct Case {
        int length;
        int digits;
    };
    // Each counter has two coloured ranges. The count's digits are in the accent colour, and the
    // rest, starting right after them, is light grey. For example, 100 gives "100/200", with the
    // accent range covering 3 characters and the grey range starting at 3.
    for (const Case c : {Case{0, 1}, Case{9, 1}, Case{10, 2}, Case{99, 2}, Case{100, 3}, Case{200, 3}}) {
        const AttributedString text = NormalTextView::counterText(c.length);
        EXPECT_EQ(text.text, QString("%1/200").arg(c.length));
        ASSERT_EQ(text.ranges.size(), 2u);
        EXPECT_EQ(text.ranges.at(0).length, c.digits);
        EXPECT_EQ(text.ranges.at(0).color, Colors::accent);
        EXPECT_EQ(text.ranges.at(1).start, c.digits);
        EXPECT_EQ(text.ranges.at(1).color, Colors::lightGrey);
    }
}

TEST_F(CommonRepliesTest, AChineseCompositionLeavesTheCounterAsItWas)
{
    // With a Chinese input language, the counter ignores text that is still being composed.
    settings().setValue("device/input_language", "zh-Hans");
    NormalTextView* editor = openEditor();
    ASSERT_TRUE(editor);
    editor->mainField()->setText("ab");
    // checkText refreshes the counter after setText, giving the "2/200" baseline.
    editor->checkText();
    EXPECT_EQ(editor->lookLabel()->text(), "2/200");

    // "ni" is sent as preedit (marked) text, not committed, so the count stays at 2.
    QInputMethodEvent composing("ni", {});
    QApplication::sendEvent(editor->mainField(), &composing);
    ASSERT_TRUE(editor->mainField()->hasMarkedText());
    EXPECT_EQ(editor->lookLabel()->text(), "2/200");
    QInputMethodEvent commit;
    // Committing one character brings the count to 3: "ab" plus "你".
    commit.setCommitString(QString::fromUtf8("你"));
    QApplication::sendEvent(editor->mainField(), &commit);
    EXPECT_EQ(editor->lookLabel()->text(), "3/200");
}

TEST_F(CommonRepliesTest, SavingSendsTheTextAndClosesTheEditorAfterTheToast)
{
    NormalTextView* editor = openEditor();
    ASSERT_TRUE(editor);
    // The QPointer becomes null when the editor is deleted, so later checks can see the close
    // without touching a dangling pointer.
    QPointer<NormalTextView> guard(editor);

    struct Case {
        const char* name;
        QString text;
    };
    // Text equal to the hint, and text made only of spaces and tabs, are both refused locally with
    // a toast and no request.
    for (const Case& c : {Case{"the hint", NormalTextView::kHint}, Case{"blank", " \t "}}) {
        SCOPED_TRACE(c.name);
        editor->mainField()->setText(c.text);
        ASSERT_TRUE(driver().tapText("保存"));
        EXPECT_EQ(driver().toastTexts(), QStringList{"请输入内容再保存"});
        // Lets the refusal toast end before the next case taps "保存" again.
        scheduler().advance(1.1);
        drain();
    }

    // A refused save. " \n" is sent as it stands, because a line break counts as content while
    // spaces and tabs do not.
    server().answer(addPath(), FakeResponse::json({{"status", "false"}, {"msg", "no"}}));
    editor->mainField()->setText(" \n");
    ASSERT_TRUE(driver().tapText("保存"));
    // isSaving must clear after a refusal, or the saves below would be blocked.
    ASSERT_TRUE(waitFor([&] { return server().requestCount(addPath()) == 1 && !editor->isSaving(); }));
    EXPECT_EQ(server().lastRequest(addPath())->queryValue("content"), " \n") << "a line break is content";
    EXPECT_TRUE(editor->isVisible()) << "a refusal leaves the editor";

    server().answer(addPath(), FakeResponse::json({{"status", "true"}, {"msg", "添加成功"}}));
    // The held answer keeps this save in flight while "保存" is tapped again.
    server().hold(addPath());
    editor->mainField()->setText("明天见");
    ASSERT_TRUE(driver().tapText("保存"));
    ASSERT_TRUE(waitFor([&] { return server().heldAnswers(addPath()) == 1; }));
    ASSERT_TRUE(driver().tapText("保存"));
    drain();
    // Two saves have started: the refused one above and this one. The tap made while waiting
    // started nothing.
    EXPECT_EQ(requestLog().started(addPath()), 2) << "no second save while the first is on its way";
    server().release(addPath());
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"添加成功"}; }));
    ASSERT_TRUE(driver().tapText("保存"));
    drain();
    EXPECT_EQ(requestLog().started(addPath()), 2) << "nor while the toast before the close runs";
    // The server saw two add requests in all: the refusal and "明天见". The second and third taps on
    // "明天见" sent nothing.
    EXPECT_EQ(server().requestCount(addPath()), 2) << "one request for the three taps";
    EXPECT_EQ(server().lastRequest(addPath())->queryValue("content"), "明天见");
    // After 1.9 s the editor is still up, and after 2.1 s it is gone, so the close comes as the
    // success toast ends.
    scheduler().advance(1.9);
    drain();
    EXPECT_TRUE(guard && guard->isVisible());
    scheduler().advance(0.2);
    drain();
    EXPECT_FALSE(guard) << "the editor closes when the toast ends";
    EXPECT_FALSE(chat->replyView()->isVisible()) << "the popup does not come back";
}

TEST_F(CommonRepliesTest, TheCloseButtonTakesTheEditorAway)
{
    NormalTextView* editor = openEditor();
    ASSERT_TRUE(editor);
    QPointer<NormalTextView> guard(editor);
    // The close button is found by its object name, since it has no text to tap.
    ASSERT_TRUE(driver().tapName("replyEditorClose"));
    drain();
    EXPECT_FALSE(guard);
    EXPECT_FALSE(window().keyboard()->isShown());
}

TEST_F(CommonRepliesTest, TheRequestsDoNotKeepALeftChat)
{
    answerList({reply("1", "你好")});
    // Holding the list answer keeps the request pending while the chat is torn down.
    server().hold(listPath());
    ASSERT_TRUE(driver().tapText("常用语"));
    ASSERT_TRUE(waitFor([&] { return server().heldAnswers(listPath()) == 1; }));

    // The weak_ptr shows whether anything else still owns the chat once the fixture's pointer and
    // the navigation stack let go of it.
    const std::weak_ptr<SendPrivateMessagesViewController> left = chat;
    chat.reset();
    nav->popViewController(false);
    drain();
    EXPECT_TRUE(left.expired()) << "the list request holds the chat weakly";
    server().release(listPath());
    // The late answer is still handled after the chat is freed, and it must show no toast.
    ASSERT_TRUE(waitFor([&] { return requestLog().handled(listPath()) == 1; }));
    drain();
    EXPECT_TRUE(driver().toastTexts().isEmpty());
}

TEST_F(CommonRepliesTest, OneDeletionAtATime)
{
    answerList({reply("11", "你好"), reply("12", "稍等")});
    ShowMyReplyView* popup = openPopup([](ShowMyReplyView* p) { return listShows(p, 2); });
    ASSERT_TRUE(popup);
    TableView* list = popup->tableView();
    // ask long-presses a row and stops at the confirmation alert. pressRow also confirms "删除".
    const auto ask = [&](int row) {
        holdOn(list->viewport(), 1.0, list->mapFromContent(list->rectForRowAtIndexPath({0, row}).center()).toPoint());
        ASSERT_TRUE(driver().alert());
    };
    const auto pressRow = [&](int row) {
        ask(row);
        ASSERT_TRUE(driver().tapAlertAction("删除"));
        drain();
    };

    // A second press and "删除" while the first deletion is on its way sends nothing.
    server().answerJson(deletePath(), {{"status", "true"}, {"msg", "删除成功"}});
    // The first deletion is held in flight, so the second confirmation lands while it is pending.
    server().hold(deletePath());
    pressRow(1);
    ASSERT_TRUE(waitFor([&] { return server().heldAnswers(deletePath()) == 1; }));
    pressRow(1);
    EXPECT_EQ(requestLog().started(deletePath()), 1);

    // Nor while its toast runs, the reply still on the list.
    ask(1);
    answerList({reply("11", "你好")});
    server().release(deletePath());
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"删除成功"}; }));
    // The list still holds both rows. The refresh only comes after the toast, so the row being
    // deleted is still visible.
    EXPECT_EQ(popup->mainArray().size(), 2);
    ASSERT_TRUE(driver().tapAlertAction("删除"));
    drain();
    EXPECT_EQ(requestLog().started(deletePath()), 1);

    // Once the list has come again, the next deletion goes.
    scheduler().advance(1.0);
    ASSERT_TRUE(waitFor([&] { return listShows(popup, 1); }));
    // A dropped delete for row 0 (id "11") ends with the network failure toast.
    server().answer(deletePath(), FakeResponse::dropped());
    pressRow(0);
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{kNetworkFailure}; }));
    EXPECT_EQ(server().lastRequest(deletePath())->queryValue("id"), "11");

    // A failed or refused deletion lets the next one go at once.
    server().answerJson(deletePath(), {{"status", "false"}, {"msg", "no"}});
    pressRow(0);
    ASSERT_TRUE(waitFor([&] { return requestLog().handled(deletePath()) == 3; }));
    pressRow(0);
    ASSERT_TRUE(waitFor([&] { return requestLog().handled(deletePath()) == 4; }));
}

TEST_F(CommonRepliesTest, AMebibyteOfRepliesMakesOnlyTheRowsThatShow)
{
    // (1048576 - 4096) / 3 = 348160 empty objects, each taking 3 bytes as "{},". The 4096 bytes
    // left over are for the envelope.
    const int count = ((1 << 20) - 4096) / 3;  // "{}," each
    QJsonArray many;
    for (int i = 0; i < count; ++i)
        many.append(QJsonObject());
    answerList(many);
    const qsizetype before = window().findChildren<QWidget*>().size();
    ShowMyReplyView* popup = openPopup([count](ShowMyReplyView* p) { return listShows(p, count); });
    ASSERT_TRUE(popup);
    // Only the widget growth from opening the popup is counted. Staying under 60 means cells were
    // not made for every one of the 348160 rows.
    EXPECT_LT(window().findChildren<QWidget*>().size() - before, 60) << "cells are made for the rows that show";
}
