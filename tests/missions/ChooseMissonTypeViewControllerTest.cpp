/*
 * Tests the mission type chooser. The fixture pushes it with a mission kind and scripts
 * get_mission_type to return types with ids from 100 and texts 类型1, 类型2 and so on. Buttons sit
 * five to a row, 45 apart from y 15, with 10-point gaps. Only rows that start on the 667-point
 * screen get buttons, even when the answer lists hundreds of thousands of types. Tapping a type
 * selects it and pushes SendMissionViewController with the type's id, text and the kind. 确定 with
 * nothing chosen only shows a toast, and failed loads leave no buttons.
 */
#include "MissionsScreenTest.h"
#include "SeenWhole.h"

#include "missions/ChooseMissonTypeViewController.h"
#include "platform/ui/Button.h"

namespace {

const QString kTypes = "v3/vkt/api/get_mission_type";

class ChooseMissonTypeViewControllerTest : public MissionsScreenTest {
protected:
    // The kind given here is handed on to the compose screen as missionType.
    std::shared_ptr<ChooseMissonTypeViewController> pushTypes(int kind)
    {
        auto screen = std::make_shared<ChooseMissonTypeViewController>();
        screen->setMissionTpye(kind);
        screen->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(screen, true);
        drain();
        return screen;
    }

    // Ids start at 100, so the button at index i stands for id 100 + i.
    void answerTypes(int count)
    {
        QJsonArray list;
        for (int i = 0; i < count; ++i)
            list.append(QJsonObject{{"id", 100 + i}, {"text", QString("类型%1").arg(i + 1)}});
        server().answerJson(path(kTypes), ok(list));
    }
};

}  // namespace

TEST_F(ChooseMissonTypeViewControllerTest, SixteenTypesMakeAFourthRowBelowTheBand)
{
    answerTypes(16);
    auto screen = pushTypes(2);
    EXPECT_EQ(driver().navigationBarTitle(), "选择任务类型");
    ASSERT_TRUE(waitFor([&] { return screen->typeButtons().size() == 16; }));
    const FakeRequest request = *server().lastRequest(path(kTypes));
    // The request is signed and carries the fixture's token tok-1.
    EXPECT_TRUE(request.signatureValid);
    EXPECT_EQ(request.queryValue("token"), "tok-1");

    EXPECT_EQ(screen->mainView()->geometry(), QRect(0, 0, 375, 150));
    const QList<Button*> buttons = screen->typeButtons();
    const int w = 63;  // the integer part of (375 - 60) x 0.2
    EXPECT_EQ(buttons[0]->geometry(), QRect(10, 15, w, 25));
    // The fifth button sits at x = 4 × 73 + 10 = 302.
    EXPECT_EQ(buttons[4]->geometry(), QRect(4 * (w + 10) + 10, 15, w, 25));
    // Index 6 is second in the second row: x = 63 + 20 = 83, y = 15 + 45 = 60.
    EXPECT_EQ(buttons[6]->geometry(), QRect(w + 20, 60, w, 25));
    // Index 15 opens the fourth row at y = 15 + 3 × 45 = 150, the band's height, so it starts
    // below the white band.
    EXPECT_EQ(buttons[15]->geometry(), QRect(10, 150, w, 25));
    EXPECT_GE(buttons[15]->geometry().top(), screen->mainView()->geometry().bottom()) << "below the white band";
    EXPECT_EQ(buttons[15]->title(), "类型16");
    // A button's tag equals its index in the type list.
    EXPECT_EQ(buttons[3]->tag(), 3);
    EXPECT_EQ(buttons[0]->currentTitleColor(), QColor("#222227"));
    for (Button* button : buttons)
        EXPECT_TRUE(button->isVisible() && !button->isSelected());
    look(driver(), "loaded");
    EXPECT_EQ(requests(kTypes), 1);
}

TEST_F(ChooseMissonTypeViewControllerTest, AMegabyteOfTypesMakesOnlyTheButtonsTheScreenCanShow)
{
    // As many of the smallest types as an answer can carry: "{}" each, just under 1 MiB.
    const QByteArray head = R"({"status":"true","msg":"","is_login":1,"data":[)";
    // Every element after the first takes three bytes (",{}"). The 8 spare bytes leave room for
    // the closing "]}" under 1 MiB.
    const int count = (1024 * 1024 - head.size() - 8) / 3;
    QByteArray body = head;
    body.reserve(1024 * 1024);
    for (int i = 0; i < count; ++i)
        body += i ? ",{}" : "{}";
    body += "]}";
    ASSERT_LT(body.size(), 1024 * 1024);
    server().answer(path(kTypes), FakeResponse::raw(body, "application/json"));

    auto screen = pushTypes(1);
    // mainArray keeps every parsed type, even though only visible buttons are made.
    ASSERT_TRUE(waitFor([&] { return screen->mainArray().size() == count; }, 20000));
    drain();
    // Rows 45 apart from y 15: 15 rows begin within the 667 points of the screen, 5 to a row.
    const QList<Button*> buttons = screen->typeButtons();
    // Rows start at 15 + 45k. Row 14 starts at 645 and row 15 would start at 690, past 667, so 15
    // rows × 5 = 75 buttons.
    EXPECT_EQ(buttons.size(), 75);
    EXPECT_EQ(screen->view()->findChildren<Button*>("missionTypeButton").size(), 75);
    EXPECT_LT(screen->view()->findChildren<QWidget*>().size(), 200) << "widgets made for the whole screen";
    // The last button, index 74, is column 4 of row 14: (302, 645).
    EXPECT_EQ(buttons.last()->geometry(), QRect(4 * 73 + 10, 14 * 45 + 15, 63, 25));
    EXPECT_EQ(buttons.last()->tag(), 74);
}

