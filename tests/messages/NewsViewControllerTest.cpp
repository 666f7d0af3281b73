/*
 * Tests the messages tab: the conversation list loaded from the fake server into a table with
 * pull-to-refresh, each row's layout and content, the blank picture shown when there are no
 * conversations, tapping into a chat, and swipe-to-delete. The fixture puts the news controller in
 * a navigation stack on the third tab of a tab bar. Showing the tab sends the list request at
 * once, and openTab waits for that answer and for the refresh header to stop. Tests then queue
 * answers, pull the header or call loadNewData, and read back mainArray through partners() to see
 * what the controller kept.
 */
#include "ChatTest.h"

#include "messages/NewsViewController.h"
#include "messages/PrivateMsgCell.h"
#include "platform/ui/ColorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarController.h"

namespace {

// Both endpoints are relative and go through path() before each server lookup.
const QString kList = QStringLiteral("v3/msg/get_private_msg");
const QString kDelete = QStringLiteral("v3/msg/del_preivte_msg");

QJsonObject conversation(const QString& partner, const QString& name = {})
{
    // The defaults describe a text row from a male, uncertified partner, already read. The id is
    // "c" plus the partner, and the nickname is "同学" plus the partner unless a name is given.
    return {{"id", "c" + partner},
            {"chat_with_user_id", partner},
            {"nickname", name.isEmpty() ? "同学" + partner : name},
            {"head_pic", "avatar_" + partner + ".png"},
            {"sex", "1"},
            {"age", "20"},
            {"real_name", ""},
            {"msg_status", ""},
            {"type", "0"},
            {"content", "你好" + partner},
            {"send_time", "05-21 09:30"}};
}

QJsonArray conversations(std::initializer_list<const char*> partners)
{
    // One record per partner, in the given order, which is the order partners() should report.
    QJsonArray list;
    for (const char* partner : partners)
        list.append(conversation(QString::fromLatin1(partner)));
    return list;
}

// The messages tab as the third tab of the tab bar, against the fake API server.
class NewsViewControllerTest : public ChatTest {
protected:
    void TearDown() override
    {
        // The news controller and the tab bar are released before the base fixture's teardown
        // runs.
        news.reset();
        tabs.reset();
        ChatTest::TearDown();
    }

    static QJsonObject listAnswer(const QJsonValue& list, const QString& status = "true")
    {
        // msg is empty on success and "失败" otherwise. data is passed through as given, even when
        // it is not an array.
        return {{"status", status}, {"msg", status == "true" ? "" : "失败"}, {"data", list}};
    }
    void answerList(const QJsonValue& list) { server().answerJson(path(kList), listAnswer(list)); }

    // Shows the tab bar with the messages tab selected and waits for its first list.
    void openTab(const QJsonValue& list = conversations({"3001", "3002", "3003"}))
    {
        // The answer is queued before showing the tab, because the list request goes out as soon
        // as the tab appears.
        answerList(list);
        showTab();
        ASSERT_TRUE(waitForHandled(kList));
        ASSERT_TRUE(waitFor([&] { return !refreshing(); }));
        drain();
    }
    // Shows the tab bar with the messages tab selected; its list is asked for at once.
    void showTab()
    {
        news = std::make_shared<NewsViewController>();
        home = std::make_shared<BaseviewController>();
        // The news stack is kept so tests can read its top controller after a tap, and pop it.
        newsStack = std::make_shared<NavigationController>(news);
        tabs = std::make_shared<TabBarController>();
        tabs->setViewControllers(
            {std::make_shared<NavigationController>(home), std::make_shared<BaseviewController>(), newsStack});
        // Index 2 selects the third tab, the one holding the news stack.
        tabs->setSelectedIndex(2);
        window().setRootViewController(tabs);
    }

