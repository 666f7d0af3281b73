/*
 * Tests the comment area of the mission detail screen against a fake API server: how the list is
 * laid out, liking a comment, writing a comment, and what happens when a session expires. Each
 * test builds the screen through openWith, which queues the detail and comment answers, pushes the
 * screen and waits until the comment area is laid out. The helpers rows, inRow and reveal then
 * find widgets by object name inside that area and scroll them into view so that taps land on
 * them. Server answers are registered before the action that sends the request, and drain runs
 * after each action so that queued UI work is done before the assertions. Tests with several cases
 * pop the stack or clear requests at the end of each pass.
 */
#include "SeenWhole.h"
#include "Task_DetailsTest.h"

#include "support/SceneTexts.h"

#include "platform/core/QtScheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toast.h"

namespace {

// The text the comment field holds before any editing; the tests compare the untouched field
// against it.
const QString kHint = "输入评论信息";
// Toast text expected when send is tapped while there is nothing to send.
const QString kNothingTyped = "请输入评论信息";
// Toast text expected when a like or a write request gets no answer.
const QString kNetworkFailure = "网络请求超时";

// Uses the helpers of Task_DetailsTest (answerDetail, pushDetail, driver, server, drain) and adds
// lookups and typing helpers for the comment area.
class CommentsTest : public Task_DetailsTest {
protected:
    // The detail of mission 42 with the comments given, the area built.
    std::shared_ptr<Task_DetailsViewController> openWith(const QJsonArray& comments)
    {
        // The answers are queued before the push, because pushing the screen is what sends the
        // detail and comment requests.
        answerDetail(mission());
        answerComments(comments);
        auto screen = pushDetail();
        // EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
        // returning void; a failure here is reported and the screen is still returned.
        EXPECT_TRUE(waitForCommentArea(*screen));
        drain();
        return screen;
    }

