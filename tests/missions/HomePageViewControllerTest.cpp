/*
 * Tests the home tab, built the way the tab bar builds it: the home screen in its own navigation
 * stack as the first tab, beside a second stack. The tests check the layout in a 375 x 667 window,
 * and the two pages and the mark under the "发布" and "管理" titles. They also check that each
 * appearance loads the counters from the index endpoint and how answers and failures are shown. A
 * failure's toast belongs to the home tab, and each kind row opens ChooseMissonTypeViewController.
 * SetUp answers every counter with zero, so appearances succeed unless a test answers otherwise.
 */
#include "MissionsScreenTest.h"
#include "SeenWhole.h"

#include "missions/ChooseMissonTypeViewController.h"
#include "missions/HomePageViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace {

const QString kCounters = "v3/vkt/api/index";

class HomePageViewControllerTest : public MissionsScreenTest {
protected:
    void SetUp() override
    {
        MissionsScreenTest::SetUp();
        // A default answer, so the request each appearance makes never turns into an error toast
        // in tests that do not care about it.
        answerCounters(QJsonObject{{"new_add", 0}, {"need_confirm", 0}, {"new_msg", 0}});
    }

    void TearDown() override
    {
        // The window's root is cleared and the fixture's references dropped before the base
        // fixture's own teardown runs.
        window().setRootViewController(nullptr);
        home.reset();
        other.reset();
        MissionsScreenTest::TearDown();
    }

    // The home tab as the tab bar makes it: the first tab, in a stack of its own, beside another.
    std::shared_ptr<HomePageViewController> showHome()
    {
        home = std::make_shared<HomePageViewController>();
        nav = std::make_shared<NavigationController>(home);
        other = std::make_shared<NavigationController>(std::make_shared<BaseviewController>());
        tabs = std::make_shared<TabBarController>();
        tabs->setViewControllers({nav, other});
        window().setRootViewController(tabs);
        // Letting the tab appear is what sends the first counters request.
        drain();
        return home;
    }

    void answerCounters(const QJsonValue& data)
    {
        server().answerJson(path(kCounters), ok(data));
    }

    QStringList counters() const
    {
        // The order is new_add, need_confirm, new_msg; each label shows the value, a blank line
        // and its caption.
        return {home->newadd()->text(), home->needconfirm()->text(), home->newmsg()->text()};
    }

    std::shared_ptr<HomePageViewController> home;
    std::shared_ptr<NavigationController> other;
};

}  // namespace

TEST_F(HomePageViewControllerTest, TwoPagesUnderTheTitlesAndAnOpaqueAccentBar)
{
    showHome();
    NavigationBar* bar = nav->navigationBar();
    EXPECT_EQ(bar->barTintColor(), QColor("#a16dda"));
    EXPECT_FALSE(bar->isTranslucent());
    EXPECT_TRUE(bar->isShadowHidden());
    // With an opaque bar, the view starts below the bar, at y 64 in the window.
    EXPECT_EQ(home->view()->mapTo(&window(), QPoint(0, 0)), QPoint(0, 64));

    auto* publish = dynamic_cast<Button*>(driver().findByText("发布"));
    auto* manage = dynamic_cast<Button*>(driver().findByText("管理"));
    ASSERT_TRUE(publish && manage);
    EXPECT_EQ(publish->tag(), HomePageViewController::PublishTitle);
    EXPECT_EQ(manage->tag(), HomePageViewController::ManageTitle);
    // The "发布" title is centred at a quarter of the width: 375/4 - 375/6 = 31.25, and it is 44.5
    // wide.
    EXPECT_EQ(publish->geometry(), QRectF(375 / 4.0 - 375 / 6.0, 0, 44.5, 44).toRect());
    EXPECT_EQ(manage->geometry().x(), QRectF(75.75 + 38, 0, 1, 1).toRect().x());
    EXPECT_EQ(home->mark()->geometry(), QRectF(31.25, 41, 44.5, 2).toRect()) << "under 发布, 2 high when built";

    ScrollView* pages = home->mainScrollerView();
    // The pages leave 49 points at the bottom: 667 - 49 = 618 high, with two pages side by side
    // making the content 750 wide.
    EXPECT_EQ(pages->geometry(), QRect(0, 0, 375, 667 - 49));
    EXPECT_EQ(pages->contentSize(), QSize(750, 667 - 49));
    EXPECT_TRUE(pages->isPagingEnabled());
    EXPECT_FALSE(pages->bounces());

    for (const char* text : {"单人任务", "一个任务只需一个人完成", "多人任务", "可以多人参与的任务", "Web任务", "自定义web链接"})
        EXPECT_TRUE(driver().findByText(QString::fromUtf8(text))) << text;
    auto* first = home->kindTable()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->imageView()->imageName(), "a_single_task");
    EXPECT_EQ(first->imageView()->geometry(), QRect(18, 18, 64, 64));
    EXPECT_EQ(first->textLabel()->geometry(), QRect(91, 30, 150, 20));
    EXPECT_EQ(first->detailTextLabel()->geometry(), QRect(91, 50, 200, 20));
    // The second kind's row starts at 9 + 100 + 0.1 + 9 = 118.1.
    EXPECT_EQ(home->kindTable()->rectForRowAtIndexPath({1, 0}), QRectF(0, 9 + 100 + 0.1 + 9, 375, 100));

    // The three counters are a third of the width each, 125 wide, at y 0.13 * 667 ≈ 86.7; the
    // third starts at x 250.
    EXPECT_EQ(home->newadd()->geometry(), QRectF(0, 0.13 * 667, 125, 60).toRect());
    EXPECT_EQ(home->newmsg()->geometry().x(), 250);
    look(driver(), "loaded");
}

