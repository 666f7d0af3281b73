/*
 * Drives mission publishing end to end against the local stub, from the home screen's kind button
 * through the type chooser, the compose screen and the school chooser to the real payment screen
 * that SetUp registers by name. The helpers chain in a fixed order: `showApplication` replaces
 * SetUp's own tab bar with the application's and stores `main`, which `openManagement` then reads,
 * so `openManagement` needs `showApplication` first. `waitForTop` is the common step between
 * screens: it polls the driver's top view controller until it has the wanted type. After the
 * screens, the tests query the stub directly to check the balance taken, a refused second payment
 * and what the mission list shows.
 */
#include "MissionsScreenTest.h"
#include "SeenWhole.h"

#include "app/ScreenCatalog.h"
#include "missions/ChooseMissonTypeViewController.h"
#include "missions/ChooseSchoolViewChotroller.h"
#include "missions/HomePageViewController.h"
#include "missions/HelpOtherTableView.h"
#include "missions/SendMissionPictureStrip.h"
#include "missions/ShowTableViewCell.h"
#include "missions/TaskManageViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "shell/ApiRequest.h"
#include "shell/GetData.h"
#include "shell/GetUrl.h"
#include "shell/MainViewController.h"
#include "shell/Session.h"
#include "StubMoney.h"
#include "support/SceneTexts.h"
#include "support/WithLocalStub.h"
#include "wallet/PayViewController.h"

#include <QJsonArray>

namespace {

// The publishing screens against the local stub that scripts/run starts, signed in with its
// sample account; the payment screen is the real one.
class StubPublishingTest : public WithLocalStub<MissionsScreenTest> {
protected:
    void SetUp() override
    {
        WithLocalStub<MissionsScreenTest>::SetUp();
        useSampleAccount();
        // Screens created under this name get `money`, `mission_id` and `batch_id` from the
        // property map; a missing key yields an invalid QVariant, so the setter receives an empty
        // string.
        ScreenRegistry::registerClass("PayViewController", [](const QVariantMap& properties) {
            auto screen = std::make_shared<PayViewController>();
            screen->setMoney(properties.value("money").toString());
            screen->setMission_id(properties.value("mission_id").toString());
            screen->setBatch_id(properties.value("batch_id").toString());
            return std::static_pointer_cast<ViewController>(screen);
        });

        // The fixture's own stack is the home screen in a navigation controller in a tab bar, set
        // as the window root. The first test uses it as it stands; the tests that call
        // `showApplication` swap the root for the application's tab bar.
        home = std::make_shared<HomePageViewController>();
        nav = std::make_shared<NavigationController>(home);
        tabs = std::make_shared<TabBarController>();
        tabs->setViewControllers({nav});
        window().setRootViewController(tabs);
        drain();
    }

    void TearDown() override
    {
        // Drops the fixture's reference to the home screen before the base teardown runs.
        home.reset();
        WithLocalStub<MissionsScreenTest>::TearDown();
    }

    // The lambda reassigns `top` on every poll, so the cast that ends the wait is the one
    // returned. On timeout it records a non-fatal failure and returns whatever the last cast gave,
    // null if the type never matched; callers assert on the result.
    template <typename T>
    std::shared_ptr<T> waitForTop()
    {
        std::shared_ptr<T> top;
        EXPECT_TRUE(waitFor([&] { return bool(top = std::dynamic_pointer_cast<T>(driver().topViewController())); }));
        return top;
    }