    TableView& list() { return *news->tableView(); }
    // The refresh header attached to the news table, which drives both the first load's spinner
    // and later pulls.
    RefreshHeader* header() { return RefreshHeader::of(news->tableView()); }
    bool refreshing() { return header()->isRefreshing(); }
    QStringList partners()
    {
        QStringList ids;
        for (const PrivateMsgModel& model : news->mainArray())
            ids << model.chat_with_user_id;
        return ids;
    }
    // Null when the row has no cell made for it, or when the cell is not a PrivateMsgCell.
    PrivateMsgCell* cellAt(int row) { return dynamic_cast<PrivateMsgCell*>(list().cellForRowAtIndexPath({0, row})); }
    QPoint rowCentre(int row) { return list().mapFromContent(list().rectForRowAtIndexPath({0, row}).center()).toPoint(); }
    // The finger swipes the row to the left and taps "删除".
    void swipeAndDelete(int row)
    {
        // driver() works in window coordinates, so the row centre is mapped from the viewport to
        // the window.
        const QPoint centre = list().viewport()->mapTo(&window(), rowCentre(row));
        // A drag from 100 px right of the centre to 50 px left of it, a 150 px swipe to the left
        // that reveals "删除".
        driver().drag(centre + QPoint(100, 0), centre - QPoint(50, 0));
        ASSERT_TRUE(driver().tapText("删除"));
    }
    void pull()
    {
        // The list is scrolled to its top first, so the header can be pulled down.
        list().setContentOffset({0, list().minimumContentOffsetY()});
        ASSERT_TRUE(header()->simulatePullDown());
    }

