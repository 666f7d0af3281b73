/*
 * Tests the profile screen UserMsgController as the chat opens it. The fixture scripts the
 * user-info answer, creates the screen through ScreenRegistry with the parameters the chat passes
 * (title, head picture URL, name, user id) and pushes it. The table has three sections. The header
 * row {0,0} holds the avatar and name from those parameters, and five text rows show name, sex,
 * age, school and phone from the first record of the answer's data list. The static helpers
 * sexText and rowText are also called directly, to check how values and missing fields become row
 * text.
 */
#include "support/LookAt.h"
#include "support/SignedInStackTest.h"

#include "app/ScreenCatalog.h"
#include "messages/UserMsgCell.h"
#include "messages/UserMsgController.h"
#include "platform/ui/Colors.h"
#include "shell/ScreenRegistry.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString kInfoPath = "v3/vkt/api/get_user_info";
// Passed as headPic. The header's avatarUrl must equal it unchanged.
const QString kAvatar = "http://pictures.localhost/sample_avatar_1.png";

// A full record. Sex "1" shows as 男 and age "21" as 21岁.
const QJsonObject kStudent{{"auth_real_name", "陈思远"}, {"sex", "1"}, {"age", "21"}, {"sh_school", "上海交通大学"},
                           {"username", "13900000002"}, {"nickname", "思远"}, {"head_pic", "sample_avatar_1.png"}};

class UserMsgControllerTest : public SignedInStackTest {
protected:
    void answerInfo(const QJsonObject& answer) { server().answer(path(kInfoPath), FakeResponse::json(answer)); }

    // The profile as the chat opens it.
    std::shared_ptr<UserMsgController> open()
    {
        // Registration must come before create, or the registry has no entry for the name.
        ScreenCatalog::registerAll();
        auto screen = std::dynamic_pointer_cast<UserMsgController>(ScreenRegistry::create(
            "UserMsgController",
            {{"title", "个人资料"}, {"headPic", kAvatar}, {"userName", "陈思远"}, {"user_ID", "3002"}}));
        EXPECT_TRUE(screen);
        // A failed cast is reported by the EXPECT and gives null rather than pushing anything.
        return screen ? push(screen) : nullptr;
    }

    UserMsgCell* cell(UserMsgController& screen, int section, int row)
    {
        // Null when no cell exists at that path or it is not a UserMsgCell.
        return dynamic_cast<UserMsgCell*>(screen.tableV()->cellForRowAtIndexPath({section, row}));
    }

    // The five text rows, top to bottom.
    QStringList texts(UserMsgController& screen)
    {
        QStringList rows;
        // Order is name, sex, age, school, phone. "no cell" stands in the list where a cell is
        // missing, so the comparison shows it.
        for (const IndexPath& p : {IndexPath{0, 1}, IndexPath{1, 0}, IndexPath{1, 1}, IndexPath{2, 0}, IndexPath{2, 1}}) {
            UserMsgCell* c = cell(screen, p.section, p.row);
            rows << (c ? c->rowLabel()->text() : QString("no cell"));
        }
        return rows;
    }
};

}  // namespace

