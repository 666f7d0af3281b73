/*
 * Tests AlertController through the screen driver: what an alert and an action sheet show, the
 * order of their actions, their title colours, and how a tap dismisses the alert, runs its handler
 * at most once and lets the controller go. The fixture puts a plain ViewController at the window's
 * root, and each test presents over it.
 */
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "support/UiTest.h"

namespace {

class AlertControllerTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        screen = std::make_shared<ViewController>();
        window().setRootViewController(screen);
    }
    std::shared_ptr<ViewController> screen;
};

TEST_F(AlertControllerTest, TappingAnActionDismissesThenRunsItsHandlerOnce)
{
    QStringList events;
    auto alert = AlertController::create("提示", "确定退出登录吗？");
    alert->addAction("取消", AlertAction::Style::Cancel, [&] { events << "cancel"; });
    alert->addAction("确定", AlertAction::Style::Default, [&] {
        // The alert is gone by the time the handler runs.
        events << (driver().alert() ? "ok with alert" : "ok");
    });
    // The test drops its own reference next, so only the presentation holds the alert; weakAlert
    // expiring after the tap shows that dismissal released it.
    std::weak_ptr<AlertController> weakAlert = alert;
    screen->presentViewController(alert, true);
    alert.reset();

    const auto shown = driver().alert();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->actionSheet);
    EXPECT_EQ(shown->title, "提示");
    EXPECT_EQ(shown->message, "确定退出登录吗？");
    EXPECT_EQ(shown->actions, (QStringList{"取消", "确定"}));  // two side by side: cancel on the left
    // The screen under the alert stays shown.
    EXPECT_TRUE(screen->view()->isVisible());
    EXPECT_EQ(driver().cutTexts(), QStringList{});

    // Found before the tap so the same button can be tapped again once it is dismissed.
    QWidget* ok = driver().findByText("确定");
    ASSERT_TRUE(driver().tapAlertAction("确定"));
    // "ok" rather than "ok with alert" shows the alert was gone before the handler ran.
    EXPECT_EQ(events, QStringList{"ok"});
    EXPECT_FALSE(driver().alert());
    EXPECT_TRUE(weakAlert.expired());
    EXPECT_EQ(screen->presentedViewController(), nullptr);

    // The button is on its way out; a second tap reaches nothing.
    EXPECT_FALSE(driver().tap(ok));
    // drain runs deferred work, so a late second run of the handler would show up in events.
    drain();
    EXPECT_EQ(events, QStringList{"ok"});
}

TEST_F(AlertControllerTest, AnAlertBlocksTouchesToTheScreenBelow)
{
    int taps = 0;
    // A button on the screen under the alert, where a tap would otherwise reach it.
    auto* button = new Button(Button::Kind::System, screen->view());
    button->setTitle("下一步");
    button->setGeometry(0, 600, 375, 44);
    button->setAction([&] { ++taps; });
    button->show();

    auto alert = AlertController::create("提示", {});
    alert->addAction("好", AlertAction::Style::Default);
    screen->presentViewController(alert, false);
    EXPECT_FALSE(driver().tap(button));
    EXPECT_EQ(taps, 0);

    ASSERT_TRUE(driver().tapAlertAction("好"));  // an action without a handler just dismisses
    EXPECT_TRUE(driver().tap(button));
    EXPECT_EQ(taps, 1);
}

TEST_F(AlertControllerTest, StackedAlertActionsPutCancelLast)
{
    int deletes = 0;
    auto alert = AlertController::create("选择", "");
    alert->addAction("取消", AlertAction::Style::Cancel);
    alert->addAction("删除", AlertAction::Style::Destructive, [&] { ++deletes; });
    alert->addAction("保留", AlertAction::Style::Default);
    screen->presentViewController(alert, false);
    // Cancel was added first but shows last; the others keep the order they were added in.
    EXPECT_EQ(driver().alert()->actions, (QStringList{"删除", "保留", "取消"}));
    EXPECT_EQ(driver().alert()->message, "");
    // A destructive action given no colour takes #ff3b30.
    EXPECT_EQ(dynamic_cast<Button*>(driver().findByText("删除"))->currentTitleColor(), QColor("#ff3b30"));

    // However often it is asked, an alert acts once.
    alert->tapAction(1);
    // The first call acts and dismisses; the calls after it do nothing, so deletes stays at 1.
    alert->tapAction(1);
    alert->tapAction(0);
    EXPECT_EQ(deletes, 1);
    EXPECT_FALSE(driver().alert());
}

