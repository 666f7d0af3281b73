/*
 * Checks the mission detail screen and the pure rules behind it: relative time, distance text and
 * the signed share link. The screen tests set the fake server's answers first (answerDetail,
 * answerComments), push Task_DetailsViewController onto the fixture's navigation controller, and
 * drain the event loop. They then check widget texts, geometry measured against the screen width
 * W, the requests sent and the screens opened on top. Looped cases pop back to the root and drain
 * after each pass, so every case starts from the home screen. look() records the current screen
 * under a name.
 */
#include "SeenWhole.h"
#include "Task_DetailsTest.h"

#include "app/ScreenCatalog.h"
#include "support/AppTest.h"
#include "missions/Task_DetailsLogic.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/Spinner.h"
#include "shell/GetUrl.h"
#include "shell/widgets/HLScrollViewPhoto.h"

#include <QUrlQuery>

namespace {

// The toast text the screen shows when a request is dropped. Three tests compare against it: the
// detail, share and comment failures.
const QString kNetworkFailure = "网络请求超时";

// Shares the fixture's server, driver, navigation controller and helpers, and adds only a scroll
// step. Taps need the target on screen, so this scroll comes before them.
class Task_DetailsViewControllerTest : public Task_DetailsTest {
protected:
    // Scrolls the page so that the widget shows, as a finger would.
    void scrollTo(Task_DetailsViewController& screen, QWidget* widget)
    {
        // The frame is in page (content) coordinates, so it can serve directly as a scroll offset.
        const QRect frame = inPage(screen, widget);
        // Leaves the widget 100 points below the viewport top, clamped at 0. A widget at 640 gives
        // offset 540; a widget at 60 gives offset 0, and the page stays at its start.
        screen.mainView()->setContentOffset(QPoint(0, std::max(0, frame.top() - 100)));
        // Lets the new offset be laid out before the caller hit-tests the widget.
        drain();
    }
};

}  // namespace

// ---- Texts and rules

// The rules alone, with the application's services (the share link is signed with its clock).
using Task_DetailsLogicTest = AppTest;

// The boundaries are 60 and 1440 minutes, and each unit is floored: 119 minutes is still 1 hour,
// and 2879 is still 1 day.
TEST(Task_DetailsLogicRules, RelativeTimeInMinutesHoursAndDays)
{
    const std::pair<qint64, const char*> cases[] = {
        {0, "0分钟前"},   {59, "59分钟前"},  {60, "1小时前"}, {119, "1小时前"},
        {1439, "23小时前"}, {1440, "1天前"}, {2879, "1天前"}, {2880, "2天前"},
    };
    // Streaming the minutes into the failure message names the failing case.
    for (const auto& [minutes, text] : cases)
        EXPECT_EQ(Task_DetailsLogic::relativeTime(minutes), QString::fromUtf8(text)) << minutes;
}

// Two decimals followed by "km". A missing value in any one of the four coordinates gives an empty
// string, not a partial result.
TEST(Task_DetailsLogicRules, TheDistanceShowsOnlyWhenBothPositionsAreKnown)
{
    using Task_DetailsLogic::distanceText;
    EXPECT_EQ(distanceText(31.2, 121.44, 31.2, 121.44), "0.00km");
    // 0.01 degree of latitude is about 1.11 km.
    EXPECT_EQ(distanceText(31.2, 121.44, 31.21, 121.44), "1.11km");
    EXPECT_EQ(distanceText(std::nullopt, 121.44, 31.21, 121.44), "");
    EXPECT_EQ(distanceText(31.2, std::nullopt, 31.21, 121.44), "");
    EXPECT_EQ(distanceText(31.2, 121.44, std::nullopt, 121.44), "");
    EXPECT_EQ(distanceText(31.2, 121.44, 31.21, std::nullopt), "");
}

// Needs AppTest because the signature uses the application's clock.
TEST_F(Task_DetailsLogicTest, TheShareLinkIsTheServersUrlSignedWithTheMissionAlone)
{
    // Only the mission id is signed in; the session token must never reach a link that leaves the
    // app.
    const QString link = Task_DetailsLogic::shareLink("https://share.example/m", "42");
    const QUrl url(link);
    EXPECT_EQ(url.host(), "share.example");
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("mission_id"), "42");
    EXPECT_TRUE(query.hasQueryItem("timestamp"));
    EXPECT_TRUE(query.hasQueryItem("sig"));
    EXPECT_FALSE(query.hasQueryItem("token"));

    // A URL with a query of its own keeps it, and the signed pairs join it after a "&".
    const QString joined = Task_DetailsLogic::shareLink("https://share.example/m?from=app&v=2", "42");
    // Exactly one "?": the signed pairs must not start a second query on a URL that already has
    // one.
    EXPECT_EQ(joined.count('?'), 1) << joined.toStdString();
    EXPECT_TRUE(joined.startsWith("https://share.example/m?from=app&v=2&")) << joined.toStdString();
    const QUrlQuery both(QUrl(joined).query());
    EXPECT_EQ(both.queryItemValue("from"), "app");
    EXPECT_EQ(both.queryItemValue("v"), "2");
    EXPECT_EQ(both.queryItemValue("mission_id"), "42");
    EXPECT_TRUE(both.hasQueryItem("sig"));

    // Each of these gives an empty string: an empty base, no scheme, script and file schemes, a
    // scheme without a host, and a non-web scheme. Callers can treat empty as "do not share".
    for (const char* unusable : {"", "share.example/m", "javascript:alert(1)", "file:///etc/passwd", "https://", "ftp://x.example/"})
        EXPECT_EQ(Task_DetailsLogic::shareLink(QString::fromUtf8(unusable), "42"), "") << unusable;
}