    // The columns of the window where the pull-down header paints its turning frame, under
    // the navigation bar: first and last.
    std::pair<int, int> spinnerColumns()
    {
        drain();
        const QImage shot = window().grab().toImage();
        int first = W;
        int last = -1;
        // Scans the header's strip just under the 64 px bar. A pixel counts as part of the spinner
        // when its saturation exceeds 60, which the near-grey lines and background stay below.
        // With no such pixel, the result stays (W, -1).
        for (int y = 64; y < 64 + RefreshHeader::kHeight; ++y) {
            for (int x = 0; x < W; ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.saturation() > 60) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        return {first, last};
    }

    std::shared_ptr<NewsViewController> news;
    std::shared_ptr<BaseviewController> home;
    std::shared_ptr<NavigationController> newsStack;
    std::shared_ptr<TabBarController> tabs;
};

}  // namespace

TEST_F(NewsViewControllerTest, TheTabAsksForTheListAndShowsARowPerConversation)
{
    openTab();
    look("loaded");
    const FakeRequest request = *server().lastRequest(path(kList));
    EXPECT_EQ(request.queryValue("token"), kToken);
    // With no partner in the query, the request is for the conversation list, not one chat's
    // records.
    EXPECT_FALSE(request.hasQuery("chat_with_user_id")) << "the list form, not a chat's records";
    EXPECT_EQ(news->title(), "消息");
    // The table fills the window below the 64 px bar.
    EXPECT_EQ(list().geometry(), QRect(0, 64, W, H - 64));
    EXPECT_EQ(partners(), (QStringList{"3001", "3002", "3003"}));
    EXPECT_EQ(list().separatorStyle(), TableView::SeparatorStyle::SingleLine);
    EXPECT_EQ(list().backgroundColor(), TableView::kGroupedBackground);
    EXPECT_DOUBLE_EQ(list().rectForRowAtIndexPath({0, 1}).height(), W * 0.12 + 20);

    PrivateMsgCell* cell = cellAt(0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->avatar()->geometry(), QRect(13, 10, 45, 45));
    EXPECT_EQ(cell->nameLabel()->text(), "同学3001");
    EXPECT_EQ(cell->nameLabel()->x(), 13 + 45 + 13);
    // With integer halving, the avatar's middle is at 10 + 22 = 32. The name's last pixel row,
    // bottom(), is therefore 30.
    EXPECT_EQ(cell->nameLabel()->geometry().bottom() + 1, 10 + 45 / 2 - 2 + 1) << "2 above the avatar's middle";
    EXPECT_EQ(cell->sexBox()->geometry(),
              QRect(cell->nameLabel()->geometry().right() + 1 + 5, cell->nameLabel()->y(), 40, 15));
    EXPECT_EQ(cell->ageLabel()->text(), "20岁");
    EXPECT_EQ(cell->timeLabel()->text(), "05-21 09:30");
    EXPECT_EQ(cell->timeLabel()->geometry().right() + 1, W - 13);
    // x is 71 = 13 + 45 + 13. y is 10 + 22.5 + 5 = 37.5, which toPoint rounds to 38.
    EXPECT_EQ(cell->messageLabel()->geometry().topLeft(), QPointF(71, 10 + 45 / 2.0 + 5).toPoint());
    EXPECT_EQ(PrivateMsgCell::avatarUrl(news->mainArray().at(0)),
              "http://" + store().host() + "/avatar_3001.png?imageView2/1/w/70/h/70/interlace/1");
}

TEST_F(NewsViewControllerTest, TheFirstLoadsSpinnerIsCentredAsALaterPullsIs)
{
    // No conversations: nothing under the header but the empty rows' lines.
    answerList(QJsonArray{});
    // Holding the first answer keeps the first load refreshing while the screen is grabbed.
    server().hold(path(kList));
    showTab();
    ASSERT_TRUE(waitFor([&] { return server().heldAnswers(path(kList)) == 1; }));
    ASSERT_TRUE(refreshing());
    const auto first = spinnerColumns();
    ASSERT_GE(first.second, 0) << "the frame shows";
    // The spinner's middle column must lie within 15 px of the window's centre.
    EXPECT_NEAR((first.first + first.second) / 2.0, W / 2.0, 15) << "across the list's width";
    server().release(path(kList));
    ASSERT_TRUE(waitFor([&] { return !refreshing(); }));

    server().hold(path(kList));
    pull();
    ASSERT_TRUE(waitFor([&] { return server().heldAnswers(path(kList)) == 1; }));
    // The pulled spinner must cover exactly the same columns as the first load's spinner.
    EXPECT_EQ(spinnerColumns(), first) << "the same place as a pull's";
    server().release(path(kList));
    ASSERT_TRUE(waitFor([&] { return !refreshing(); }));
}

TEST_F(NewsViewControllerTest, RowsShowTheLastMessageTheSexTheBadgeAndTheUnreadDot)
{
    struct Case {
        const char* name;
        // Undefined values remove a key from the record. Other values replace or add one.
        QJsonObject fields;  // over a text row of a male, uncertified partner, read
        QString message;
        bool female;
        bool badge;
        bool dot;
    };
    // Type "1" always shows "[图片]", and any other non-text type shows nothing. Sex "0", as a
    // string or a number, means female, while empty or missing means male. A non-empty real_name
    // adds the badge. Only msg_status "new" adds the unread dot.
    const Case cases[] = {
        {"a text", {}, "你好3001", false, false, false},
        {"a picture, whatever its content", {{"type", "1"}, {"content", "k1.png"}}, "[图片]", false, false, false},
        {"another type", {{"type", "2"}}, "", false, false, false},
        {"female", {{"sex", "0"}}, "你好3001", true, false, false},
        {"sex empty", {{"sex", ""}}, "你好3001", false, false, false},
        {"sex missing", {{"sex", QJsonValue::Undefined}}, "你好3001", false, false, false},
        {"sex as a number 0", {{"sex", 0}}, "你好3001", true, false, false},
        {"certified", {{"real_name", "林小雨"}}, "你好3001", false, true, false},
        {"real name missing", {{"real_name", QJsonValue::Undefined}}, "你好3001", false, false, false},
        {"unread", {{"msg_status", "new"}}, "你好3001", false, false, true},
        {"another status", {{"msg_status", "read"}}, "你好3001", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject record = conversation("3001");
        for (auto it = c.fields.begin(); it != c.fields.end(); ++it) {
            if (it.value().isUndefined())
                record.remove(it.key());
            else
                record.insert(it.key(), it.value());
        }
        const PrivateMsgModel model = PrivateMsgModel::fromJson(record);
        // The cell is built straight from the model at width W, with no table involved.
        PrivateMsgCell cell(model, W);
        EXPECT_EQ(cell.messageLabel()->text(), c.message);
        EXPECT_EQ(cell.sexBox()->backgroundColor(), c.female ? PrivateMsgCell::kFemaleBox : PrivateMsgCell::kMaleBox);
        // Comparing cache keys checks that the very image from Images::named is used.
        EXPECT_EQ(cell.sexIcon()->image().cacheKey(),
                  Images::named(c.female ? "icon_girl" : "icon_boy").cacheKey());
        EXPECT_EQ(cell.badge() != nullptr, c.badge);
        EXPECT_EQ(cell.unreadDot() != nullptr, c.dot);
    }

    PrivateMsgModel certified = PrivateMsgModel::fromJson(conversation("3001"));
    certified.real_name = "林小雨";
    certified.msg_status = "new";
    PrivateMsgCell cell(certified, W);
    // The 16 px badge overlaps the avatar's lower-right corner and sticks out 4 px to the right
    // and 2 px below it: 46 = 13 + 45 + 4 - 16 and 41 = 10 + 45 + 2 - 16.
    EXPECT_EQ(cell.badge()->geometry(), QRect(13 + 45 + 4 - 16, 10 + 45 + 2 - 16, 16, 16));
    EXPECT_EQ(cell.unreadDot()->geometry(), QRectF(W * 0.09333333 * 0.85 + 18, W * 0.09333333 * 0.15 + 5, 10, 10).toRect());
}

TEST_F(NewsViewControllerTest, TheBlankPictureIsInFrontOnlyWhileThereIsNoConversation)
{
    openTab(QJsonArray());
    look("empty");
    ASSERT_TRUE(news->nothing());
    EXPECT_TRUE(news->nothingInFront());
    // The 82 by 89 picture is centred across the width, and within the height left after taking 64
    // and 49 from H.
    EXPECT_EQ(news->nothing()->geometry(), QRectF(W / 2.0 - 41, (H - 64 - 49) / 2.0 - 44.5, 82, 89).toRect());
    EXPECT_EQ(list().numberOfRowsInSection(0), 0);

    struct Step {
        const char* name;
        QJsonObject answer;
        int rows;
        bool blankInFront;
    };
    // The steps run in order, each starting from the state the one before left. A refusal keeps
    // whatever was shown, and data that is not a list counts as an empty list.
    const Step steps[] = {
        {"rows come", listAnswer(conversations({"3001", "3002"})), 2, false},
        {"a refusal over rows keeps them in front", listAnswer(QJsonArray(), "false"), 2, false},
        {"an empty list", listAnswer(QJsonArray()), 0, true},
        {"a refusal over an empty list", listAnswer(QJsonArray(), "false"), 0, true},
        {"data not a list", QJsonObject{{"status", "true"}, {"data", "x"}}, 0, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        server().answerJson(path(kList), step.answer);
        const int handled = requestLog().handled(path(kList));
        pull();
        // Waits for exactly this step's answer and for the header to stop, so the row check does
        // not read an earlier state.
        ASSERT_TRUE(waitFor([&] { return requestLog().handled(path(kList)) == handled + 1 && !refreshing(); }));
        drain();
        EXPECT_EQ(list().numberOfRowsInSection(0), step.rows);
        EXPECT_EQ(news->nothingInFront(), step.blankInFront);
        EXPECT_TRUE(driver().toastTexts().isEmpty()) << "a refusal shows nothing";
    }
}

TEST_F(NewsViewControllerTest, AFailedPullKeepsTheRowsAndEndsWithTheToast)
{
    openTab();
    server().answer(path(kList), FakeResponse::dropped());
    pull();
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{kNetworkFailure}; }));
    look("toast");
    EXPECT_EQ(partners(), (QStringList{"3001", "3002", "3003"}));
    // After a failed pull, the header keeps refreshing until the toast ends, 2.1 s later.
    EXPECT_TRUE(refreshing()) << "the pull ends when the toast goes";
    scheduler().advance(2.1);
    drain();
    EXPECT_FALSE(refreshing());
    EXPECT_TRUE(driver().toastTexts().isEmpty());
}