TEST_F(AlertControllerTest, ActionSheetRisesFromTheBottomWithCancelLastAndApart)
{
    QStringList chosen;
    auto sheet = AlertController::create({}, {}, AlertController::Style::ActionSheet);
    sheet->addAction("取消", AlertAction::Style::Cancel, [&] { chosen << "取消"; });
    sheet->addAction("拍照", AlertAction::Style::Default, [&] { chosen << "拍照"; });
    sheet->addAction("从相册选择", AlertAction::Style::Default, [&] { chosen << "从相册选择"; });
    screen->presentViewController(sheet, true);

    const auto shown = driver().alert();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->actionSheet);
    EXPECT_EQ(shown->actions, (QStringList{"拍照", "从相册选择", "取消"}));
    EXPECT_EQ(driver().cutTexts(), QStringList{});

    QWidget* cancel = driver().findByText("取消");
    QWidget* album = driver().findByText("从相册选择");
    // Both rectangles are mapped into window coordinates so their positions can be compared.
    const QRect cancelRect(cancel->mapTo(&window(), QPoint(0, 0)), cancel->size());
    const QRect albumRect(album->mapTo(&window(), QPoint(0, 0)), album->size());
    // QRect::bottom() is top plus height minus one, so a button ending 10 pixels above y 667 has
    // bottom 656.
    EXPECT_EQ(cancelRect.bottom(), 667 - 10 - 1);
    EXPECT_GT(cancelRect.top(), albumRect.bottom() + 1);  // a gap between the group and cancel

    ASSERT_TRUE(driver().tapAlertAction("从相册选择"));
    EXPECT_EQ(chosen, QStringList{"从相册选择"});
    EXPECT_FALSE(driver().alert());
}

TEST_F(AlertControllerTest, AnActionTakesATitleColourOfItsOwn)
{
    struct Case {
        AlertController::Style style;
        AlertAction::Style actionStyle;
        std::optional<QColor> given;
        QColor shown;
    };
    const QColor darkGrey("#222227");
    const Case cases[] = {
        {AlertController::Style::ActionSheet, AlertAction::Style::Cancel, darkGrey, darkGrey},
        {AlertController::Style::ActionSheet, AlertAction::Style::Default, darkGrey, darkGrey},
        {AlertController::Style::Alert, AlertAction::Style::Cancel, darkGrey, darkGrey},
        {AlertController::Style::Alert, AlertAction::Style::Destructive, QColor("#a16dda"), QColor("#a16dda")},
        // Without one, the platform's colours.
        {AlertController::Style::ActionSheet, AlertAction::Style::Cancel, std::nullopt, QColor("#007aff")},
        {AlertController::Style::Alert, AlertAction::Style::Destructive, std::nullopt, QColor("#ff3b30")},
    };
    for (const auto& c : cases) {
        // Labels a failure with the expected colour, telling the cases apart.
        SCOPED_TRACE(c.shown.name().toStdString());
        int taps = 0;
        auto alert = AlertController::create({}, {}, c.style);
        alert->addAction("保存图片", AlertAction::Style::Default);
        alert->addAction("关闭", c.actionStyle, [&] { ++taps; }, c.given);
        screen->presentViewController(alert, false);
        auto* button = dynamic_cast<Button*>(driver().findByText("关闭"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->currentTitleColor(), c.shown);
        // An action given no colour keeps #007aff in either style.
        EXPECT_EQ(dynamic_cast<Button*>(driver().findByText("保存图片"))->currentTitleColor(), QColor("#007aff"));
        // The colour changes nothing else: the action still acts.
        ASSERT_TRUE(driver().tapAlertAction("关闭"));
        EXPECT_EQ(taps, 1);
    }
}

TEST_F(AlertControllerTest, AHandlerCanPresentTheNextAlert)
{
    auto first = AlertController::create("第一个", {});
    // The handler runs after dismissal, so screen can present again from inside it.
    first->addAction("继续", AlertAction::Style::Default, [this] {
        auto second = AlertController::create("第二个", {});
        second->addAction("好", AlertAction::Style::Default);
        screen->presentViewController(second, true);
    });
    screen->presentViewController(first, true);
    ASSERT_TRUE(driver().tapAlertAction("继续"));
    ASSERT_TRUE(driver().alert());
    EXPECT_EQ(driver().alert()->title, "第二个");
}

}  // namespace