// ---- Opening and the page

TEST_F(Task_DetailsViewControllerTest, OpensWithOneDetailRequestAndShowsTheMission)
{
    // The stored position is text with six decimals. Against the mission's position it gives the
    // 1.11 km checked below.
    environment().defaults->set("latitude", "31.200000");
    environment().defaults->set("longitude", "121.450000");
    answerDetail(mission());
    answerComments({});
    // Holding the answer keeps the window between sending and answering open, so the spinner can
    // be checked in it.
    server().hold(path("v3/mission/get_detail"));
    auto screen = std::make_shared<Task_DetailsViewController>();
    screen->setMission_id("42");
    nav->pushViewController(screen, false);
    // The overlay is already up when the push returns, before any event is drained.
    EXPECT_EQ(driver().spinnerTexts().size(), 1) << "the overlay covers the screen while the request is handed over";
    // One held answer means the request has reached the server.
    ASSERT_TRUE(waitFor([&] { return server().heldAnswers(path("v3/mission/get_detail")) == 1; }));
    drain();
    // The spinner goes when the request is handed over, not when the answer arrives.
    EXPECT_TRUE(driver().spinnerTexts().isEmpty()) << "the overlay is gone once the request is handed over, before the answer";
    server().release(path("v3/mission/get_detail"));
    // A positive commentheight is the sign that the page has been built from the answer.
    ASSERT_TRUE(waitFor([&] { return screen->commentheight() > 0; }));
    drain();

    EXPECT_EQ(driver().navigationBarTitle(), "任务详情");
    ASSERT_EQ(requests("v3/mission/get_detail"), 1);
    const FakeRequest request = *server().lastRequest(path("v3/mission/get_detail"));
    // The request is signed and carries the fixture's stored token, "tok-123".
    EXPECT_TRUE(request.signatureValid);
    EXPECT_EQ(request.queryValue("mission_id"), "42");
    EXPECT_EQ(request.queryValue("token"), "tok-123");

    // These texts come from the fixture's mission(): the type, name, age, area, description, view
    // count, reward, state, comment count, relative time and distance.
    for (const char* text : {"跑腿代购", "青木文化", "28岁", "上海市徐汇区", "帮忙到图书馆三楼取一份资料", "浏览36次", "12.50",
                             "待抢单", "2", "1小时前", "1.11km"})
        EXPECT_TRUE(driver().findByText(QString::fromUtf8(text))) << text;
    EXPECT_EQ(pictureUrl(named("head_image")), "http://avatars.example/head.png?v=2");
    EXPECT_TRUE(named("sexImage"));
    // The model keeps fields that no label shows. ID stays 0 because the answer's key is lowercase
    // "id", which does not map to it.
    EXPECT_EQ(screen->model().real_name, "青木文化传媒");
    EXPECT_EQ(screen->model().time, 75);
    EXPECT_EQ(screen->model().ID, 0) << "\"id\" is not \"ID\"";
    // responseObject keeps the raw answer, including the picture host prefix.
    EXPECT_EQ(screen->responseObject().value("qiniu_url").toString(), "http://avatars.example/");
    look(driver(), "loaded");

    // The time at the right edge, the distance just left of it.
    const QRect time = inPage(*screen, screen->TimeLab());
    const QRect distance = inPage(*screen, screen->juli());
    // The time ends 13 from the right edge, and the distance ends 4 to its left on the same top.
    // The tolerance of 1 absorbs rounding of fractional frames.
    EXPECT_NEAR(time.right() + 1, W - 13, 1);
    EXPECT_NEAR(distance.right() + 1, time.left() - 4, 1);
    EXPECT_EQ(time.top(), distance.top());

    // The page ends with the band, where the comments begin; they are asked for once.
    ASSERT_TRUE(waitFor([&] { return requests("v3/mission/get_detail_comment") == 1; }));
    EXPECT_EQ(server().lastRequest(path("v3/mission/get_detail_comment"))->queryValue("mission_id"), "42");
}