    // Collects every widget named commentRow that lies inside this screen's commentView, sorted
    // top to bottom so index 0 is the first row shown. If commentView is null, the list is empty.
    QList<QWidget*> rows(Task_DetailsViewController& screen) const
    {
        QList<QWidget*> found;
        for (QWidget* row : allNamed("commentRow"))
            if (screen.commentView() && screen.commentView()->isAncestorOf(row))
                found.append(row);
        // Sorting by y gives layout order, so the order of allNamed is not relied on.
        std::sort(found.begin(), found.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        return found;
    }
    // Returns the first descendant of type T with the given name, or nullptr; most callers
    // dereference the result at once, so the name must exist in that row.
    template <typename T>
    static T* inRow(QWidget* row, const QString& name)
    {
        // The loop returns on its first pass, which makes it a "first or null" lookup.
        for (T* child : row->findChildren<T*>(name))
            return child;
        return nullptr;
    }

    // Shows a widget of the page on the screen, as a finger scrolling would.
    void reveal(Task_DetailsViewController& screen, QWidget* widget)
    {
        const QRect frame = inPage(screen, widget);
        // Scrolls so the widget's top sits 200 px below the visible top, clamped at 0: a frame top
        // of 150 gives offset 0, a frame top of 900 gives offset 700.
        screen.mainView()->setContentOffset(QPoint(0, std::max(0, frame.top() - 200)));
        drain();
    }

    // Looks the field up by name on every call, so it always finds whichever widget currently
    // carries the name.
    TextView* field() const { return named<TextView>("commentField"); }
    void typeComment(const QString& text)
    {
        // A fatal failure in a void helper returns only from the helper; the calling test carries
        // on unless it checks HasFatalFailure.
        ASSERT_TRUE(driver().type(field(), text));
        drain();
    }
    // Returns whether the tap landed; the drain runs first, so the caller already sees what the
    // tap caused.
    bool tapSend()
    {
        const bool tapped = driver().tapName("sendButton");
        drain();
        return tapped;
    }
};

}  // namespace

// ---- The list

TEST_F(CommentsTest, AnEmptyListShowsTheSofaAndCommentsStackUnderThePage)
{
    auto screen = openWith({});
    EXPECT_TRUE(screen->commentArry().isEmpty());
    ASSERT_TRUE(screen->sofa());
    EXPECT_EQ(screen->sofa()->imageName(), "sofa");
    ASSERT_TRUE(screen->sofalabel());
    EXPECT_EQ(screen->sofalabel()->text(), "快来抢沙发吧");
    const QRect area = inPage(*screen, screen->commentView());
    // The comment area begins at commentheight in page coordinates; positions are checked within 1
    // px to allow for rounding.
    EXPECT_NEAR(area.top(), screen->commentheight(), 1);
    EXPECT_NEAR(inPage(*screen, screen->sofa()).left(), W / 2 - 37, 1);
    // The sofa image and its label are placed around the vertical middle of the area, 26 above it
    // and 36 below it.
    EXPECT_NEAR(inPage(*screen, screen->sofa()).top(), area.top() + area.height() / 2.0 - 26, 1);
    EXPECT_NEAR(inPage(*screen, screen->sofalabel()).top(), area.top() + area.height() / 2.0 + 36, 1);
    EXPECT_TRUE(rows(*screen).isEmpty());
    look(driver(), "sofa");

    // Three comments: three rows, the first 10 below the area's top, each under the one before.
    answerComments({comment("1", "第一条"), comment("2", "第二条"), comment("3", "第三条")});
    // The new list answer is queued before this reload; the reply arrives asynchronously, hence
    // the waitFor.
    screen->getRequestcomment();
    ASSERT_TRUE(waitFor([&] { return screen->commentArry().size() == 3; }));
    drain();
    // The sofa is removed, not just hidden, once there are comments.
    EXPECT_FALSE(screen->sofa());
    const auto shown = rows(*screen);
    ASSERT_EQ(shown.size(), 3);
    // Rows start 10 below the area's top and each follows the one before: heights 60, 80 and 70
    // give y values 10, 70 and 150.
    double y = 10;
    double total = 0;
    for (QWidget* row : shown) {
        EXPECT_NEAR(row->y(), y, 1);
        EXPECT_EQ(row->width(), int(W));
        y += row->height();
        total += row->height();
    }
    EXPECT_EQ(inRow<Label>(shown.at(1), "commentText")->text(), "第二条");
    look(driver(), "three comments");
    // The area is the rows plus 52: three rows of 60 give 232.
    EXPECT_NEAR(screen->commentView()->height(), total + 52, 2);
    // The page content reaches 20 beyond the area's bottom: commentheight plus total plus 72.
    EXPECT_NEAR(screen->mainView()->contentSize().height(), screen->commentheight() + total + 72, 2);
}

TEST_F(CommentsTest, ARowShowsTheCommenterTheTextTheAgeAndTheLikes)
{
    // The time values 1440 and 60 produce the two age labels expected below.
    auto screen = openWith({comment("7", "什么时候开始？", {{"real_name", "林小雨"}, {"time", "1440"}, {"like", "12"}}),
                            comment("8", "好的", {{"time", "60"}, {"already_like", "1"}})});
    const auto shown = rows(*screen);
    ASSERT_EQ(shown.size(), 2);
    QWidget* first = shown.at(0);
    // The name label gets a colon appended to the real_name.
    EXPECT_EQ(inRow<Label>(first, "commentName")->text(), "林小雨:");
    EXPECT_EQ(inRow<Label>(first, "commentText")->text(), "什么时候开始？");
    EXPECT_EQ(inRow<Label>(shown.at(1), "commentText")->text(), "好的");
    EXPECT_EQ(inRow<Label>(first, "commentTime")->text(), "1天前");
    EXPECT_EQ(inRow<Label>(shown.at(1), "commentTime")->text(), "1小时前");
    EXPECT_EQ(inRow<Label>(first, "likeCount")->text(), "12");
    // Only the first row carries a real_name, and only it shows the badge.
    EXPECT_TRUE(inRow<ImageView>(first, "commentBadge")) << "certified";
    EXPECT_FALSE(inRow<ImageView>(shown.at(1), "commentBadge"));
    // The avatar URL gets a thumbnail query appended.
    EXPECT_EQ(pictureUrl(inRow<ImageView>(first, "commentAvatar")), "http://pictures.localhost/a7.png?imageView2/1/w/70/h/70/interlace/1");
    EXPECT_TRUE(driver().findByText("林小雨:"));
    // Images are compared by cacheKey; already_like set to 1 gives the liked image.
    EXPECT_EQ(inRow<Button>(first, "likeButton")->image().cacheKey(), Images::named("icon_good_n-0").cacheKey());
    EXPECT_EQ(inRow<Button>(shown.at(1), "likeButton")->image().cacheKey(), Images::named("icon_good_p").cacheKey());
    look(driver(), "rows");
}

TEST_F(CommentsTest, ACommentersAvatarOpensTheChatWithThemAndNeverWithNobody)
{
    auto screen = openWith({comment("7", "你好", {{"user_id", "u-3001"}, {"nickname", "陈思远"}}),
                            comment("8", "在吗", {{"user_id", ""}})});
    auto shown = rows(*screen);
    ASSERT_EQ(shown.size(), 2);
    // The row is scrolled into view first so the tap lands on the button.
    reveal(*screen, shown.at(0));
    ASSERT_TRUE(driver().tap(inRow<Button>(shown.at(0), "commentAvatarButton")));
    drain();
    auto chat = openedOnTop();
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->className, kChat);
    EXPECT_EQ(chat->properties.value("user_id").toString(), "u-3001");
    EXPECT_EQ(chat->properties.value("title").toString(), "陈思远");
    EXPECT_TRUE(chat->hidesBottomBarWhenPushed());
    // Pops without animation to get back to the detail screen.
    nav->popViewController(false);
    drain();