TEST_F(UserMsgControllerTest, BeforeTheAnswerTheHeaderShowsWhatTheChatPassed)
{
    answerInfo({{"status", "true"}, {"data", QJsonArray{kStudent}}});
    // Holding the answer keeps the screen in its pre-answer state for inspection.
    server().hold(path(kInfoPath));
    auto screen = open();
    EXPECT_EQ(driver().navigationBarTitle(), "个人资料");
    // One held answer means the request has arrived and is waiting.
    ASSERT_TRUE(waitFor([&] { return server().heldAnswers(path(kInfoPath)) == 1; }));
    const FakeRequest sent = *server().lastRequest(path(kInfoPath));
    // The query carries the user id passed by the chat and the signed-in token.
    EXPECT_EQ(sent.queryValue("user_id"), "3002");
    EXPECT_EQ(sent.queryValue("token"), kToken);

    TableView* table = screen->tableV();
    ASSERT_EQ(table->numberOfSections(), 3);
    // The header row is 80 high and text rows 45. The gap between sections is only the 7-point
    // footer.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), 80);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).height(), 45);
    EXPECT_EQ(table->rectForRowAtIndexPath({2, 1}).height(), 45);
    EXPECT_NEAR(table->rectForRowAtIndexPath({1, 0}).top() - table->rectForRowAtIndexPath({0, 1}).bottom(), 7, 0.01)
        << "a 7-point footer and no header between sections";

    UserMsgCell* header = cell(*screen, 0, 0);
    ASSERT_TRUE(header && header->avatar() && header->nameLabel());
    EXPECT_EQ(header->avatarUrl(), kAvatar);
    // A 60-square avatar with radius 30, half its side, so it is drawn as a circle.
    EXPECT_EQ(header->avatar()->geometry(), QRect(18, 10, 60, 60));
    EXPECT_EQ(header->avatar()->cornerRadius(), 30);
    EXPECT_EQ(header->nameLabel()->text(), "陈思远");
    // (83, 32, W - 83, 15), grown about its middle where the font needs more height.
    const QRect name = header->nameLabel()->geometry();
    EXPECT_EQ(name.x(), 83);
    // The label runs from x 83 to the 375-wide window's edge, 292 wide.
    EXPECT_EQ(name.width(), 375 - 83);
    EXPECT_GE(name.height(), 15);
    // The label may be taller than 15, but its centre stays within half a point of y 39.5.
    EXPECT_NEAR(name.y() + name.height() / 2.0, 32 + 15 / 2.0, 0.5);
    EXPECT_EQ(texts(*screen), QStringList({"", "", "", "", ""}));
    // Releasing lets the held request finish before the test ends.
    server().release(path(kInfoPath));
}

TEST_F(UserMsgControllerTest, TheAnswerFillsTheRowsFromItsFirstRecord)
{
    // The second record differs only in name. The rows must still show the first record's name.
    QJsonObject other = kStudent;
    other.insert("auth_real_name", "别人");
    answerInfo({{"status", "true"}, {"data", QJsonArray{kStudent, other}}});
    auto screen = open();
    ASSERT_TRUE(waitFor([&] { return screen->dataArr().size() == 2; }));
    drain();
    lookAt(driver(), "loaded");
    EXPECT_EQ(texts(*screen),
              QStringList({"姓名： 陈思远", "性别： 男", "年龄： 21岁", "学校： 上海交通大学", "电话号码： 13900000002"}));
    // Filled rows use darkText and carry no coloured ranges.
    EXPECT_EQ(cell(*screen, 1, 1)->rowLabel()->textColor(), Colors::darkText);
    EXPECT_TRUE(cell(*screen, 0, 1)->rowLabel()->attributedText().ranges.empty());
}

TEST_F(UserMsgControllerTest, SexReadsAsAWholeNumber)
{
    // A nonzero whole number, even with a leading space, shows 男. Zero, empty, missing or
    // non-numeric text shows 女.
    const std::pair<std::optional<QString>, QString> cases[] = {
        {"1", "男"}, {"2", "男"}, {" 1", "男"}, {"0", "女"}, {"", "女"}, {std::nullopt, "女"}, {"x", "女"},
    };
    for (const auto& [sex, shown] : cases)
        EXPECT_EQ(UserMsgController::sexText(sex), shown) << sex.value_or("(missing)").toStdString();
}

TEST_F(UserMsgControllerTest, MissingFieldsSayTheyWereNotFilledInLightGrey)
{
    // Name is null, sex is "0", and age, school and phone are absent.
    QJsonObject sparse{{"auth_real_name", QJsonValue::Null}, {"sex", "0"}};
    answerInfo({{"status", "true"}, {"data", QJsonArray{sparse}}});
    auto screen = open();
    ASSERT_TRUE(waitFor([&] { return screen->dataArr().size() == 1; }));
    drain();
    lookAt(driver(), "loaded");
    EXPECT_EQ(texts(*screen), QStringList({"姓名： 用户未填写该项", "性别： 女", "年龄： 用户未填写该项",
                                           "学校： 用户未填写该项", "电话号码： 用户未填写该项"}));
    // Each missing value gets one light-grey range of 7 characters, the length of "用户未填写该项". It
    // starts after the label: 4 for the three-character labels plus a space, and 6 for "电话号码： ".
    // The sex row is filled, so it has none.
    const struct {
        IndexPath path;
        int start;
    } rows[] = {{{0, 1}, 4}, {{1, 1}, 4}, {{2, 0}, 4}, {{2, 1}, 6}};
    for (const auto& r : rows) {
        const AttributedString text = cell(*screen, r.path.section, r.path.row)->rowLabel()->attributedText();
        ASSERT_EQ(text.ranges.size(), 1u) << r.path;
        EXPECT_EQ(text.ranges[0].start, r.start) << r.path;
        EXPECT_EQ(text.ranges[0].length, 7) << r.path;
        EXPECT_EQ(text.ranges[0].color, Colors::systemLightGray) << r.path;
    }

    // An empty name is a name: the label with nothing after it.
    UserMsgModel empty = UserMsgModel::fromJson({{"auth_real_name", ""}, {"age", ""}});
    EXPECT_EQ(UserMsgController::rowText(empty, {0, 1}).text, "姓名： ");
    EXPECT_TRUE(UserMsgController::rowText(empty, {0, 1}).ranges.empty());
    EXPECT_EQ(UserMsgController::rowText(empty, {1, 1}).text, "年龄： 岁");
}