    // From the compose screen's school row: each school searched by a part of its name and
    // tapped among the results, then "保存" back to the compose screen.
    void chooseSchools(const std::shared_ptr<SendMissionViewController>& compose,
                       const QList<std::pair<QString, QString>>& searches)
    {
        ASSERT_TRUE(driver().tap(compose->schoolLabel()));
        auto chooser = waitForTop<ChooseSchoolViewChotroller>();
        ASSERT_TRUE(chooser);
        // Each pair is the search text and the full school name expected among the results. For
        // example, {{"复旦", "复旦大学"}, {"同济", "同济大学"}} selects two schools, so `mainArray` must hold
        // 2 entries.
        for (const auto& [text, school] : searches) {
            ASSERT_TRUE(driver().tapName("schoolSearchButton"));
            ASSERT_TRUE(driver().type(chooser->searchBar()->textField(), text));
            // Results come from the stub asynchronously, so the name is awaited before it is
            // tapped.
            ASSERT_TRUE(waitFor([&] { return driver().findByText(school) != nullptr; }));
            ASSERT_TRUE(driver().tapText(school));
            drain();
        }
        // Only an EXPECT, so a wrong count is still saved and the compose screen still checked.
        EXPECT_EQ(chooser->mainArray().size(), searches.size());
        look(driver(), "schools");
        ASSERT_TRUE(driver().tapText("保存"));
        drain();
        // Saving must pop straight back to the compose screen the chooser was opened from.
        ASSERT_EQ(driver().topViewController(), compose);
    }

    // The application's own tab bar and screens, as scripts/run shows them; its home tab's
    // stack, with the home screen as loaded.
    std::shared_ptr<NavigationController> showApplication()
    {
        ScreenCatalog::registerAll();
        Session::showTabBar();
        // Kept in `main` for `openManagement`. If the cast fails, this returns null after a
        // non-fatal failure; callers check both the stack and `HasFailure()`.
        main = std::dynamic_pointer_cast<MainViewController>(window().rootViewController());
        EXPECT_TRUE(main);
        if (!main)
            return nullptr;
        EXPECT_EQ(main->selectedIndex(), 0);
        auto stack = std::dynamic_pointer_cast<NavigationController>(main->selectedViewController());
        EXPECT_TRUE(stack);
        auto start = stack ? std::dynamic_pointer_cast<HomePageViewController>(stack->viewControllers().front()) : nullptr;
        EXPECT_TRUE(start) << "the first tab is the home tab";
        // Waits for the same home label text the first test checks, as the sign that the home
        // screen has loaded.
        EXPECT_TRUE(start && waitFor([&] { return start->needconfirm()->text() == "60\n\n未确认"; }));
        return stack;
    }

    // From the home screen's kind button through the type screen to the compose screen.
    std::shared_ptr<SendMissionViewController> compose(const QString& kind, const QString& type)
    {
        // EXPECT instead of ASSERT because gtest's ASSERT macros only compile in functions
        // returning void. A failure still falls through to a null result.
        EXPECT_TRUE(driver().tapText(kind));
        EXPECT_TRUE(waitForTop<ChooseMissonTypeViewController>());
        EXPECT_TRUE(waitFor([&] { return driver().findByText(type) != nullptr; }));
        EXPECT_TRUE(driver().tapText(type));
        return waitForTop<SendMissionViewController>();
    }

    // The management tab, opened from the tab bar, with its first page loaded.
    std::shared_ptr<TaskManageViewController> openManagement()
    {
        EXPECT_TRUE(driver().tapText("任务管理"));
        // After the tab tap, the selected view controller is the management tab's navigation
        // stack.
        auto manage = std::dynamic_pointer_cast<NavigationController>(main->selectedViewController());
        EXPECT_TRUE(manage);
        auto lists = manage ? std::dynamic_pointer_cast<TaskManageViewController>(manage->viewControllers().front()) : nullptr;
        EXPECT_TRUE(lists);
        if (lists) {
            EXPECT_TRUE(waitForFirstPage(lists->tableOf(0)));
        }
        return lists;
    }

    // A page with rows, neither pulled nor paged any more.
    static bool firstPageLoaded(HelpOtherTableView* page)
    {
        // A page with no rows never counts as loaded, so waiting on an empty page runs to the
        // timeout.
        return page->count() > 0 && !RefreshHeader::of(page)->isRefreshing() && !LoadMoreFooter::of(page)->isRefreshing();
    }