TEST_F(ChooseMissonTypeViewControllerTest, ConfirmingWithNothingChosenOnlySaysSo)
{
    answerTypes(3);
    auto screen = pushTypes(1);
    ASSERT_TRUE(waitFor([&] { return screen->typeButtons().size() == 3; }));
    ASSERT_TRUE(driver().tapText("确定"));
    EXPECT_EQ(driver().toastTexts(), QStringList{"请选择一个任务类型"});
    look(driver(), "nothing chosen");
    EXPECT_EQ(driver().topViewController(), screen);
    // At 1.9 seconds the toast is still shown. The remaining 0.2 seconds in letToastsEnd let it
    // go.
    scheduler().advance(1.9);
    drain();
    EXPECT_EQ(driver().toastTexts(), QStringList{"请选择一个任务类型"});
    letToastsEnd(0.2);
}

TEST_F(ChooseMissonTypeViewControllerTest, ATapChoosesTheTypeAndOpensTheComposeScreen)
{
    answerTypes(6);
    auto screen = pushTypes(3);
    ASSERT_TRUE(waitFor([&] { return screen->typeButtons().size() == 6; }));

    // 类型2 is index 1, so id 101. Kind 3 gives the compose title 发布多人任务.
    ASSERT_TRUE(driver().tapText("类型2"));
    drain();
    auto compose = std::dynamic_pointer_cast<SendMissionViewController>(driver().topViewController());
    ASSERT_TRUE(compose);
    EXPECT_EQ(compose->missionTypeID(), "101");
    EXPECT_EQ(compose->missionTypeText(), "类型2");
    EXPECT_EQ(compose->missionType(), 3);
    EXPECT_EQ(driver().navigationBarTitle(), "发布多人任务");
    look(driver(), "compose for the type");

    nav->popViewController(false);
    drain();
    Button* second = screen->typeButtons()[1];
    // The selection survives the return trip and shows purple text on a light purple background.
    EXPECT_TRUE(second->isSelected()) << "still chosen on return";
    EXPECT_EQ(second->currentTitleColor(), QColor("#a16dda"));
    EXPECT_EQ(second->currentBackgroundImage().toImage().pixelColor(0, 0), QColor("#e3d3f4"));
    EXPECT_EQ(screen->numberSelected(), 1);

    // With a type chosen, 确定 reopens the compose screen for that same type.
    ASSERT_TRUE(driver().tapText("确定"));
    drain();
    compose = std::dynamic_pointer_cast<SendMissionViewController>(driver().topViewController());
    ASSERT_TRUE(compose);
    EXPECT_EQ(compose->missionTypeText(), "类型2");
    nav->popViewController(false);
    drain();

    // Tapping another type moves the selection: the earlier button is no longer selected, and
    // compose gets id 104.
    ASSERT_TRUE(driver().tapText("类型5"));
    drain();
    compose = std::dynamic_pointer_cast<SendMissionViewController>(driver().topViewController());
    ASSERT_TRUE(compose);
    EXPECT_EQ(compose->missionTypeID(), "104");
    EXPECT_FALSE(second->isSelected());
    EXPECT_TRUE(screen->typeButtons()[4]->isSelected());
}

TEST_F(ChooseMissonTypeViewControllerTest, WithoutAListOfTypesThereAreNoButtons)
{
    struct Case {
        const char* name;
        FakeResponse answer;
        QString toast;
    };
    // A refusal, an object in place of a list, or no data all toast 数据出错. A dropped connection
    // toasts 网络请求超时.
    const Case cases[] = {
        {"refused", FakeResponse::json({{"status", "false"}, {"msg", "x"}}), "数据出错"},
        {"data an object", FakeResponse::json(ok(QJsonObject{{"id", 1}, {"text", "跑腿"}})), "数据出错"},
        {"data missing", FakeResponse::json({{"status", "true"}}), "数据出错"},
        {"connection dropped", FakeResponse::dropped(), "网络请求超时"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().answer(path(kTypes), c.answer);
        auto screen = pushTypes(1);
        ASSERT_TRUE(waitFor([&] { return driver().toastTexts() == QStringList{c.toast}; }));
        look(driver(), QString::fromUtf8(c.name));
        EXPECT_TRUE(screen->typeButtons().isEmpty());
        letToastsEnd();
        // With no buttons, 确定 still only asks for a type.
        ASSERT_TRUE(driver().tapText("确定"));
        EXPECT_EQ(driver().toastTexts(), QStringList{"请选择一个任务类型"});
        letToastsEnd();
        // Each case returns to the root so the next push starts fresh.
        nav->popToRootViewController(false);
        drain();
    }
}