    // Rows are looked up again after the pop rather than reusing the old list.
    shown = rows(*screen);
    reveal(*screen, shown.at(1));
    ASSERT_TRUE(driver().tap(inRow<Button>(shown.at(1), "commentAvatarButton")));
    drain();
    // With an empty user_id the tap pushes nothing.
    EXPECT_EQ(nav->topViewController(), screen) << "no user id, no chat";
}

// ---- Likes

TEST_F(CommentsTest, ALikeRaisesTheCountOnceAndSendsOneRequest)
{
    server().answerJson(path("v3/mission/like"), {{"status", "true"}, {"is_login", 1}, {"msg", "点赞成功"}});
    // The second comment's like value is not a number, which the last step uses.
    auto screen = openWith({comment("7", "你好", {{"like", "3"}}), comment("8", "好", {{"like", "n/a"}})});
    auto shown = rows(*screen);
    reveal(*screen, shown.at(0));
    auto* like = inRow<Button>(shown.at(0), "likeButton");
    auto* count = inRow<Label>(shown.at(0), "likeCount");
    ASSERT_TRUE(driver().tap(like));
    // The count rises as soon as the tap lands, before the server answers.
    EXPECT_EQ(count->text(), "4") << "at once";
    look(driver(), "liked");
    EXPECT_EQ(like->image().cacheKey(), Images::named("icon_good_p").cacheKey());
    EXPECT_TRUE(like->isSelected());
    ASSERT_TRUE(waitFor([&] { return requests("v3/mission/like") == 1; }));
    const FakeRequest request = *server().lastRequest(path("v3/mission/like"));
    // The request names the comment by id and carries the session token.
    EXPECT_EQ(request.queryValue("comment_id"), "7");
    EXPECT_EQ(request.queryValue("token"), "tok-123");

    // A second tap does nothing.
    ASSERT_TRUE(driver().tap(like));
    drain();
    EXPECT_EQ(count->text(), "4");
    EXPECT_EQ(requestLog().started(path("v3/mission/like")), 1);
    // Waits for the success answer to be handled, to show that it leaves the count as it is.
    ASSERT_TRUE(waitFor([&] { return requestLog().handled(path("v3/mission/like")) == 1; }));
    drain();
    EXPECT_EQ(count->text(), "4") << "a liked count stays";
    EXPECT_TRUE(like->isSelected());

    ASSERT_TRUE(driver().tap(inRow<Button>(shown.at(1), "likeButton")));
    // A like value that is not a number is read as 0, so one like shows 1.
    EXPECT_EQ(inRow<Label>(shown.at(1), "likeCount")->text(), "1") << "a count that is not a number counts as 0";
    // Each row sends its own like request.
    EXPECT_EQ(requestLog().started(path("v3/mission/like")), 2);
}