// Each case needs both stored coordinates and both mission coordinates; lat and lng sent as text
// still count as numbers.
TEST_F(Task_DetailsViewControllerTest, NoDistanceWithoutAStoredPositionOrAMissionPosition)
{
    struct Case {
        const char* name;
        bool stored;
        QJsonObject data;
        QString shown;
    };
    QJsonObject noLat = mission();
    // A copy of the mission with lat removed outright, not set to null. The null lng case below
    // covers the other form.
    noLat.remove("lat");
    const Case cases[] = {
        {"both known, numbers as text", true, with(mission(), {{"lat", "31.21"}, {"lng", "121.45"}}), "1.11km"},
        {"no stored position", false, mission(), ""},
        {"mission without lat", true, noLat, ""},
        {"mission with null lng", true, with(mission(), {{"lng", QJsonValue::Null}}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the stored position every pass, so a position set by an earlier case cannot leak
        // into a case that has none.
        environment().defaults->remove("latitude");
        environment().defaults->remove("longitude");
        if (c.stored) {
            environment().defaults->set("latitude", "31.200000");
            environment().defaults->set("longitude", "121.450000");
        }
        answerDetail(c.data);
        answerComments({});
        auto screen = pushDetail();
        EXPECT_EQ(screen->juli()->text(), c.shown);
        look(driver(), QString::fromUtf8(c.name));
        // Popping and draining destroys this screen before the next case pushes a fresh one.
        nav->popToRootViewController(false);
        drain();
    }
}

// pic_url is a comma-separated list. At most two thumbnails show, but the viewer receives the
// whole list.
TEST_F(Task_DetailsViewControllerTest, PicturesShowUpToTwoThumbnailsAndOpenTheViewerAtTheTappedOne)
{
    struct Case {
        const char* name;
        QString picUrl;
        int shown;
    };
    const Case cases[] = {
        {"none", "", 0},
        {"one", "p1.png", 1},
        {"five", "p1.png,p2.png,p3.png,p4.png,p5.png", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answerDetail(with(mission(), {{"pic_url", c.picUrl}}));
        answerComments({});
        auto screen = pushDetail();
        // image1 and image2 exist only when there are that many pictures; they are not hidden
        // placeholders.
        EXPECT_EQ(screen->image1() != nullptr, c.shown >= 1);
        EXPECT_EQ(screen->image2() != nullptr, c.shown >= 2);

        // The view-count row follows the description, or the pictures under it.
        const QRect description = inPage(*screen, screen->mainLab());
        // QRect::bottom is inclusive, hence the +1, and the gap under the description is 10.
        // Pictures push the row down by their height, 0.3067 W, plus 10. On a 375-wide screen that
        // is 125 more, and the 0.0693 W step to the row is about 26.
        const double rowBase = description.bottom() + 1 + 10 + (c.shown ? 0.3067 * W + 10 : 0);
        EXPECT_NEAR(inPage(*screen, screen->readLab()).top(), rowBase + 0.0693 * W, 1.5);
        if (c.shown >= 1) {
            const QRect first = inPage(*screen, screen->image1());
            EXPECT_NEAR(first.top(), description.bottom() + 1 + 10, 1);
            EXPECT_NEAR(first.left(), 10, 1);
            // Two columns with 36 of total margin. On a 375-wide screen the first thumbnail is 169
            // wide at x 10, and the second starts at W/2 = 187.
            EXPECT_NEAR(first.width(), (W - 36) / 2, 1);
            EXPECT_NEAR(first.height(), 0.3067 * W, 1);
            // The picture host is prefixed and the server-side scaling query to height 130 is
            // appended.
            EXPECT_EQ(pictureUrl(screen->image1()), "http://pictures2.localhost/p1.png?imageView2/2/h/130/interlace/1");
        }
        if (c.shown >= 2) {
            EXPECT_NEAR(inPage(*screen, screen->image2()).left(), W / 2, 1);
            EXPECT_EQ(pictureUrl(screen->image2()), "http://pictures2.localhost/p2.png?imageView2/2/h/130/interlace/1");
            // Scrolls before tapping because the second thumbnail may lie below the visible part.
            scrollTo(*screen, screen->image2());
            ASSERT_TRUE(driver().tap(screen->image2()));
            drain();
            auto viewer = std::dynamic_pointer_cast<HLScrollViewPhoto>(screen->presentedViewController());
            ASSERT_TRUE(viewer);
            // The viewer gets all five keys, not just the two drawn, and opens at index 1, the
            // tapped thumbnail, in non-original mode.
            EXPECT_EQ(viewer->Array(), QStringList({"p1.png", "p2.png", "p3.png", "p4.png", "p5.png"}));
            EXPECT_EQ(viewer->index(), 1);
            EXPECT_FALSE(viewer->original());
            // Dismisses the viewer so the pop below acts on this screen.
            screen->dismissViewController(false);
            drain();
        }
        // Only the single-picture case taps the first thumbnail; that case has no second one to
        // test.
        if (c.shown == 1) {
            scrollTo(*screen, screen->image1());
            ASSERT_TRUE(driver().tap(screen->image1()));
            drain();
            auto viewer = std::dynamic_pointer_cast<HLScrollViewPhoto>(screen->presentedViewController());
            ASSERT_TRUE(viewer);
            EXPECT_EQ(viewer->Array(), QStringList{"p1.png"});
            EXPECT_EQ(viewer->index(), 0);
            screen->dismissViewController(false);
            drain();
        }
        nav->popToRootViewController(false);
        drain();
    }
}

// The mission status picks the state text, the button's pictures, whether the taker's card
// appears, and whether the view count stays in readLab or moves to the commenters' row.
TEST_F(Task_DetailsViewControllerTest, TheStateDecidesTheBlockTheTakerCardAndWhereTheViewCountShows)
{
    struct Case {
        QString status;
        QString stateText;
        bool background;  // the yellow picture behind the button
        QString picture;  // the button's own picture
        bool taker;
        QString readLab;
        bool countInCommentersRow;
    };
    const Case cases[] = {
        {"0", "待抢单", true, "", false, "浏览36次", false},
        {"1", "进行中", false, "normal_button_yellow", true, "抢单成功", true},
        {"3", "已完成", false, "normal_button_gray", true, "抢单成功", true},
        {"2", "", false, "", false, "浏览36次", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        // An amount that fits the reward's 37 points: the block and its pictures as they are.
        answerDetail(with(mission(), {{"mission_status", c.status},
                                      {"money", "8"},
                                      {"taker_user_id", "3001"},
                                      {"taker_head_pic", "taker.png"},
                                      {"grab_user_real_name", "林小雨"}}));
        answerComments({});
        auto screen = pushDetail();
        // stast is the state label.
        ASSERT_TRUE(screen->stast());
        EXPECT_EQ(screen->stast()->text(), c.stateText);
        Button* button = screen->payButView();
        ASSERT_TRUE(button);
        // Status "0" has only the yellow background. Statuses "1" and "3" have only a picture of
        // their own, and status "2" has neither.
        EXPECT_EQ(!button->backgroundImage().isNull(), c.background);
        EXPECT_EQ(!button->image().isNull(), !c.picture.isEmpty());
        if (!c.picture.isEmpty()) {
            EXPECT_EQ(button->image().cacheKey(), Images::named(c.picture).cacheKey());
            // The highlighted state uses the same picture, so a press does not change the button's
            // look.
            EXPECT_EQ(button->image(Button::Highlighted).cacheKey(), Images::named(c.picture).cacheKey());
        }
        if (c.background) {
            EXPECT_EQ(button->backgroundImage().cacheKey(), Images::named("normal_button_yellow").cacheKey());
        }
        // 0.0453 W below the row base, which lies 10 below the description.
        const double rowBase = inPage(*screen, screen->mainLab()).bottom() + 1 + 10;
        EXPECT_EQ(inPage(*screen, screen->lastView()), QRectF(W - 140, rowBase + 0.0453 * W, 128, 30).toRect());
        EXPECT_EQ(screen->readLab()->text(), c.readLab);
        look(driver(), "status " + c.status);
        EXPECT_EQ(named("takerButton") != nullptr, c.taker);
        EXPECT_EQ(named("takerBadge") != nullptr, c.taker) << "the taker is certified";
        if (c.taker) {
            // The taker's avatar is a 70 by 70 crop from the first picture host; without a taker
            // the same view shows the eye icon.
            EXPECT_EQ(pictureUrl(screen->readImage()), "http://pictures.localhost/taker.png?imageView2/1/w/70/h/70/interlace/1");
        } else {
            EXPECT_EQ(screen->readImage()->imageName(), "icon_see");
        }
        // rowViews is the count label in the commenters' row. The table expects it for statuses
        // "1", "2" and "3" but not "0".
        auto* rowViews = named<Label>("rowViews");
        EXPECT_EQ(rowViews != nullptr, c.countInCommentersRow);
        if (rowViews) {
            EXPECT_EQ(rowViews->text(), "浏览36次");
        }
        nav->popToRootViewController(false);
        drain();
    }
}

// click_type "1" replaces the price block and the taker with a joined/max count and a sign-up
// button. When joined equals max, the button is disabled and uses the grey picture.
TEST_F(Task_DetailsViewControllerTest, TheSignUpVariantShowsPlacesAndIsGreyWhenFull)
{
    struct Case {
        QString joined;
        QString max;
        QString title;
        bool enabled;
        QString picture;
    };
    const Case cases[] = {
        {"3", "5", "报名", true, "press_button"},
        {"5", "5", "已满人", false, "gry_small"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // The taker id and status "1" are set on purpose: even with them, the sign-up variant
        // shows no taker card.
        answerDetail(with(mission(), {{"click_type", "1"}, {"mission_status", "1"}, {"joined_number", c.joined},
                                      {"max_join_number", c.max}, {"taker_user_id", "3001"}}));
        answerComments({});
        auto screen = pushDetail();
        EXPECT_TRUE(driver().findByText(c.joined + "/" + c.max));
        EXPECT_TRUE(driver().findByText(c.title));
        look(driver(), c.title);
        auto* button = named<Button>("signUpButton");
        ASSERT_TRUE(button);
        EXPECT_EQ(button->isEnabled(), c.enabled);
        EXPECT_EQ(button->image().cacheKey(), Images::named(c.picture).cacheKey());
        EXPECT_FALSE(screen->lastView()) << "no price and state block";
        EXPECT_FALSE(named("takerButton")) << "no taker in the sign-up variant";
        EXPECT_EQ(screen->readLab()->text(), "浏览36次");
        EXPECT_FALSE(named("rowViews"));
        nav->popToRootViewController(false);
        drain();
    }
}

// All twelve avatars are created, even those that fall beyond the right edge.
TEST_F(Task_DetailsViewControllerTest, TheCommentersRowDrawsEveryAvatarAndTheCount)
{
    QStringList keys;
    for (int i = 0; i < 12; ++i)
        keys << QString("c%1.png").arg(i);
    // Status "3" puts the view count in the commenters' row, so the avatars start after it rather
    // than at 13.
    answerDetail(with(mission(), {{"comment_user_head_pic", keys.join(',')}, {"comment_count", "12"}, {"mission_status", "3"}}));
    answerComments({});
    auto screen = pushDetail();
    const auto avatars = allNamed<ImageView>("commenterAvatar");
    ASSERT_EQ(avatars.size(), 12);
    QList<int> lefts;
    for (ImageView* avatar : avatars)
        lefts << inPage(*screen, avatar).left();
    // Sorted by x because the order in which findChildren returns the avatars is not the order of
    // the row.
    std::sort(lefts.begin(), lefts.end());
    // After the view count, 5 apart from it, one every 0.0747 W.
    auto* views = named<Label>("rowViews");
    ASSERT_TRUE(views);
    const QRect count = inPage(*screen, views);
    // The count label starts at 13. The first avatar starts 5 past its right edge, and the twelfth
    // is 11 steps of 0.0747 W further on.
    EXPECT_NEAR(count.left(), 13, 1);
    EXPECT_NEAR(lefts.first(), count.right() + 1 + 5, 1);
    EXPECT_NEAR(lefts.last(), lefts.first() + 11 * 0.0747 * W, 1);
    // Each avatar is 0.056 W wide, so the last one ends past W.
    EXPECT_GT(lefts.last() + 0.056 * W, W) << "the last ones lie beyond the edge";
    QStringList urls;
    for (ImageView* avatar : avatars)
        urls << pictureUrl(avatar);
    // contains is used, not an index, because the found order is not fixed.
    EXPECT_TRUE(urls.contains("http://pictures2.localhost/c11.png?imageView2/1/w/70/h/70/interlace/1"));
    EXPECT_EQ(named<Label>("commentCount")->text(), "12");
    look(driver(), "twelve commenters");
}

// 500,000 one-letter keys, each with its comma, give 1,000,000 characters of input for the row.
TEST_F(Task_DetailsViewControllerTest, AMegabyteOfCommenterKeysMakesOnlyTheAvatarsOfTheRow)
{
    // The smallest keys the answer of 1 MiB can carry: "a," each.
    const QString keys = QString("a,").repeated(500 * 1000);
    answerDetail(with(mission(), {{"comment_user_head_pic", keys}, {"mission_status", "0"}}));
    answerComments({});
    auto screen = pushDetail();
    // From 13, one every 0.0747 W: those that begin within the screen's width.
    const auto avatars = allNamed<ImageView>("commenterAvatar");
    // Status "0" leaves no count label, so the row starts at 13. On a 375-wide screen the step is
    // 28: the 13th avatar starts at 349 and a 14th would start at 377, past the edge.
    EXPECT_EQ(avatars.size(), 13);
    int rightmost = 0;
    for (ImageView* avatar : avatars)
        rightmost = std::max(rightmost, inPage(*screen, avatar).left());
    EXPECT_NEAR(rightmost, 13 + 12 * 0.0747 * W, 1);
    // Fewer than 150 widgets on the whole page shows that the half million keys produced no
    // widgets beyond the visible avatars.
    EXPECT_LT(screen->mainView()->contentView()->findChildren<QWidget*>().size(), 150) << "widgets of the whole page";
}

TEST_F(Task_DetailsViewControllerTest, AnAgeBadgeWithoutSexHasNeitherPictureNorColour)
{
    // A sex of "2" gives the age badge neither a colour nor a sex picture; the age text stays.
    answerDetail(with(mission(), {{"sex", "2"}, {"real_name", ""}}));
    answerComments({});
    pushDetail();
    auto* badge = named<ImageView>("sexBadge");
    ASSERT_TRUE(badge);
    EXPECT_FALSE(badge->backgroundColor().isValid());
    EXPECT_FALSE(named("sexImage"));
    EXPECT_TRUE(driver().findByText("28岁"));
    look(driver(), "no sex");
}

// The reward label grows with its text from a minimum of 37. The capsule grows by the same amount
// to the left, and the type tag grows with its name.
TEST_F(Task_DetailsViewControllerTest, TheRewardAndTheTypeShowWholeAndTheirShapesGrowToTheLeft)
{
    struct Case {
        QString money;
        QString type;
        double typeFont;
    };
    const Case cases[] = {
        {"8", "设计", 8},
        {"12.50", "跑腿代购", 8},
        {"12345678.90", "求资源", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.money.toStdString());
        answerDetail(with(mission(), {{"money", c.money}, {"text", c.type}}));
        answerComments({});
        auto screen = pushDetail();

        // The reward: as wide as its text, at least the 37 points it has; the capsule grows by
        // as much to the left and stays 12 from the right edge; the state follows the divider.
        auto* reward = named<Label>("money");
        ASSERT_TRUE(reward);
        EXPECT_EQ(reward->text(), c.money);
        const double needed = QFontMetricsF(reward->font()).horizontalAdvance(c.money);
        EXPECT_GE(reward->width(), std::max(37.0, needed));
        // The label may exceed the text's advance by at most 5: 2 of padding on each side plus
        // rounding.
        EXPECT_LE(reward->width(), std::max(37.0, needed + 5)) << "2 on either side";
        const QRect block = inPage(*screen, screen->lastView());
        EXPECT_EQ(block.right() + 1, W - 12);
        // Inside the block the reward starts at 27 and the 64-wide state follows it, and 27 + 37 +
        // 64 = 128. A reward 50 wide therefore makes the block 141 wide, still ending at W - 12.
        EXPECT_EQ(block.width(), 128 + reward->width() - 37);
        EXPECT_EQ(reward->geometry().left(), 27);
        EXPECT_EQ(screen->stast()->geometry(), QRect(27 + reward->width(), 0, 64, 30));
        EXPECT_EQ(screen->payButView()->size(), block.size());
        // The capsule's picture is scaled to the block's size, not drawn at its own size.
        EXPECT_EQ(screen->payButView()->backgroundImage().deviceIndependentSize(), QSizeF(block.size()))
            << "the capsule's picture drawn to its size";

        // The tag: the name over its right part, as wide as the name needs, at least 22.
        auto* type = named<Label>("typeText");
        auto* tag = named<ImageView>("typeTag");
        ASSERT_TRUE(type && tag);
        EXPECT_EQ(type->text(), c.type);
        // The table expects an 8 pixel font in the first two cases and 6 in the third.
        EXPECT_EQ(type->font().pixelSize(), int(c.typeFont));
        EXPECT_GE(type->width(), std::max(22.0, QFontMetricsF(type->font()).horizontalAdvance(c.type)));
        const QRect tagFrame = inPage(*screen, tag);
        EXPECT_EQ(tagFrame.right() + 1, W - 13);
        // The tag is 9 wider than the name, ends 13 from the right edge, and the name is aligned
        // to its right edge. The tag's top sits at 64 + 0.04 W.
        EXPECT_EQ(tagFrame.width(), 9 + type->width());
        EXPECT_EQ(inPage(*screen, type).right(), tagFrame.right());
        EXPECT_NEAR(tagFrame.top(), 64 + 0.04 * W, 1);
        look(driver(), "reward " + c.money);
        nav->popToRootViewController(false);
        drain();
    }
}

// ---- The taker's chat

TEST_F(Task_DetailsViewControllerTest, TheTakersAvatarOpensTheChatWithTheTakersIdAndName)
{
    // taker_user_id is passed to the chat as text: strings unchanged, numbers converted. An empty
    // or missing id opens nothing, and the screen stays on top.
    struct Case {
        const char* name;
        QJsonValue takerId;
        QString title;
        bool opens;
        QString userId;
    };
    const Case cases[] = {
        {"certified taker", "3001", "林小雨", true, "3001"},
        {"no certified name", "3002", "", true, "3002"},
        {"an id that is not a number stays as it is", "u-77", "", true, "u-77"},
        {"a numeric id", 3003, "", true, "3003"},
        {"empty id", "", "", false, ""},
        {"missing id", QJsonValue::Undefined, "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject data = with(mission(), {{"mission_status", "1"}, {"grab_user_real_name", c.title}});
        // Undefined marks the case where the key is removed altogether rather than sent with an
        // empty value.
        if (c.takerId.isUndefined())
            data.remove("taker_user_id");
        else
            data.insert("taker_user_id", c.takerId);
        answerDetail(data);
        answerComments({});
        auto screen = pushDetail();
        // grab holds the taker's certified name, and the badge appears only when that name is not
        // empty.
        EXPECT_EQ(screen->grab(), c.title);
        EXPECT_EQ(named("takerBadge") != nullptr, !c.title.isEmpty());
        look(driver(), QString::fromUtf8(c.name));
        auto* cover = named<Button>("takerButton");
        ASSERT_TRUE(cover);
        scrollTo(*screen, cover);
        ASSERT_TRUE(driver().tap(cover));
        drain();
        auto chat = openedOnTop();
        if (c.opens) {
            ASSERT_TRUE(chat);
            EXPECT_EQ(chat->className, kChat);
            EXPECT_EQ(chat->properties.value("user_id").toString(), c.userId);
            EXPECT_EQ(chat->properties.value("title").toString(), c.title);
            // The chat hides the bottom bar while it is pushed.
            EXPECT_TRUE(chat->hidesBottomBarWhenPushed());
        } else {
            EXPECT_FALSE(chat);
            EXPECT_EQ(nav->topViewController(), screen);
        }
        nav->popToRootViewController(false);
        drain();
    }
}

// ---- Answers that build no page

TEST_F(Task_DetailsViewControllerTest, AnExpiredSessionReturnsToSignInAndNothingElseHappens)
{
    // A missing is_login, a numeric 0 and a string "0" all count as an expired session, whatever
    // the status says.
    struct Case {
        const char* name;
        QJsonObject answer;
    };
    const Case cases[] = {
        {"is_login missing", {{"status", "true"}, {"data", mission()}}},
        {"is_login 0", {{"status", "true"}, {"is_login", 0}, {"data", mission()}}},
        {"is_login \"0\"", {{"status", "false"}, {"is_login", "0"}, {"msg", "请重新登录"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh navigation stack and home for each case, because the previous case replaced the
        // window's root with the sign-in stack.
        nav = std::make_shared<NavigationController>(home = std::make_shared<BaseviewController>());
        window().setRootViewController(nav);
        server().clearRequests();
        server().answerJson(path("v3/mission/get_detail"), c.answer);
        auto screen = pushDetail("42", false);
        // The switch is detected by a new root, different from nav, with LoginViewController on
        // top.
        ASSERT_TRUE(waitFor([&] {
            auto root = std::dynamic_pointer_cast<NavigationController>(window().rootViewController());
            return root && root != nav && std::dynamic_pointer_cast<LoginViewController>(root->topViewController());
        }));
        drain();
        // An expired session shows no toast, builds no page, asks for no comments, and leaves the
        // stored token in place.
        EXPECT_TRUE(driver().toastTexts().isEmpty());
        EXPECT_EQ(screen->commentheight(), 0) << "no page";
        EXPECT_EQ(requestLog().started(path("v3/mission/get_detail_comment")), 0);
        EXPECT_EQ(environment().defaults->string("KTOKEN"), "tok-123");
    }
}

TEST_F(Task_DetailsViewControllerTest, ARefusedDetailShowsItsMessageThenLeavesIfStillOnTop)
{
    // is_login 1 with status "false" is a refusal, not an expired session, so its msg is shown.
    server().answerJson(path("v3/mission/get_detail"), {{"status", "false"}, {"is_login", 1}, {"msg", "任务不存在"}});
    auto screen = pushDetail("42", false);
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"任务不存在"}; }));
    // At 0.9 seconds the toast is still up and the screen has not left.
    scheduler().advance(0.9);
    drain();
    EXPECT_EQ(nav->topViewController(), screen) << "the toast stands for a second";
    look(driver(), "refused");
    // Passing the one-second mark ends the toast and pops the screen back to home.
    letToastsEnd(0.2);
    EXPECT_EQ(nav->topViewController(), home);

    // A screen pushed over it meanwhile stays where it is.
    screen = pushDetail("42", false);
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"任务不存在"}; }));
    auto other = std::make_shared<BaseviewController>();
    // Something pushed over the screen while the toast stands keeps its place. The screen leaves
    // only if it is still the top one when the toast ends.
    nav->pushViewController(other, false);
    drain();
    letToastsEnd(1.1);
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    EXPECT_EQ(nav->topViewController(), other);
    // A refused detail never leads to the comment list.
    EXPECT_EQ(requestLog().started(path("v3/mission/get_detail_comment")), 0);
}

TEST_F(Task_DetailsViewControllerTest, AFailedDetailRequestKeepsTheEmptyScreenForAnotherLook)
{
    server().answer(path("v3/mission/get_detail"), FakeResponse::dropped());
    auto screen = pushDetail("42", false);
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{kNetworkFailure}; }));
    // The network-failure toast stands for two seconds: it is still up at 1.9.
    scheduler().advance(1.9);
    drain();
    EXPECT_EQ(driver().toastTexts(), QStringList{kNetworkFailure}) << "two seconds";
    look(driver(), "no detail");
    letToastsEnd(0.2);
    EXPECT_TRUE(driver().toastTexts().isEmpty());
    // A failed request keeps the empty screen, with no page, no comment request and the comment
    // bar still in place.
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(screen->commentheight(), 0);
    EXPECT_EQ(requestLog().started(path("v3/mission/get_detail_comment")), 0) << "no comment list";
    EXPECT_TRUE(named("commentField")) << "the comment bar stands";
}