TEST_F(HomePageViewControllerTest, CountersShowWhatTheServerSends)
{
    struct Case {
        const char* name;
        QJsonValue data;
        QStringList shown;
    };
    // The cases cover numbers shown as they are (even 12345678), strings passed through unchanged
    // ("99+"), and a null or missing key shown as "0".
    const Case cases[] = {
        {"numbers", QJsonObject{{"new_add", 5}, {"need_confirm", 12345678}, {"new_msg", 0}},
         {"5\n\n新增报名", "12345678\n\n未确认", "0\n\n新消息"}},
        {"texts", QJsonObject{{"new_add", "7"}, {"need_confirm", "2"}, {"new_msg", "99+"}},
         {"7\n\n新增报名", "2\n\n未确认", "99+\n\n新消息"}},
        {"null and missing", QJsonObject{{"new_add", QJsonValue::Null}, {"new_msg", 3}},
         {"0\n\n新增报名", "0\n\n未确认", "3\n\n新消息"}},
    };
    answerCounters(QJsonObject{{"new_add", 1}, {"need_confirm", 1}, {"new_msg", 1}});
    // The first answer is held back, so the labels can be read in the state they have before any
    // answer arrives.
    server().hold(path(kCounters));
    showHome();
    ASSERT_TRUE(waitFor([&] { return server().heldAnswers(path(kCounters)) == 1; }));
    drain();
    EXPECT_EQ(counters(), QStringList({"0\n\n新增报名", "0\n\n未确认", "0\n\n新消息"})) << "until the first answer";
    look(driver(), "before the counters");
    server().release(path(kCounters));
    ASSERT_TRUE(waitFor([&] { return counters() == QStringList({"1\n\n新增报名", "1\n\n未确认", "1\n\n新消息"}); }));
    // The counters' page, where a person reads them.
    ASSERT_TRUE(driver().tapText("管理"));
    // 0.4 s is past the page slide, so the counters' page is fully in view.
    scheduler().advance(0.4);
    drain();
    // This counts handled requests, and the appearance's request was the first one.
    int asked = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answerCounters(c.data);
        home->loadCounters();
        // Waiting on the handled count, rather than on the labels, also catches a case whose
        // expected text equals the previous one.
        ASSERT_TRUE(waitFor([&] { return requestLog().handled(path(kCounters)) == asked + 1; }));
        ++asked;
        EXPECT_EQ(counters(), c.shown);
        look(driver(), QString::fromUtf8(c.name));
    }
    // None of these answers counts as an error.
    EXPECT_TRUE(driver().toastTexts().isEmpty());
}