TEST_F(CommentsTest, ALikeTheServerDidNotTakeIsPutBackAndCanBeTriedAgain)
{
    struct Case {
        const char* name;
        FakeResponse answer;
        QStringList toasts;
    };
    // A refusal gives no toast; a dropped answer gives the network toast. Both undo the like.
    const Case cases[] = {
        {"refused", FakeResponse::json({{"status", "false"}, {"is_login", 1}, {"msg", "已经赞过了"}}), {}},
        {"network failure", FakeResponse::dropped(), {kNetworkFailure}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        server().answer(path("v3/mission/like"), c.answer);
        auto screen = openWith({comment("7", "你好", {{"like", "3"}})});
        auto shown = rows(*screen);
        reveal(*screen, shown.at(0));
        auto* like = inRow<Button>(shown.at(0), "likeButton");
        auto* count = inRow<Label>(shown.at(0), "likeCount");
        ASSERT_TRUE(driver().tap(like));
        // The count first rises from 3 to 4 and is put back to 3 when the answer fails.
        EXPECT_EQ(count->text(), "4");
        ASSERT_TRUE(waitFor([&] { return !like->isSelected(); }));
        EXPECT_EQ(count->text(), "3");
        EXPECT_EQ(like->image().cacheKey(), Images::named("icon_good_n-0").cacheKey());
        drain();
        EXPECT_EQ(driver().toastTexts(), c.toasts);

        // A second tap sends a new request, which shows the like was unlocked again.
        const int sent = requests("v3/mission/like");
        ASSERT_TRUE(driver().tap(like)) << "ready for another try";
        ASSERT_TRUE(waitFor([&] { return requests("v3/mission/like") > sent; }));
        ASSERT_TRUE(waitFor([&] { return !like->isSelected(); }));
        // Toasts are left to end and the stack is popped so the next case starts from the root.
        letToastsEnd();
        nav->popToRootViewController(false);
        drain();
    }
}

TEST_F(CommentsTest, OnlyALikeAnswerWhoseIsLoginIsZeroEndsTheSession)
{
    struct Case {
        const char* name;
        QJsonObject answer;
        bool expired;
    };
    // Only is_login equal to 0, as a number or as the string "0", ends the session; if it is
    // missing, null or 1, the session goes on whatever the status.
    const Case cases[] = {
        {"is_login 0", {{"status", "false"}, {"is_login", 0}, {"msg", "请重新登录"}}, true},
        {"is_login \"0\"", {{"status", "true"}, {"is_login", "0"}}, true},
        {"no is_login", {{"status", "true"}, {"msg", "点赞成功"}}, false},
        {"is_login null", {{"status", "true"}, {"is_login", QJsonValue::Null}}, false},
        {"is_login 1", {{"status", "true"}, {"is_login", 1}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new stack each case, because an expired session replaces the window's root.
        nav = std::make_shared<NavigationController>(home = std::make_shared<BaseviewController>());
        window().setRootViewController(nav);
        server().answerJson(path("v3/mission/like"), c.answer);
        auto screen = openWith({comment("7", "你好")});
        auto shown = rows(*screen);
        reveal(*screen, shown.at(0));
        auto* count = inRow<Label>(shown.at(0), "likeCount");
        const int handled = requestLog().handled(path("v3/mission/like"));
        ASSERT_TRUE(driver().tap(inRow<Button>(shown.at(0), "likeButton")));
        ASSERT_TRUE(waitFor([&] { return requestLog().handled(path("v3/mission/like")) == handled + 1; }));
        drain();
        auto root = std::dynamic_pointer_cast<NavigationController>(window().rootViewController());
        // The root differs from nav only when the sign-in screen took over.
        EXPECT_EQ(root != nav, c.expired) << "the sign-in screen in place of the stack";
        if (c.expired) {
            EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(root->topViewController()));
            // After expiry the count keeps the rise made at the tap.
            EXPECT_EQ(count->text(), "4") << "nothing else happens";
        } else {
            EXPECT_EQ(nav->topViewController(), screen);
        }
        // The stored token is still in the defaults after the sign-in screen appears.
        EXPECT_EQ(environment().defaults->string("KTOKEN"), "tok-123");
    }
}

// ---- Writing

TEST_F(CommentsTest, TheFieldStartsWithTheHintWhichEditingClears)
{
    auto screen = openWith({});
    TextView* input = field();
    ASSERT_TRUE(input);
    EXPECT_EQ(input->text(), kHint);
    // The hint shows in grey; editing clears it and switches to dark text.
    EXPECT_EQ(input->textColor(), QColor(200, 200, 200));
    look(driver(), "hint");
    EXPECT_EQ(input->height(), 35);
    ASSERT_TRUE(driver().tap(input));
    drain();
    EXPECT_EQ(input->text(), "");
    EXPECT_EQ(input->textColor(), QColor(28, 28, 28));
}

TEST_F(CommentsTest, MoreOpensOverTheKeyboardAndTheCommentStaysAsTyped)
{
    auto screen = openWith({});
    TextView* input = field();
    ASSERT_TRUE(input);
    typeComment("hen hao");
    // Typing leaves the keyboard up, which the sheet is then shown to lower.
    ASSERT_TRUE(window().keyboard()->isVisible());
    const QString typed = input->text();
    ASSERT_EQ(typed, "hen hao");

    // Cancel, then report: neither action changes the typed text.
    for (const QString& action : {QString("取消"), QString("举报")}) {
        SCOPED_TRACE(action.toStdString());
        ASSERT_TRUE(driver().tapName("moreButton"));
        drain();
        const auto sheet = driver().alert();
        ASSERT_TRUE(sheet && sheet->actionSheet);
        EXPECT_FALSE(window().keyboard()->isVisible()) << "the keyboard goes down under the sheet";
        // The screen's view moves back to y 0 when the keyboard goes down.
        EXPECT_EQ(screen->view()->y(), 0) << "and the screen comes back down with it";
        const QJsonArray scene = driver().scene();
        EXPECT_EQ(sceneTextsNamed(scene, "alertAction"), QStringList({"分享", "举报", "取消"}));
        EXPECT_EQ(sceneTextsNamed(scene, "alertAction", true), QStringList{});
        look(driver(), "more while writing");

        ASSERT_TRUE(driver().tapAlertAction(action));
        drain();
        EXPECT_FALSE(driver().alert());
        EXPECT_EQ(input->text(), typed) << "no line break, no space";
    }
    // The report action leaves the report screen on top, and no write was sent.
    auto report = openedOnTop();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->className, kReport);
    EXPECT_FALSE(window().keyboard()->isVisible());
    EXPECT_EQ(requestLog().started(path("v3/mission/add_comment")), 0);
}

TEST_F(CommentsTest, NothingToSendShowsTheToastAndSendsNothing)
{
    auto screen = openWith({});
    struct Case {
        const char* name;
        // A null string means the field is left untouched and still holds the hint.
        QString typed;  // null: the hint left as it is
    };
    const Case cases[] = {{"the hint", QString()}, {"spaces", "   "}, {"spaces and tabs", " \t \t"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // isNull tells the hint case apart from typed spaces.
        if (!c.typed.isNull()) {
            field()->setText(c.typed);
        }
        ASSERT_TRUE(tapSend());
        EXPECT_EQ(driver().toastTexts(), QStringList{kNothingTyped});
        look(driver(), "nothing typed");
        EXPECT_TRUE(driver().spinnerTexts().isEmpty()) << "the write would start with its overlay";
        EXPECT_EQ(requestLog().started(path("v3/mission/add_comment")), 0);
        // The toast is still there after 0.9 s and gone after a further 0.2 s.
        scheduler().advance(0.9);
        drain();
        EXPECT_EQ(driver().toastTexts(), QStringList{kNothingTyped}) << "a second";
        letToastsEnd(0.2);
        EXPECT_TRUE(driver().toastTexts().isEmpty());
    }
    EXPECT_EQ(requestLog().started(path("v3/mission/add_comment")), 0);
    // The same button sends a comment that is there.
    server().answerJson(path("v3/mission/add_comment"), {{"status", "true"}, {"is_login", 1}});
    // Real text on the same button does send one write.
    field()->setText("ok");
    ASSERT_TRUE(tapSend());
    EXPECT_EQ(requestLog().started(path("v3/mission/add_comment")), 1);
}

TEST_F(CommentsTest, AWrittenCommentEmptiesTheFieldAndReloadsTheList)
{
    auto screen = openWith({});
    server().answerJson(path("v3/mission/add_comment"), {{"status", "true"}, {"is_login", 1}, {"msg", ""}});
    // The list answer for the reload is queued before sending, so the reload returns the new
    // comment.
    answerComments({comment("9", "  第一个评论 ")});
    const QRect before = field()->geometry();
    typeComment("  第一个评论 ");
    ASSERT_TRUE(tapSend());
    EXPECT_EQ(driver().spinnerTexts(), QStringList{"发送中..."});
    look(driver(), "sending");
    // The sofa leaves as soon as the write starts, before any answer.
    EXPECT_FALSE(screen->sofa()) << "the sofa leaves at once";

    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"评论成功"}; }));
    EXPECT_TRUE(driver().spinnerTexts().isEmpty());
    ASSERT_EQ(Toast::visibleToasts().size(), 1);
    EXPECT_TRUE(Toast::visibleToasts().first()->hasImage()) << "the check mark";
    look(driver(), "written");
    const FakeRequest request = *server().lastRequest(path("v3/mission/add_comment"));
    // The comment is sent as typed, leading and trailing spaces included.
    EXPECT_EQ(request.queryValue("comment"), "  第一个评论 ") << "untrimmed";
    EXPECT_EQ(request.queryValue("mission_id"), "42");
    EXPECT_EQ(request.queryValue("token"), "tok-123");

    EXPECT_EQ(field()->text(), "");
    // After a successful write the field shrinks to 30 while keeping its bottom edge in place.
    EXPECT_EQ(field()->height(), 30);
    EXPECT_EQ(field()->geometry().bottom(), before.bottom());
    ASSERT_TRUE(waitFor([&] { return screen->commentArry().size() == 1; }));
    // Two list requests: one when the screen opened and one reload after the write.
    EXPECT_EQ(requests("v3/mission/get_detail_comment"), 2);
    drain();
    EXPECT_EQ(rows(*screen).size(), 1);
    letToastsEnd(1.1);
    EXPECT_TRUE(driver().toastTexts().isEmpty());
}

