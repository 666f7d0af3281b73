/*
 * Tests the school chooser. Chosen schools appear as chips in rows of three, each with a delete
 * badge, inside a scroll area that makes chips only for the rows in sight. A search mode hides the
 * navigation bar, shows a search bar over a result table, and sends one search_school request per
 * keystroke. Tapping a result adds the school unless it is already chosen, and ends the search.
 * Whenever the screen goes, the chosen list is handed back through the next-view block. The
 * fixture records each hand-back in handedBack.
 */
#include "LateServer.h"
#include "MissionsScreenTest.h"
#include "SeenWhole.h"

#include "missions/ChooseSchoolViewChotroller.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

namespace {

const QString kSearch = "v3/vkt/api/search_school";

class ChooseSchoolViewChotrollerTest : public MissionsScreenTest {
protected:
    // A chooser pushed above the root, preset with `schools`, whose hand-backs are recorded.
    std::shared_ptr<ChooseSchoolViewChotroller> pushChooser(const QList<SchoolModel>& schools = {})
    {
        auto screen = std::make_shared<ChooseSchoolViewChotroller>();
        // Every hand-back is appended, so a test can check that leaving produced exactly one.
        screen->setNextViewControllerBlock([this](const QList<SchoolModel>& list) { handedBack.append(list); });
        // An empty preset leaves the screen's own empty list in place.
        if (!schools.isEmpty())
            screen->setMainArray(schools);
        screen->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(screen, true);
        drain();
        return screen;
    }

    // The chips and badges shown, in the order drawn.
    QList<Button*> shown(ChooseSchoolViewChotroller& screen, const QString& name)
    {
        QList<Button*> buttons;
        // Hidden buttons are left out, so counts reflect what is drawn, not what exists.
        for (auto* button : screen.mainView()->contentView()->findChildren<Button*>(name))
            if (!button->isHidden())
                buttons.append(button);
        return buttons;
    }
    QStringList chipTitles(ChooseSchoolViewChotroller& screen)
    {
        QStringList titles;
        for (Button* chip : shown(screen, "schoolChip"))
            titles << chip->title();
        return titles;
    }

    QStringList resultRows(ChooseSchoolViewChotroller& screen)
    {
        QStringList rows;
        // Only visible cells are read, so the list is what the table currently shows.
        for (TableViewCell* cell : screen.searchTableView()->visibleCells())
            rows << cell->textLabel()->text();
        return rows;
    }

    void answerSchools(const QStringList& names, int firstId = 1)
    {
        // Ids count up from firstId in the order of names.
        server().answerJson(path(kSearch), ok(schools(names, firstId)));
    }

    // Each entry is one list handed back by the screen, in the order received.
    QList<QList<SchoolModel>> handedBack;
};

QStringList names(const QList<SchoolModel>& schools)
{
    QStringList list;
    for (const SchoolModel& school : schools)
        list << school.sh_school;
    return list;
}

}  // namespace

TEST_F(ChooseSchoolViewChotrollerTest, ChipsFillRowsOfThreeAndADeleteMovesTheLaterOnesBack)
{
    auto screen = pushChooser(schoolModels(7));
    EXPECT_EQ(driver().navigationBarTitle(), "选择学校");
    EXPECT_TRUE(driver().findByText("已选择的学校"));
    EXPECT_EQ(driver().findByName("schoolSearchButton")->geometry(), QRect(13, 70, 349, 35));
    EXPECT_EQ(requestLog().started(path(kSearch)), 0);

    const int w = (375 - 70) / 3;  // 101
    QList<Button*> chips = shown(*screen, "schoolChip");
    QList<Button*> badges = shown(*screen, "schoolChipDelete");
    ASSERT_EQ(chips.size(), 7);
    ASSERT_EQ(badges.size(), 7);
    // Columns step by w + 18 = 119 and rows by 60. Chip 4 is row 1, column 1: x = 10 + 119 = 129 =
    // w + 28, y = 21 + 60 = 81.
    EXPECT_EQ(chips[0]->geometry(), QRect(10, 21, w, 25));
    EXPECT_EQ(chips[4]->geometry(), QRect(w + 28, 81, w, 25));
    EXPECT_EQ(chips[6]->geometry(), QRect(10, 141, w, 25));
    // The 17.5-square badge is centred on the chip's right edge at y 12. For column 2: 238 + 10 +
    // 101 - 8.75 = 340.25.
    EXPECT_EQ(ChooseSchoolViewChotroller::badgeFrame(2, 375), QRectF(2 * (w + 18) + 10 + w - 8.75, 12, 17.5, 17.5));
    EXPECT_EQ(badges[6]->tag(), 6);
    const QSize contentBefore = screen->mainView()->contentSize();
    look(driver(), "chips");

    // Deleting the first chip moves each later school back one slot, so 学校2 takes the first frame.
    ASSERT_TRUE(driver().tap(badges[0]));
    drain();
    EXPECT_EQ(chipTitles(*screen), QStringList({"学校2", "学校3", "学校4", "学校5", "学校6", "学校7"}));
    EXPECT_EQ(shown(*screen, "schoolChip")[0]->geometry(), QRect(10, 21, w, 25));
    // After the delete, six schools still fill the same rows of three, so the content size does
    // not change.
    EXPECT_EQ(screen->mainView()->contentSize(), contentBefore) << "the content size stays";

    // After the earlier delete only indexes 0 to 5 exist, so 6 and -1 are both ignored.
    screen->deleteSchool(6);
    screen->deleteSchool(-1);
    EXPECT_EQ(screen->mainArray().size(), 6) << "a badge past the list does nothing";
}