TEST_F(NewsViewControllerTest, AnAnswerOlderThanTheNewestRequestIsDropped)
{
    openTab();
    // A pull whose answer comes late, and a newer one answered first.
    auto late = heldElsewhere(kList, listAnswer(conversations({"old"})), [&] { news->loadNewData(); });
    ASSERT_TRUE(late);
    answerList(conversations({"new1", "new2"}));
    news->loadNewData();
    ASSERT_TRUE(waitFor([&] { return partners() == QStringList({"new1", "new2"}); }));
    const int handled = requestLog().handled(path(kList));

    late->release(path(kList));
    // The late answer is handled, but it must not replace the newer rows or restart the header.
    ASSERT_TRUE(waitFor([&] { return requestLog().handled(path(kList)) == handled + 1; }));
    drain();
    EXPECT_EQ(partners(), (QStringList{"new1", "new2"})) << "the older answer is dropped";
    EXPECT_EQ(list().numberOfRowsInSection(0), 2);
    EXPECT_FALSE(refreshing());
    late->stop();
}

TEST_F(NewsViewControllerTest, ATapOpensTheChatWithTheRowsPartnerAndTheListWaitsForAPullWhenItShowsAgain)
{
    openTab();
    answerRecords(texts(2));
    ASSERT_TRUE(driver().tap(cellAt(1)));
    drain();
    auto chat = std::dynamic_pointer_cast<SendPrivateMessagesViewController>(newsStack->topViewController());
    ASSERT_TRUE(chat);
    // The chat is opened for the tapped row's partner, and its title is that partner's nickname.
    EXPECT_EQ(chat->user_id(), "3002");
    EXPECT_EQ(chat->title(), "同学3002");
    EXPECT_TRUE(tabs->isTabBarHidden());
    // The tapped row does not stay selected.
    EXPECT_FALSE(list().indexPathForSelectedRow());
    ASSERT_TRUE(waitFor([&] { return server().lastRequest(recordsPath())->queryValue("chat_with_user_id") == "3002"; }));

    // Back from the chat, and back from another tab: the rows stay as they were; only a pull
    // asks for the list again.
    const int lists = requests(kList);
    answerList(conversations({"3002", "3001", "3003"}));
    newsStack->popViewController(false);
    drain();
    tabs->setSelectedIndex(0);
    drain();
    tabs->setSelectedIndex(2);
    drain();
    // Popping back from the chat and switching tabs away and back made no list request. Only the
    // pull below refreshes the rows.
    EXPECT_EQ(requests(kList), lists);
    EXPECT_FALSE(refreshing());
    EXPECT_EQ(partners(), (QStringList{"3001", "3002", "3003"}));
    pull();
    ASSERT_TRUE(waitForHandled(kList, lists + 1));
    ASSERT_TRUE(waitFor([&] { return !refreshing(); }));
    EXPECT_EQ(partners(), (QStringList{"3002", "3001", "3003"}));
}