TEST_F(CommentsTest, AWriteNotTakenKeepsTheTextAndTheAreaAsItWas)
{
    struct Case {
        const char* name;
        FakeResponse answer;
        QString toast;
    };
    const Case cases[] = {
        {"refused", FakeResponse::json({{"status", "false"}, {"is_login", 1}, {"msg", "评论过于频繁"}}), "评论过于频繁"},
        {"network failure", FakeResponse::dropped(), kNetworkFailure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        server().answer(path("v3/mission/add_comment"), c.answer);
        auto screen = openWith({});
        // Records the list requests so far to show that a failed write triggers no reload.
        const int lists = requestLog().started(path("v3/mission/get_detail_comment"));
        typeComment("明天几点开始");
        ASSERT_TRUE(tapSend());
        ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{c.toast}; }));
        look(driver(), QString::fromUtf8(c.name));
        EXPECT_TRUE(driver().spinnerTexts().isEmpty());
        EXPECT_EQ(field()->text(), "明天几点开始");
        // The field keeps its editing height of 35 after the failure.
        EXPECT_EQ(field()->height(), 35);
        EXPECT_EQ(requestLog().started(path("v3/mission/get_detail_comment")), lists) << "no reload";
        ASSERT_TRUE(screen->sofa()) << "the sofa is back";
        EXPECT_TRUE(screen->sofa()->isVisible());

        // Another try sends again.
        letToastsEnd();
        const int sent = requests("v3/mission/add_comment");
        ASSERT_TRUE(tapSend());
        ASSERT_TRUE(waitFor([&] { return requests("v3/mission/add_comment") > sent; }));
        ASSERT_TRUE(waitFor([&] { return !driver().toastTexts().isEmpty(); }));
        letToastsEnd();
        nav->popToRootViewController(false);
        drain();
    }
}