    bool waitForFirstPage(HelpOtherTableView* page)
    {
        return waitFor([&] { return firstPageLoaded(page); });
    }

    std::shared_ptr<HomePageViewController> home;
    // Set only by `showApplication`; null in tests that stay on SetUp's tab bar.
    std::shared_ptr<MainViewController> main;
};

}  // namespace

TEST_F(StubPublishingTest, FromTheHomeTabThroughTypeComposeAndSchoolsToAPaidMission)
{
    ASSERT_TRUE(waitFor([&] { return home->needconfirm()->text() == "60\n\n未确认"; }));
    EXPECT_NE(home->newadd()->text(), "0\n\n新增报名") << "the sample missions have takers";
    EXPECT_NE(home->newmsg()->text(), "0\n\n新消息") << "the sample conversations hold unread messages";

    ASSERT_TRUE(driver().tapText("多人任务"));
    auto types = waitForTop<ChooseMissonTypeViewController>();
    ASSERT_TRUE(types);
    // The type buttons arrive from the stub, so the count of 12 is awaited, not read at once.
    ASSERT_TRUE(waitFor([&] { return types->typeButtons().size() == 12; }));
    look(driver(), "types");
    ASSERT_TRUE(driver().tapText("问卷调查"));
    auto compose = waitForTop<SendMissionViewController>();
    ASSERT_TRUE(compose);
    // This type's id is "2", the id the management stub test also publishes with.
    EXPECT_EQ(compose->missionTypeID(), "2");

    ASSERT_TRUE(driver().type(compose->describeTextView(), "填写一份校园咖啡问卷"));
    ASSERT_NO_FATAL_FAILURE(chooseSchools(compose, {{"复旦", "复旦大学"}, {"同济", "同济大学"}}));
    EXPECT_EQ(compose->schoolLabel()->text(), "复旦大学,同济大学");

    // Stepper names are "stepper" followed by the enum value; one tap on each plus raises
    // commission and places by one step.
    ASSERT_TRUE(driver().tapName(QString("stepper%1").arg(SendMissionViewController::CommissionPlus)));
    ASSERT_TRUE(driver().tapName(QString("stepper%1").arg(SendMissionViewController::PlacesPlus)));
    // 18.0 is 3 yuan × 3 places × 2 schools.
    EXPECT_EQ(compose->moneyLabelTotal()->text(), "总金额18.0元");
    // Set before the camera button is tapped, so that choosing the gallery returns this single red
    // picture.
    pickedPictures = {picture(Qt::red)};
    ASSERT_TRUE(driver().tap(compose->picView()->takePhoneBut()));
    ASSERT_TRUE(driver().tapAlertAction("图库"));
    ASSERT_TRUE(waitFor([&] { return compose->photos().size() == 1; }));
    look(driver(), "composed");

    // On the compose screen this button publishes the mission and opens the payment screen with
    // the total and a batch id.
    ASSERT_TRUE(driver().tapText("立即支付"));
    auto pay = waitForTop<PayViewController>();
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->money(), "18.0");
    EXPECT_FALSE(pay->batch_id().isEmpty());
    // The balance label is only checked once `yemonge` has a value, which shows the balance has
    // loaded.
    ASSERT_TRUE(waitFor([&] { return pay->yemonge().has_value(); }));
    EXPECT_EQ(pay->YE()->text(), "余额: ¥235.50");
    look(driver(), "payment");

    // The same button text on the payment screen starts the balance payment; the password is then
    // typed on the keypad.
    ASSERT_TRUE(driver().tapText("立即支付"));
    drain();
    ASSERT_TRUE(driver().tapKeys("123456"));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"支付成功"}; }));
    // Lets the success toast run out before the payment flow returns to the home screen.
    letToastsEnd(1.1);
    ASSERT_TRUE(waitFor([&] { return driver().topViewController() == home; }));

    const QJsonObject user = request("v3/vkt/api/user", {});
    // 235.50 shown before payment minus 18.00 paid leaves 217.50.
    EXPECT_EQ(user.value("data").toObject().value("balance").toString(), "217.50");
    // Paying the same batch a second time is refused with the stub's already-paid message.
    const QJsonObject again = request("v3/vkt/api/balance_pay", {{"batch_id", pay->batch_id()}, {"pay_password", "123456"}});
    EXPECT_EQ(again.value("msg").toString(), "该任务已支付") << "the mission was kept, and is paid";
}