// ---- Scrolling

TEST_F(Task_DetailsViewControllerTest, ALongDescriptionWithoutCommentsScrollsToItsEnd)
{
    // Sixty repetitions make the description alone longer than the screen height H.
    QString text;
    for (int i = 0; i < 60; ++i)
        text += "帮忙到图书馆三楼取一份打印好的资料，送到行政楼二零四室。";
    answerDetail(with(mission(), {{"mission_describe", text}, {"pic_url", "p1.png,p2.png"}, {"mission_status", "1"},
                                  {"taker_user_id", "3001"}}));

    struct Case {
        const char* name;
        FakeResponse comments;
    };
    const Case cases[] = {
        {"no comments", FakeResponse::json(listAnswer({}))},
        {"the comment list fails", FakeResponse::dropped()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().answer(path("v3/mission/get_detail_comment"), c.comments);
        auto screen = pushDetail();
        // Wait for either the comment area (empty list) or a toast (the list request failed).
        ASSERT_TRUE(waitFor([&] { return screen->commentView() || !driver().toastTexts().isEmpty(); }));
        ScrollView* page = screen->mainView();
        EXPECT_GT(screen->commentheight(), H) << "the page is longer than the screen";
        EXPECT_GE(page->contentSize().height(), screen->commentheight());
        // The comment area exists only when the list answered. It is at least 100 tall, starts at
        // commentheight, and fits inside the content, sofa text included.
        if (QWidget* area = screen->commentView()) {
            EXPECT_GE(area->height(), 100);
            EXPECT_LE(screen->sofalabel()->geometry().bottom(), area->height()) << "the text under the sofa shows whole";
            EXPECT_NEAR(inPage(*screen, area).top(), screen->commentheight(), 1);
            EXPECT_GE(page->contentSize().height(), inPage(*screen, area).bottom());
            EXPECT_LE(inPage(*screen, screen->sofalabel()).bottom(), page->contentSize().height());
        }

        // A finger drags the page up as far as it goes: the taker's card shows.
        for (int i = 0; i < 20; ++i) {
            driver().drag(QPoint(200, 500), QPoint(200, 100));
            scheduler().advance(0.5);
            drain();
        }
        // The visible bottom is the offset plus the viewport height; it must reach the band at
        // commentheight.
        const int bottom = page->contentOffset().y() + page->viewport()->height();
        EXPECT_GE(bottom, int(screen->commentheight())) << "the band at the end of the page is reached";
        look(driver(), QString("scrolled to the end, ") + c.name);
        auto* taker = named<Button>("takerButton");
        ASSERT_TRUE(taker);
        EXPECT_TRUE(driver().tap(taker)) << "the taker's card can be tapped";
        drain();
        nav->popToRootViewController(false);
        // Ends the failure toast of the second case before the next pass or the test's end.
        letToastsEnd();
    }
}

// ---- "More": report and share

TEST_F(Task_DetailsViewControllerTest, MoreOffersShareAndReportAndReportOpensForThisMission)
{
    answerDetail(mission());
    answerComments({});
    auto screen = pushDetail("42");
    // The more button opens an action sheet without title or message, offering share, report and
    // cancel.
    ASSERT_TRUE(driver().tapName("moreButton"));
    drain();
    auto sheet = driver().alert();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->actionSheet);
    EXPECT_TRUE(sheet->title.isEmpty());
    EXPECT_TRUE(sheet->message.isEmpty());
    EXPECT_EQ(sheet->actions, QStringList({"分享", "举报", "取消"}));
    look(driver(), "more");

    ASSERT_TRUE(driver().tapAlertAction("取消"));
    drain();
    EXPECT_EQ(nav->topViewController(), screen);
    // Cancel closes the sheet without opening the share mask (mengban).
    EXPECT_FALSE(screen->mengban());

    ASSERT_TRUE(driver().tapName("moreButton"));
    drain();
    ASSERT_TRUE(driver().tapAlertAction("举报"));
    drain();
    auto report = openedOnTop();
    ASSERT_TRUE(report);
    // Report pushes the report screen by class name with a fixed title, the mission id as a
    // number, a hidden bottom bar and a white background.
    EXPECT_EQ(report->className, kReport);
    EXPECT_EQ(report->properties.value("title").toString(), "举报");
    EXPECT_EQ(report->properties.value("mission_id").toLongLong(), 42);
    EXPECT_TRUE(report->hidesBottomBarWhenPushed());
    EXPECT_EQ(report->view()->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(Task_DetailsViewControllerTest, SharingSendsTheSignedLinkWithoutTheTokenToTheChosenScene)
{
    answerDetail(mission());
    answerComments({});
    auto screen = pushDetail("42");
    server().answerJson(path("v3/mission/get_share_url"),
                        {{"status", "true"}, {"msg", ""}, {"data", QJsonObject{{"url", "https://share.example/m"},
                                                                               {"content", "快来看看这个任务"}}}});
    struct Case {
        QString button;
        int scene;
    };
    // share202 sends to scene 1 and share101 to scene 0.
    const Case cases[] = {{"share202", 1}, {"share101", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button.toStdString());
        weChat->shares.clear();
        // Calls the more handler directly instead of tapping the button.
        screen->butAction();
        drain();
        ASSERT_TRUE(driver().tapAlertAction("分享"));
        drain();
        ASSERT_TRUE(screen->mengban());
        // The share mask covers the whole window, not just this screen's view.
        EXPECT_EQ(screen->mengban()->geometry(), window().rect());
        look(driver(), "share panel");
        const int before = requests("v3/mission/get_share_url");
        ASSERT_TRUE(driver().tapName(c.button));
        drain();
        // The panel goes on the tap itself, before the link request is answered.
        EXPECT_FALSE(screen->mengban()) << "the panel goes at once";
        ASSERT_TRUE(waitFor([&] { return weChat->shares.size() == 1; }));
        EXPECT_EQ(requests("v3/mission/get_share_url"), before + 1);
        const FakeRequest request = *server().lastRequest(path("v3/mission/get_share_url"));
        // The link request carries the token and no mission id. The mission id is added later, by
        // signing the URL the server returns.
        EXPECT_EQ(request.queryValue("token"), "tok-123");
        EXPECT_FALSE(request.hasQuery("mission_id")) << "the link request carries the token alone";

        const WebpageShare share = weChat->shares.first();
        EXPECT_EQ(share.scene, c.scene);
        EXPECT_EQ(share.title, "Quillora-企业版");
        EXPECT_EQ(share.description, "快来看看这个任务");
        const QUrl link(share.url);
        EXPECT_EQ(link.host(), "share.example");
        EXPECT_EQ(QUrlQuery(link).queryItemValue("mission_id"), "42");
        EXPECT_TRUE(QUrlQuery(link).hasQueryItem("sig"));
        // The shared URL is built by shareLink, so the token never appears in it.
        EXPECT_FALSE(share.url.contains("tok-123")) << "never the token";
    }
}

TEST_F(Task_DetailsViewControllerTest, ASharePanelTappedBesideTheButtonsClosesWithoutARequest)
{
    answerDetail(mission());
    answerComments({});
    auto screen = pushDetail();
    screen->sharTowx();
    drain();
    ASSERT_TRUE(screen->mengban());
    EXPECT_TRUE(driver().findByText("微信好友"));
    EXPECT_TRUE(driver().findByText("朋友圈"));
    // A tap at mid-width, 200 from the top, lands on the mask beside the buttons.
    driver().tapAt(QPoint(W / 2, 200));
    drain();
    EXPECT_FALSE(screen->mengban());
    EXPECT_FALSE(driver().findByText("朋友圈"));
    // Closing this way sends no link request and shares nothing.
    EXPECT_EQ(requestLog().started(path("v3/mission/get_share_url")), 0);
    EXPECT_TRUE(weChat->shares.isEmpty());
}

TEST_F(Task_DetailsViewControllerTest, AShareAnswerWithoutAUsableUrlSharesNothing)
{
    answerDetail(mission());
    answerComments({});
    auto screen = pushDetail();
    struct Case {
        const char* name;
        FakeResponse answer;
        QString toast;
    };
    // A non-empty msg becomes the toast. With no msg, or an empty one, and no usable url, the
    // fallback text is shown. A script URL is refused with the server's msg, and a dropped request
    // shows the network-failure toast.
    const Case cases[] = {
        {"refused", FakeResponse::json({{"status", "false"}, {"msg", "分享失败，请稍后再试"}}), "分享失败，请稍后再试"},
        {"no url", FakeResponse::json({{"status", "true"}, {"msg", "暂无分享"}, {"data", QJsonObject{{"content", "x"}}}}), "暂无分享"},
        {"no url and no message", FakeResponse::json({{"status", "true"}, {"data", QJsonObject{{"content", "x"}}}}), "数据出错"},
        {"no data and an empty message", FakeResponse::json({{"status", "true"}, {"msg", ""}}), "数据出错"},
        {"not a web page", FakeResponse::json({{"status", "true"}, {"msg", "链接无效"},
                                               {"data", QJsonObject{{"url", "javascript:alert(1)"}}}}), "链接无效"},
        {"network failure", FakeResponse::dropped(), kNetworkFailure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().answer(path("v3/mission/get_share_url"), c.answer);
        screen->sharTowx();
        drain();
        ASSERT_TRUE(driver().tapName("share202"));
        ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{c.toast}; }));
        look(driver(), QString::fromUtf8(c.name));
        EXPECT_TRUE(weChat->shares.isEmpty());
        // Lets each toast end so the next case's toast comparison starts from an empty list.
        letToastsEnd();
    }
}

// ---- Opening by class name

TEST_F(Task_DetailsViewControllerTest, TheManagementListOpensTheDetailByClassNameWithTheMissionId)
{
    // Registers every screen class so that ScreenRegistry::create can build one from its name.
    ScreenCatalog::registerAll();
    answerDetail(mission());
    answerComments({});
    // The property map sets mission_id on the new screen before it is pushed, and the detail
    // request then carries it.
    auto screen = ScreenRegistry::create("Task_DetailsViewController", {{"mission_id", "5007"}});
    ASSERT_TRUE(std::dynamic_pointer_cast<Task_DetailsViewController>(screen));
    nav->pushViewController(screen, false);
    ASSERT_TRUE(waitFor([&] { return requests("v3/mission/get_detail") == 1; }));
    EXPECT_EQ(server().lastRequest(path("v3/mission/get_detail"))->queryValue("mission_id"), "5007");
}