TEST_F(HomePageViewControllerTest, AFailedCounterRequestKeepsTheCounters)
{
    showHome();
    answerCounters(QJsonObject{{"new_add", 4}, {"need_confirm", 1}, {"new_msg", 2}});
    home->loadCounters();
    // Both the appearance's request and this one are answered before the failures start.
    ASSERT_TRUE(waitFor([&] { return requestLog().handled(path(kCounters)) == 2; }));
    ASSERT_EQ(home->newadd()->text(), "4\n\n新增报名");
    letToastsEnd();
    int asked = 2;
    struct Case {
        FakeResponse answer;
        QString toast;
    };
    // A "true" answer without a "data" object is no answer to show either.
    for (const Case& c : {Case{FakeResponse::json({{"status", "false"}, {"data", QJsonObject{{"new_add", 9}}}}), "数据出错"},
                          Case{FakeResponse::json({{"status", "true"}, {"is_login", 1}}), "数据出错"},
                          Case{FakeResponse::json(ok(QJsonValue::Null)), "数据出错"},
                          Case{FakeResponse::json(ok(QJsonArray{QJsonObject{{"new_add", 9}}})), "数据出错"},
                          Case{FakeResponse::json(ok("9")), "数据出错"},
                          Case{FakeResponse::dropped(), "网络请求超时"}}) {
        server().answer(path(kCounters), c.answer);
        home->loadCounters();
        ASSERT_TRUE(waitFor([&] { return requestLog().handled(path(kCounters)) == asked + 1; }));
        ++asked;
        EXPECT_EQ(driver().toastTexts(), QStringList{c.toast});
        look(driver(), c.toast);
        // A failure leaves the last good values on the labels.
        EXPECT_EQ(counters(), QStringList({"4\n\n新增报名", "1\n\n未确认", "2\n\n新消息"}));
        scheduler().advance(1.9);
        drain();
        // The toast is still up after 1.9 s, close to its full two seconds.
        EXPECT_EQ(driver().toastTexts(), QStringList{c.toast});
        letToastsEnd(0.2);
    }
}

TEST_F(HomePageViewControllerTest, ACounterToastStaysOnTheHomeTabWhenTheTypeScreenOpens)
{
    const QString types = "v3/vkt/api/get_mission_type";
    // An empty list of types lets the type screen load without an error of its own.
    server().answerJson(path(types), ok(QJsonArray{}));
    server().answer(path(kCounters), FakeResponse::dropped());
    server().hold(path(kCounters));
    showHome();
    ASSERT_TRUE(waitFor([&] { return server().heldAnswers(path(kCounters)) == 1; }));

    // The home tab's request fails once the type screen is on top.
    ASSERT_TRUE(driver().tapText("单人任务"));
    drain();
    ASSERT_TRUE(std::dynamic_pointer_cast<ChooseMissonTypeViewController>(driver().topViewController()));
    ASSERT_TRUE(waitFor([&] { return requestLog().handled(path(types)) == 1; }));
    server().release(path(kCounters));
    ASSERT_TRUE(waitFor([&] { return requestLog().handled(path(kCounters)) == 1; }));
    // The failed answer arrives while another screen is on top, so no toast is shown there.
    EXPECT_EQ(driver().toastTexts(), QStringList{}) << "not over the type screen";
    look(driver(), "type screen");

    // It belongs to the home tab, which shows it for the rest of its two seconds.
    answerCounters(QJsonObject{{"new_add", 0}, {"need_confirm", 0}, {"new_msg", 0}});
    scheduler().advance(1.0);
    nav->popViewController(false);
    drain();
    // After 1.0 s on the type screen, the home tab shows the toast it kept back.
    EXPECT_EQ(driver().toastTexts(), QStringList{"网络请求超时"});
    look(driver(), "home again");
    // The remaining second ends it, so the toast's two seconds count from the failure, not from
    // when it was shown.
    letToastsEnd(1.0);
    EXPECT_EQ(driver().toastTexts(), QStringList{});
}

TEST_F(HomePageViewControllerTest, EachAppearanceAsksForTheCountersOnce)
{
    showHome();
    ASSERT_TRUE(waitFor([&] { return requests(kCounters) == 1; }));
    const FakeRequest first = *server().lastRequest(path(kCounters));
    // The request is signed and carries the signed-in token.
    EXPECT_TRUE(first.signatureValid);
    EXPECT_EQ(first.queryValue("token"), "tok-1");

    nav->pushViewController(std::make_shared<BaseviewController>(), false);
    drain();
    nav->popViewController(false);
    // A pop that brings the home screen back is an appearance and sends a request.
    ASSERT_TRUE(waitFor([&] { return requests(kCounters) == 2; }));
    tabs->setSelectedIndex(1);
    drain();
    tabs->setSelectedIndex(0);
    // Leaving the tab and returning counts as an appearance too.
    ASSERT_TRUE(waitFor([&] { return requests(kCounters) == 3; }));
    drain();
    // After the drain the count is still 3, so no appearance sent twice.
    EXPECT_EQ(requests(kCounters), 3);
    EXPECT_EQ(nav->navigationBar()->barTintColor(), QColor("#a16dda")) << "set again on each appearance";
}