TEST_F(UserMsgControllerTest, AnswersWithoutARecordLeaveTheRowsEmpty)
{
    struct Case {
        const char* name;
        FakeResponse answer;
        QString toast;
    };
    // None of these answers yields a record. Status "false" is refused even though it carries a
    // data list. Only the 503 shows the toast "网络请求超时".
    const Case cases[] = {
        {"empty list", FakeResponse::json({{"status", "true"}, {"data", QJsonArray()}}), ""},
        {"data that is no list", FakeResponse::json({{"status", "true"}, {"data", kStudent}}), ""},
        {"refused", FakeResponse::json({{"status", "false"}, {"msg", "用户不存在"}, {"data", QJsonArray{kStudent}}}), ""},
        {"failed request", FakeResponse::raw("busy", "text/plain", 503), "网络请求超时"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count before opening lets the wait end on exactly this case's request.
        const int handled = requestLog().handled(path(kInfoPath));
        server().answer(path(kInfoPath), c.answer);
        auto screen = open();
        ASSERT_TRUE(waitForHandled(kInfoPath, handled + 1));
        drain();
        EXPECT_TRUE(screen->dataArr().isEmpty());
        EXPECT_EQ(texts(*screen), QStringList({"", "", "", "", ""}));
        // The header still shows the name passed in, whatever the answer.
        EXPECT_EQ(cell(*screen, 0, 0)->nameLabel()->text(), "陈思远");
        if (c.toast.isEmpty())
            EXPECT_TRUE(driver().toastTexts().isEmpty());
        else
            expectToastFor(c.toast, 2.0);
        // Each case pops its screen so the next opens on a clean stack.
        nav->popViewController(false);
        drain();
    }
}

TEST_F(UserMsgControllerTest, RedrawingNeverAddsASecondAvatarOrName)
{
    answerInfo({{"status", "true"}, {"data", QJsonArray{kStudent}}});
    auto screen = open();
    ASSERT_TRUE(waitFor([&] { return screen->dataArr().size() == 1; }));
    // Reloading and scrolling back and forth makes the table reuse and redraw cells repeatedly.
    for (int i = 0; i < 4; ++i) {
        screen->tableV()->reloadData();
        screen->tableV()->setContentOffset(QPointF(0, 100));
        screen->tableV()->layoutIfNeeded();
        screen->tableV()->setContentOffset(QPointF(0, -64));
        screen->tableV()->layoutIfNeeded();
    }
    drain();
    // Counting by object name over the whole table catches leftover views from reused cells.
    EXPECT_EQ(screen->tableV()->findChildren<ImageView*>("userMsgAvatar").size(), 1);
    EXPECT_EQ(screen->tableV()->findChildren<Label*>("userMsgName").size(), 1);
    EXPECT_TRUE(cell(*screen, 0, 0)->avatar());
    EXPECT_FALSE(cell(*screen, 0, 1)->avatar());

    // A header cell taken back for a text row drops the header's views.
    UserMsgCell reused;
    // Showing text after a header must remove the avatar and name views, not just hide them.
    reused.showHeader(kAvatar, "陈思远");
    reused.showText(AttributedString("性别： 男"));
    EXPECT_FALSE(reused.avatar());
    EXPECT_FALSE(reused.nameLabel());
    EXPECT_TRUE(reused.findChildren<ImageView*>("userMsgAvatar").isEmpty());
}