TEST_F(ChooseSchoolViewChotrollerTest, APresetOfManySchoolsHasChipsForTheRowsInSightAndScrollsToTheLast)
{
    auto screen = pushChooser(schoolModels(31));
    ScrollView* area = screen->mainView();
    // The area ends where the screen does: 667 less the bar (64) and the area's top (147).
    EXPECT_EQ(area->mapTo(&window(), QPoint(0, area->height())).y(), 667);
    // 667 - 64 - 147 = 456.
    ASSERT_EQ(area->height(), 456);
    // 31 schools make 11 rows of 60, a content height of 660.
    EXPECT_EQ(area->contentSize(), QSize(375, 60 + 60 * 10));
    // Rows of chips 60 apart, from badges at 12 to chips' bottoms at 46: rows 0 to 7 in sight.
    QStringList expected;
    for (int i = 1; i <= 24; ++i)
        expected << QString("学校%1").arg(i);
    EXPECT_EQ(chipTitles(*screen), expected);
    EXPECT_EQ(shown(*screen, "schoolChipDelete").size(), 24);

    // Scrolled to the end, rows 3 to 10 are in sight, the last chip and its badge with them.
    area->setContentOffset(QPoint(0, area->contentSize().height() - area->height()));
    drain();
    expected.clear();
    for (int i = 10; i <= 31; ++i)
        expected << QString("学校%1").arg(i);
    EXPECT_EQ(chipTitles(*screen), expected);
    look(driver(), "scrolled to the last chip");
    const QList<Button*> badges = shown(*screen, "schoolChipDelete");
    ASSERT_FALSE(badges.isEmpty());
    Button* last = badges.last();
    // The badge's tag is the index of the last school, 30.
    EXPECT_EQ(last->tag(), 30);
    const QRect lastInWindow(last->mapTo(&window(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(window().rect().contains(lastInWindow)) << "the last badge can be brought into sight";

    // Its badge deletes the last school, and the rows in sight are drawn again.
    ASSERT_TRUE(driver().tap(last));
    drain();
    EXPECT_EQ(screen->mainArray().size(), 30);
    EXPECT_EQ(chipTitles(*screen).last(), "学校30");
}

TEST_F(ChooseSchoolViewChotrollerTest, AMegabyteOfSchoolsMakesOnlyTheChipsInSight)
{
    // As many of the smallest schools as an answer of 1 MiB can carry: "{}" each.
    const int count = 1024 * 1024 / 3;
    QList<SchoolModel> many(count);
    auto screen = pushChooser(many);
    ScrollView* area = screen->mainView();
    // Counts every direct child of the content view, hidden or not, so leftover chips would show
    // here.
    const auto made = [&] {
        return area->contentView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size();
    };
    drain();
    // 8 rows of 3 chips and their badges in sight; those drawn before are gone.
    EXPECT_EQ(shown(*screen, "schoolChip").size(), 24);
    // 48 = 24 chips + 24 badges. Nothing made for other rows is kept.
    EXPECT_EQ(made(), 48);

    // Far down the list, the rows there and only those.
    area->setContentOffset(QPoint(0, 60 * 50000));
    drain();
    const QList<Button*> badges = shown(*screen, "schoolChipDelete");
    ASSERT_EQ(badges.size(), 24);
    EXPECT_EQ(badges.first()->tag(), 3 * 50000);
    EXPECT_EQ(made(), 48);
    ASSERT_TRUE(driver().tap(badges.first()));
    drain();
    EXPECT_EQ(screen->mainArray().size(), count - 1);
}

TEST_F(ChooseSchoolViewChotrollerTest, SearchingSendsARequestPerKeystrokeAndATapAddsTheSchool)
{
    // The answer gives 上海大学 id 9 (ids from 8), matching the preset in both id and name.
    auto screen = pushChooser({{"9", "上海大学"}});
    answerSchools({"复旦大学", "上海大学", "同济大学"}, 8);
    ASSERT_TRUE(driver().tapName("schoolSearchButton"));
    drain();
    // Search mode hides the navigation bar. The bar sits at y 20 and the result table fills from y
    // 61 to the screen's bottom.
    EXPECT_TRUE(nav->isNavigationBarHidden());
    ASSERT_TRUE(screen->searchBar());
    EXPECT_EQ(screen->searchBar()->geometry(), QRect(0, 20, 375, 41));
    EXPECT_EQ(screen->searchBar()->mapTo(&window(), QPoint(0, 0)), QPoint(0, 20));
    EXPECT_EQ(screen->searchTableView()->geometry(), QRect(0, 61, 375, 667 - 61));
    EXPECT_EQ(screen->searchBar()->placeholder(), "请输入学校");
    EXPECT_TRUE(screen->searchBar()->showsCancelButton());
    EXPECT_FALSE(screen->searchBar()->textField()->isEditing()) << "not focused by itself";
    EXPECT_EQ(requestLog().started(path(kSearch)), 0) << "nothing is sent on entry";

    // Four keystrokes send four requests, each with the text typed so far. The sent values are
    // sorted because the requests may arrive in any order.
    ASSERT_TRUE(driver().type(screen->searchBar()->textField(), "fdux"));
    ASSERT_TRUE(waitFor([&] { return requests(kSearch) == 4 && screen->searchArray().size() == 3; }));
    QStringList sent;
    for (const FakeRequest& request : server().requests(path(kSearch))) {
        sent << request.queryValue("school");
        EXPECT_TRUE(request.signatureValid);
        EXPECT_EQ(request.queryValue("token"), "tok-1");
    }
    sent.sort();
    EXPECT_EQ(sent, QStringList({"f", "fd", "fdu", "fdux"}));
    ASSERT_TRUE(waitFor([&] { return resultRows(*screen).size() == 3; }));
    EXPECT_EQ(resultRows(*screen), QStringList({"复旦大学", "上海大学", "同济大学"}));
    look(driver(), "results");

    // A school already chosen adds nothing, and the search mode ends.
    ASSERT_TRUE(driver().tapText("上海大学"));
    drain();
    EXPECT_EQ(driver().toastTexts(), QStringList{"已选择该学校"});
    look(driver(), "already chosen");
    EXPECT_FALSE(screen->isSearching());
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_EQ(names(screen->mainArray()), QStringList{"上海大学"});
    letToastsEnd(1.1);

    // Coming back shows an empty field over the last results; a tap adds the school.
    ASSERT_TRUE(driver().tapName("schoolSearchButton"));
    drain();
    EXPECT_EQ(screen->searchBar()->text(), "");
    EXPECT_EQ(resultRows(*screen), QStringList({"复旦大学", "上海大学", "同济大学"}));
    ASSERT_TRUE(driver().tapText("同济大学"));
    drain();
    EXPECT_TRUE(driver().toastTexts().isEmpty());
    EXPECT_EQ(names(screen->mainArray()), QStringList({"上海大学", "同济大学"}));
    EXPECT_EQ(chipTitles(*screen), QStringList({"上海大学", "同济大学"}));
    EXPECT_FALSE(screen->isSearching());
    EXPECT_FALSE(screen->searchBar()->isVisible());
}

TEST_F(ChooseSchoolViewChotrollerTest, AnOlderAnswerOrFailureNeverReplacesANewerOne)
{
    struct Case {
        const char* name;
        FakeResponse older;
        QString first;
        QString second;
        QStringList newer;
    };
    // In each case the first keystroke's request is held until after the second's answer is shown.
    // It then either answers or drops, and neither may change the results or show a toast.
    const Case cases[] = {
        {"an older answer", FakeResponse::json(ok(schools({"旧的结果"}))), "f", "d", {"复旦大学", "复旦附中"}},
        {"an older failure", FakeResponse::dropped(), "u", "x", {"同济大学"}},
    };
    auto screen = pushChooser();
    screen->beginSearch();
    drain();
    TextField* field = screen->searchBar()->textField();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first keystroke's request waits for its outcome; the second's comes first.
        LateServer late(*environment().defaults, baseUrl());
        ASSERT_TRUE(late.start(kSearch, c.older));
        ASSERT_TRUE(driver().type(field, c.first));
        ASSERT_TRUE(waitFor([&] { return late.waiting() == 1; }));
        late.home();
        answerSchools(c.newer);
        ASSERT_TRUE(driver().type(field, c.second));
        ASSERT_TRUE(waitFor([&] { return resultRows(*screen) == c.newer; }));

        // Waiting for exactly one more handled request makes sure the late outcome was processed
        // before the checks.
        const int handled = requestLog().handled(path(kSearch));
        late.release();
        ASSERT_TRUE(waitFor([&] { return requestLog().handled(path(kSearch)) == handled + 1; }));
        drain();
        EXPECT_EQ(resultRows(*screen), c.newer);
        EXPECT_EQ(names(screen->searchArray()), c.newer);
        EXPECT_TRUE(driver().toastTexts().isEmpty());
    }
}

TEST_F(ChooseSchoolViewChotrollerTest, AFailedSearchSaysSoAndKeepsTheResults)
{
    struct Case {
        const char* name;
        FakeResponse answer;
        QString toast;
    };
    // A refusal toasts 数据出错 and a dropped connection 网络请求超时. In both cases the earlier results
    // stay listed.
    const Case cases[] = {
        {"refused", FakeResponse::json({{"status", "false"}, {"msg", "x"}}), "数据出错"},
        {"connection dropped", FakeResponse::dropped(), "网络请求超时"},
    };
    auto screen = pushChooser();
    screen->beginSearch();
    answerSchools({"复旦大学"});
    ASSERT_TRUE(driver().type(screen->searchBar()->textField(), "f"));
    ASSERT_TRUE(waitFor([&] { return resultRows(*screen) == QStringList{"复旦大学"}; }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().answer(path(kSearch), c.answer);
        ASSERT_TRUE(driver().type(screen->searchBar()->textField(), "d"));
        ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{c.toast}; }));
        look(driver(), QString::fromUtf8(c.name));
        EXPECT_EQ(resultRows(*screen), QStringList{"复旦大学"});
        // The toast is still shown at 1.9 seconds and ends within the next 0.2.
        scheduler().advance(1.9);
        drain();
        EXPECT_EQ(driver().toastTexts(), QStringList{c.toast}) << "two seconds";
        letToastsEnd(0.2);
    }
}