TEST_F(HomePageViewControllerTest, EachRowOpensTheTypeScreenForItsKind)
{
    showHome();
    const QStringList rows = {"单人任务", "多人任务", "Web任务"};
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].toStdString());
        // Sections 0, 1 and 2 map to mission kinds 1, 2 and 3.
        EXPECT_EQ(HomePageViewController::kindForSection(i), i + 1);
        ASSERT_TRUE(driver().tapText(rows[i]));
        drain();
        auto types = std::dynamic_pointer_cast<ChooseMissonTypeViewController>(driver().topViewController());
        ASSERT_TRUE(types);
        EXPECT_EQ(types->missionTpye(), i + 1);
        // The tab bar is hidden while the type screen is pushed and shows again after the pop.
        EXPECT_TRUE(tabs->isTabBarHidden());
        EXPECT_FALSE(home->kindTable()->indexPathForSelectedRow()) << "the row is deselected";
        nav->popViewController(false);
        drain();
        EXPECT_FALSE(tabs->isTabBarHidden());
    }
}

TEST_F(HomePageViewControllerTest, TheTitlesAndASwipeMoveThePageAndTheMark)
{
    showHome();
    const int W = 375;
    // Under "发布": x W/4 - W/6 = 31.25; under "管理": x W/4 + 0.050667 W = 112.75; y 41,
    // 0.118667 W = 44.5 wide, 3 high once moved.
    const QRect markUnderPublish = QRectF(31.25, 41, 44.5, 3).toRect();
    const QRect markUnderManage = QRectF(112.75, 41, 44.5, 3).toRect();
    ScrollView* pages = home->mainScrollerView();
    const QRect underPublish = home->mark()->geometry();
    ASSERT_TRUE(driver().tapText("管理"));
    // The mark slides over 0.3 s with the page.
    scheduler().advance(0.1);
    drain();
    const QRect sliding = home->mark()->geometry();
    EXPECT_GT(sliding.x(), underPublish.x());
    EXPECT_LT(sliding.x(), markUnderManage.x());
    EXPECT_GT(pages->contentOffset().x(), 0);
    EXPECT_LT(pages->contentOffset().x(), W);
    // 0.4 s in total is past the slide's end.
    scheduler().advance(0.3);
    drain();
    EXPECT_EQ(home->mark()->geometry(), markUnderManage);
    EXPECT_EQ(pages->contentOffset(), QPoint(W, 0));
    EXPECT_TRUE(driver().findByText("0\n\n新增报名"));
    // Tapping "管理" only changes pages and pushes no screen, so no mission types are requested.
    EXPECT_EQ(requestLog().started(path("v3/vkt/api/get_mission_type")), 0) << "管理 opens nothing";
    look(driver(), "counters");

    ASSERT_TRUE(driver().tapText("发布"));
    scheduler().advance(0.4);
    drain();
    EXPECT_EQ(pages->contentOffset(), QPoint(0, 0));
    EXPECT_EQ(home->mark()->geometry(), markUnderPublish);

    // A swipe past a third of the way settles on the second page; the mark follows at rest.
    const QPoint origin = pages->mapTo(&window(), QPoint(0, 0));
    // A 200-point drag to the left is more than a third of 375 (125), so the paging settles on the
    // second page.
    driver().drag(origin + QPoint(300, 400), origin + QPoint(100, 400));
    scheduler().advance(0.6);
    drain();
    EXPECT_EQ(pages->contentOffset(), QPoint(W, 0));
    EXPECT_EQ(home->mark()->geometry(), markUnderManage);
    // An 80-point drag back is less than 125, so the page returns to the second page.
    driver().drag(origin + QPoint(100, 400), origin + QPoint(180, 400));
    scheduler().advance(0.6);
    drain();
    EXPECT_EQ(pages->contentOffset(), QPoint(W, 0)) << "a short swipe goes back";
    EXPECT_EQ(home->mark()->geometry(), markUnderManage);
}