TEST_F(NewsViewControllerTest, ASwipeDeletesTheConversationWhenTheServerAgrees)
{
    struct Case {
        const char* name;
        FakeResponse answer;
        QStringList left;
        QStringList toasts;
    };
    // Only a true status removes the row. A refusal leaves it without a toast, and a dropped
    // answer shows the network failure toast.
    const Case cases[] = {
        {"deleted", FakeResponse::json({{"status", "true"}, {"msg", "删除成功"}}), {"3001", "3003"}, {"删除成功"}},
        {"refused", FakeResponse::json({{"status", "false"}, {"msg", "不行"}}), {"3001", "3002", "3003"}, {}},
        {"network failure", FakeResponse::dropped(), {"3001", "3002", "3003"}, {kNetworkFailure}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reopens the tab, so it starts from the same three rows.
        openTab();
        server().answer(path(kDelete), c.answer);
        const int handled = requestLog().handled(path(kDelete));
        swipeAndDelete(1);
        // Tapping "删除" ends the table's editing state before the answer arrives.
        EXPECT_FALSE(list().isEditing());
        ASSERT_TRUE(waitFor([&] { return requestLog().handled(path(kDelete)) > handled; }));
        drain();
        const FakeRequest request = *server().lastRequest(path(kDelete));
        EXPECT_EQ(request.queryValue("chat_with_user_id"), "3002");
        EXPECT_EQ(request.queryValue("token"), kToken);
        EXPECT_EQ(partners(), c.left);
        EXPECT_EQ(list().numberOfRowsInSection(0), c.left.size());
        EXPECT_EQ(driver().toastTexts(), c.toasts);
        if (!c.toasts.isEmpty())
            expectToastFor(c.toasts.first(), 2.0);
        // Whatever the outcome, the deleting state is cleared, so another deletion can go.
        EXPECT_FALSE(news->isDeleting());
    }
}

TEST_F(NewsViewControllerTest, ADeleteAnsweredAfterAReloadRemovesTheConversationItWasFor)
{
    openTab();
    server().hold(path(kDelete));
    server().answer(path(kDelete), FakeResponse::json({{"status", "true"}, {"msg", "删除成功"}}));
    swipeAndDelete(1);
    ASSERT_TRUE(waitFor([&] { return server().heldAnswers(path(kDelete)) == 1; }));

    // A new conversation comes first meanwhile; the row of 3002 is now the third.
    answerList(conversations({"3009", "3001", "3002", "3003"}));
    pull();
    ASSERT_TRUE(waitFor([&] { return partners().size() == 4; }));
    // This swipe comes while the first delete is still held, so no second request is made.
    swipeAndDelete(0);  // one deletion at a time: this one is not sent
    server().release(path(kDelete));
    ASSERT_TRUE(waitForHandled(kDelete));
    drain();
    // 3002 is gone and the new 3009 stays, so the deletion removed the partner it was sent for.
    EXPECT_EQ(partners(), (QStringList{"3009", "3001", "3003"}));
    EXPECT_EQ(server().requestCount(path(kDelete)), 1);
}

TEST_F(NewsViewControllerTest, ARowWithoutAPartnerNeitherDeletesNorOpens)
{
    QJsonObject orphan = conversation("x");
    orphan.remove("chat_with_user_id");
    QJsonArray list = conversations({"3001"});
    list.append(orphan);
    openTab(list);
    TableView& table = this->list();
    const QPoint centre = table.viewport()->mapTo(&window(), rowCentre(1));
    driver().drag(centre + QPoint(100, 0), centre - QPoint(50, 0));
    // A row with no partner offers no delete button when swiped.
    EXPECT_FALSE(table.isEditing()) << "no delete button";
    // A direct call with an empty partner sends no request, as the zero count below shows.
    news->deleteConversation(QString());
    ASSERT_TRUE(driver().tap(cellAt(1)));
    drain();
    // Tapping the row opens no chat: the news controller stays on top.
    EXPECT_EQ(newsStack->topViewController(), news);
    EXPECT_EQ(requests(kDelete), 0);
}

TEST_F(NewsViewControllerTest, AMebibyteOfConversationsMakesOnlyTheRowsThatShow)
{
    // The smallest conversation ("{}," in the answer), as many as fit the answer's size limit.
    const int count = ((1 << 20) - 4096) / 3;
    QJsonArray many;
    for (int i = 0; i < count; ++i)
        many.append(QJsonObject());
    openTab(many);
    ASSERT_EQ(news->mainArray().size(), count);
    drain();
    // The whole window, holding all 348160 models, must have fewer than 200 widgets.
    EXPECT_LT(window().findChildren<QWidget*>().size(), 200) << "cells are made for the rows that show";
}