TEST_F(CommentsTest, ALikeMadeBeforeAWriteNotTakenStaysLiked)
{
    struct Case {
        const char* name;
        FakeResponse answer;
    };
    const Case cases[] = {
        {"refused", FakeResponse::json({{"status", "false"}, {"is_login", 1}, {"msg", "评论过于频繁"}})},
        {"network failure", FakeResponse::dropped()},
    };
    // The like answer is registered once and serves both cases.
    server().answerJson(path("v3/mission/like"), {{"status", "true"}, {"is_login", 1}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().answer(path("v3/mission/add_comment"), c.answer);
        auto screen = openWith({comment("7", "你好", {{"like", "3"}}), comment("8", "好", {{"like", "5"}})});
        auto shown = rows(*screen);
        reveal(*screen, shown.at(0));
        const int liked = requestLog().handled(path("v3/mission/like"));
        ASSERT_TRUE(driver().tap(inRow<Button>(shown.at(0), "likeButton")));
        // The like is fully handled before the write starts, so the failing write comes after it.
        ASSERT_TRUE(waitFor([&] { return requestLog().handled(path("v3/mission/like")) == liked + 1; }));

        const int written = requestLog().handled(path("v3/mission/add_comment"));
        typeComment("明天几点开始");
        ASSERT_TRUE(tapSend());
        ASSERT_TRUE(waitFor([&] { return requestLog().handled(path("v3/mission/add_comment")) == written + 1; }));
        drain();

        // The rows as they stood: the liked one still shows its like and takes no other.
        shown = rows(*screen);
        ASSERT_EQ(shown.size(), 2);
        auto* like = inRow<Button>(shown.at(0), "likeButton");
        // The liked row still shows 4 and the liked image; the other row is untouched.
        EXPECT_EQ(inRow<Label>(shown.at(0), "likeCount")->text(), "4");
        EXPECT_EQ(like->image().cacheKey(), Images::named("icon_good_p").cacheKey());
        EXPECT_EQ(inRow<Label>(shown.at(1), "likeCount")->text(), "5");
        const int likes = requestLog().started(path("v3/mission/like"));
        reveal(*screen, shown.at(0));
        // A tap on the already liked button starts no request.
        ASSERT_TRUE(driver().tap(like));
        drain();
        EXPECT_EQ(requestLog().started(path("v3/mission/like")), likes) << "no second like";
        EXPECT_EQ(inRow<Label>(shown.at(0), "likeCount")->text(), "4");
        letToastsEnd();
        nav->popToRootViewController(false);
        drain();
        // Requests are cleared so the next case counts from zero.
        server().clearRequests();
    }
}

TEST_F(CommentsTest, ADoubleTapOnSendWritesOnce)
{
    auto screen = openWith({});
    server().answerJson(path("v3/mission/add_comment"), {{"status", "true"}, {"is_login", 1}});
    // hold keeps the write request pending, so the second send comes while the first is in flight.
    server().hold(path("v3/mission/add_comment"));
    typeComment("一条评论");
    ASSERT_TRUE(tapSend());
    // The overlay holds back touches while it shows; the second tap goes straight to the action.
    screen->sendcomment();
    drain();
    EXPECT_EQ(requestLog().started(path("v3/mission/add_comment")), 1);
    server().release(path("v3/mission/add_comment"));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"评论成功"}; }));
    // After the success the field is empty, so a further send starts nothing.
    screen->sendcomment();
    drain();
    EXPECT_EQ(requestLog().started(path("v3/mission/add_comment")), 1) << "the field is empty now";
}