TEST_F(StubPublishingTest, TheStubTakesAWebMissionOnlyAsAPostWithTheFieldsInTheBody)
{
    // Fields are set directly, not typed, and one school with id 101 is chosen.
    auto compose = pushCompose(3, "10", "网络推广");
    compose->describeTextView()->setText("关注公众号并转发");
    compose->WebLink()->setText("https://example.com/a?b=1");
    compose->schoolsChosen({{"101", "复旦大学"}});
    ASSERT_TRUE(driver().tapText("立即支付"));
    auto pay = waitForTop<PayViewController>();
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->money(), "4.0");

    // The same fields signed into the URL are refused.
    QVariantMap params = ApiRequest::sessionParams();
    params.insert("describe", "x");
    // Session parameters plus `describe` are signed into the URL, while the body carries the type
    // id and description.
    const QString url = GetUrl().getRequestWithUrL(ApiRequest::baseUrl() + "v3/vkt/api/send_mission", &params);
    std::optional<QJsonObject> answer;
    GetData::requestURL(url, "POST", {{"mission_type_id", "10"}, {"describe", "x"}}, {},
                        [&](const QJsonObject& a) { answer = a; }, [&](const HttpError&) { answer = QJsonObject(); });
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->value("status").toString(), "false");
    EXPECT_EQ(answer->value("msg").toString(), "参数错误");

    const QJsonObject schools = request("v3/vkt/api/search_school", {{"school", "上海"}});
    const QJsonArray found = schools.value("data").toArray();
    // Each school found for "上海" must contain it, and an empty search must return no schools at
    // all.
    EXPECT_GE(found.size(), 5);
    for (const QJsonValue& school : found)
        EXPECT_TRUE(school.toObject().value("sh_school").toString().contains("上海"));
    EXPECT_TRUE(request("v3/vkt/api/search_school", {{"school", ""}}).value("data").toArray().isEmpty());
}

TEST_F(StubPublishingTest, TheAppOpensOnTheHomeTabAndAPublishedMissionIsListedUnpaid)
{
    auto stack = showApplication();
    // `HasFailure()` also catches non-fatal failures recorded inside the helper.
    ASSERT_TRUE(stack && !HasFailure());
    look(driver(), "home");

    auto single = compose("单人任务", "跑腿代购");
    ASSERT_TRUE(single);
    EXPECT_EQ(single->title(), "发布单人任务");
    ASSERT_TRUE(driver().type(single->describeTextView(), "帮忙取一个快递"));
    ASSERT_NO_FATAL_FAILURE(chooseSchools(single, {{"同济", "同济大学"}}));

    ASSERT_TRUE(driver().tapText("立即支付"));
    auto pay = waitForTop<PayViewController>();
    ASSERT_TRUE(pay);
    // One school on the single-taker type gives 2.0.
    EXPECT_EQ(pay->money(), "2.0");
    const QString missionId = pay->mission_id();
    ASSERT_FALSE(missionId.isEmpty());

    // Not paid yet: the management tab lists the mission first, with its payment still to make.
    stack->popToRootViewController(false);
    drain();
    auto lists = openManagement();
    ASSERT_TRUE(lists && !HasFailure());
    HelpOtherTableView* waiting = lists->tableOf(0);
    // The newest mission comes first, at row 0 of the waiting page.
    EXPECT_EQ(waiting->missionIdAt(0), missionId);
    auto* row = dynamic_cast<ShowTableViewCell*>(waiting->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row);
    // A visible `GoonBtn` is what marks the row as still unpaid.
    EXPECT_TRUE(row->GoonBtn()->isVisible()) << "the row offers to pay for it";
    EXPECT_EQ(row->titleLable()->text(), "帮忙取一个快递");
    look(driver(), "published-listed");
}