TEST_F(ChooseSchoolViewChotrollerTest, TheListIsHandedBackWheneverTheScreenGoes)
{
    const QList<SchoolModel> start = schoolModels(2);
    struct Case {
        const char* name;
        std::function<void(ChooseSchoolViewChotroller&)> leave;
    };
    // Three ways to leave: the back button, 保存, and an edge swipe while in search mode. Each must
    // hand the list back once and show the navigation bar again.
    const Case cases[] = {
        {"back", [&](ChooseSchoolViewChotroller&) { ASSERT_TRUE(driver().tap(nav->navigationBar()->leftButton())); }},
        {"保存", [&](ChooseSchoolViewChotroller&) { ASSERT_TRUE(driver().tapText("保存")); }},
        {"edge swipe from search mode",
         [&](ChooseSchoolViewChotroller& screen) {
             screen.beginSearch();
             drain();
             ASSERT_TRUE(nav->isNavigationBarHidden());
             driver().swipeFromLeftEdge();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        handedBack.clear();
        auto screen = pushChooser(start);
        // Deleting before leaving shows that the hand-back carries the edited list, leaving only
        // 学校2.
        screen->deleteSchool(0);
        c.leave(*screen);
        drain();
        ASSERT_EQ(driver().topViewController(), root);
        ASSERT_EQ(handedBack.size(), 1);
        EXPECT_EQ(names(handedBack[0]), QStringList{"学校2"});
        EXPECT_FALSE(nav->isNavigationBarHidden()) << "the bar shows again";
    }
}