TEST_F(CommentsTest, AnExpiredSessionOnAWriteReturnsToSignInAndNothingMoreRuns)
{
    auto screen = openWith({});
    // This write answer has no is_login, and a write answer like this ends the session.
    server().answerJson(path("v3/mission/add_comment"), {{"status", "true"}});
    typeComment("你好");
    ASSERT_TRUE(tapSend());
    ASSERT_TRUE(waitFor([&] {
        auto root = std::dynamic_pointer_cast<NavigationController>(window().rootViewController());
        return root && root != nav;
    }));
    drain();
    // No toast, the text stays in the field, and no list reload follows.
    EXPECT_TRUE(driver().toastTexts().isEmpty());
    EXPECT_EQ(screen->textView()->text(), "你好");
    EXPECT_EQ(requestLog().started(path("v3/mission/get_detail_comment")), 1) << "no reload";
}

TEST_F(CommentsTest, AnOlderCommentListArrivingLastIsDropped)
{
    // The first list is asked of a server that holds its answer back; meanwhile a newer list
    // comes from another. Then the older answer arrives.
    FakeApiServer late;
    // A second server whose list answer can be held back while the main server answers.
    ASSERT_TRUE(late.start());
    late.answerJson(path("v3/mission/get_detail"), detailAnswer(mission()));
    late.answerJson(path("v3/mission/get_detail_comment"), listAnswer({comment("1", "旧的")}));
    late.hold(path("v3/mission/get_detail_comment"));
    // The base URL in the defaults decides which server gets the next requests.
    environment().defaults->set("IP", late.url("/index.php/"));
    answerComments({comment("1", "旧的"), comment("2", "新写的")});

    auto screen = pushDetail();
    ASSERT_TRUE(waitFor([&] { return late.heldAnswers(path("v3/mission/get_detail_comment")) == 1; }));
    // Points back at the main server before the newer list is requested.
    environment().defaults->set("IP", baseUrl());
    screen->getRequestcomment();
    ASSERT_TRUE(waitFor([&] { return screen->commentArry().size() == 2; }));
    const int handled = requestLog().handled(path("v3/mission/get_detail_comment"));

    // The older answer arrives last and must not replace the two-comment list.
    late.release(path("v3/mission/get_detail_comment"));
    ASSERT_TRUE(waitFor([&] { return requestLog().handled(path("v3/mission/get_detail_comment")) == handled + 1; }));
    drain();
    EXPECT_EQ(screen->commentArry().size(), 2);
    EXPECT_EQ(rows(*screen).size(), 2);
    late.stop();
}

TEST_F(CommentsTest, WithTheApplicationsSchedulerTheDetailAndACommentGoOutFromAWorkerThread)
{
    // Real threads, as in the application: the requests are built and handed over on a worker,
    // the answers still arrive on the main thread.
    environment().scheduler = std::make_shared<QtScheduler>();
    server().answerJson(path("v3/mission/add_comment"), {{"status", "true"}, {"is_login", 1}});
    auto screen = openWith({});
    EXPECT_TRUE(screen->sofa());
    EXPECT_TRUE(waitFor([&] { return driver().spinnerTexts().isEmpty(); }));
    answerComments({comment("1", "来自工作线程")});
    typeComment("来自工作线程");
    ASSERT_TRUE(tapSend());
    // A longer timeout, because real threads take longer than the test scheduler.
    ASSERT_TRUE(waitFor([&] { return screen->commentArry().size() == 1; }, 10000));
    EXPECT_EQ(server().lastRequest(path("v3/mission/add_comment"))->queryValue("comment"), "来自工作线程");
    EXPECT_TRUE(driver().spinnerTexts().isEmpty());
    EXPECT_EQ(field()->text(), "");
}