TEST_F(StubPublishingTest, AMultiTakerMissionForThreeSchoolsShowsBeforePayingWhatTheBalancePaymentTakes)
{
    auto stack = showApplication();
    ASSERT_TRUE(stack && !HasFailure());
    auto multi = compose("多人任务", "问卷调查");
    ASSERT_TRUE(multi);
    ASSERT_TRUE(driver().type(multi->describeTextView(), "填写一份校园咖啡问卷"));
    ASSERT_NO_FATAL_FAILURE(chooseSchools(multi, {{"复旦", "复旦大学"}, {"同济", "同济大学"}, {"华东", "华东师范大学"}}));
    // Three places at 3 yuan at each of three schools.
    ASSERT_TRUE(driver().tapName(QString("stepper%1").arg(SendMissionViewController::CommissionPlus)));
    ASSERT_TRUE(driver().tapName(QString("stepper%1").arg(SendMissionViewController::PlacesPlus)));
    EXPECT_EQ(multi->moneyLabelTotal()->text(), "总金额27.0元");
    ASSERT_TRUE(driver().tapText("立即支付"));
    // This payment screen is left without paying; the same mission is paid from the list below.
    auto published = waitForTop<PayViewController>();
    ASSERT_TRUE(published);
    const QString missionId = published->mission_id();
    ASSERT_FALSE(missionId.isEmpty());

    // Left unpaid, and paid later from the management list.
    stack->popToRootViewController(false);
    drain();
    auto lists = openManagement();
    ASSERT_TRUE(lists && !HasFailure());
    ASSERT_TRUE(driver().tapText("多人任务"));
    HelpOtherTableView* waiting = lists->tableOf(0);
    // Switching to the multi-taker list reloads it, so the wait needs both a finished load and
    // this mission in row 0.
    ASSERT_TRUE(waitFor([&] { return firstPageLoaded(waiting) && waiting->missionIdAt(0) == missionId; }));
    auto* row = dynamic_cast<ShowTableViewCell*>(waiting->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row && driver().tap(row->GoonBtn()));
    auto pay = waitForTop<PayViewController>();
    ASSERT_TRUE(pay);
    ASSERT_TRUE(waitFor([&] { return pay->yemonge().has_value(); }));
    // Texts of the scene items named "payAmount"; exactly one must be shown.
    const QStringList shown = sceneTextsNamed(driver().scene(), "payAmount");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(driver().findByText("订单金额"));
    look(driver(), "continue-payment");

    // Balance in cents from the stub, so the amount taken is an integer difference.
    const auto balanceCents = [&] {
        return StubMoney::cents(request("v3/vkt/api/user").value("data").toObject().value("balance").toString());
    };
    const qint64 before = balanceCents();
    ASSERT_TRUE(driver().tapName("payButton"));
    drain();
    ASSERT_TRUE(driver().tapKeys("123456"));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{"支付成功"}; }));
    letToastsEnd(1.1);
    // `shown` was read before paying. Its text after "¥" is turned into cents and compared with
    // the drop in balance, e.g. "¥27.00" gives 2700, which must equal before minus after.
    ASSERT_TRUE(shown.first().startsWith("¥"));
    EXPECT_EQ(StubMoney::cents(shown.first().mid(1)), before - balanceCents())
        << "shown " << shown.first().toStdString() << ", taken " << StubMoney::yuan(before - balanceCents()).toStdString();
    EXPECT_EQ(shown.first().toStdString(), "¥27.00");
}
