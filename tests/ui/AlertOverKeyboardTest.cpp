#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toast.h"
#include "platform/ui/ViewController.h"
#include "support/SceneTexts.h"
#include "support/UiTest.h"

#include <QApplication>

#include <functional>
#include <memory>

namespace {

// A screen with a text being written and a button that opens an action sheet, as a compose
// screen's "添加照片" or a detail screen's "…" does, while overlays stand over the window.
class AlertOverKeyboardTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        makeScreen();
    }

    void makeScreen()
    {
        screen = std::make_shared<ViewController>();
        window().setRootViewController(screen);
        input = new TextView(screen->view());
        input->setGeometry(20, 380, 335, 60);
        input->show();
        auto* more = new Button(Button::Kind::System, screen->view());
        more->setObjectName("more");
        more->setTitle("更多");
        more->setGeometry(300, 20, 60, 44);
        more->setAction([this] { openSheet(); });
        more->show();
    }

    void openSheet()
    {
        auto sheet = AlertController::create({}, {}, AlertController::Style::ActionSheet);
        sheet->addAction("取消", AlertAction::Style::Cancel);
        sheet->addAction("拍照", AlertAction::Style::Default, [this] {
            if (onAction)
                onAction();
        });
        sheet->addAction("图库", AlertAction::Style::Default);
        screen->presentViewController(sheet, true);
    }

    // Writes the text and leaves the input being edited, the keyboard up.
    void write(const QString& text)
    {
        ASSERT_TRUE(driver().type(input, text));
        ASSERT_TRUE(window().keyboard()->isVisible());
        ASSERT_EQ(window().keyboard()->client(), input);
    }

    std::shared_ptr<ViewController> screen;
    TextView* input = nullptr;
    std::function<void()> onAction;
};

TEST_F(AlertOverKeyboardTest, ASheetOpenedWhileWritingShowsOverEverythingAndTheTextWaitsUnchanged)
{
    write("abc d");
    Toast::showText(&window(), "提示", 5.0);

    ASSERT_TRUE(driver().tapName("more"));
    ASSERT_TRUE(driver().alert());
    EXPECT_FALSE(window().keyboard()->isVisible()) << "the keyboard goes down while the sheet shows";
    EXPECT_FALSE(input->isEditing());
    EXPECT_EQ(input->text(), "abc d");

    const QJsonArray scene = driver().scene();
    EXPECT_EQ(sceneTextsNamed(scene, "alertAction"), (QStringList{"拍照", "图库", "取消"}));
    EXPECT_EQ(sceneTextsNamed(scene, "alertAction", true), QStringList{});
    EXPECT_GT(scenePaintIndex(scene, "actionSheet"), scenePaintIndex(scene, "toast"))
        << "the sheet is painted over the overlays";
    driver().shot("sheet");

    // The sheet's own buttons take the taps; the way out leaves the text as it was and the
    // writing goes on where it stopped.
    ASSERT_TRUE(driver().tapAlertAction("取消"));
    EXPECT_FALSE(driver().alert());
    EXPECT_EQ(input->text(), "abc d");
    EXPECT_TRUE(input->isEditing());
    EXPECT_TRUE(window().keyboard()->isVisible());
    EXPECT_EQ(window().keyboard()->client(), input);

    // An overlay that comes while the sheet shows stands under it.
    ASSERT_TRUE(driver().tapName("more"));
    Toast::showText(&window(), "又一条", 1.0);
    EXPECT_GT(scenePaintIndex(driver().scene(), "actionSheet"), scenePaintIndex(driver().scene(), "toast"));
    ASSERT_TRUE(driver().tapAlertAction("图库"));
    EXPECT_EQ(input->text(), "abc d");
    EXPECT_TRUE(input->isEditing());
}

TEST_F(AlertOverKeyboardTest, ASheetThatComesWhileTheWindowIsInactiveEndsTheEditingAllTheSame)
{
    write("abc");
    // The person is in another window when a request's answer presents the sheet.
    QWidget elsewhere;
    elsewhere.setGeometry(400, 0, 200, 100);
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    driver().settle();
    ASSERT_FALSE(window().isActiveWindow());
    openSheet();
    EXPECT_FALSE(input->isEditing());
    EXPECT_FALSE(window().keyboard()->isShown());

    // Back in the window: the sheet over the screen, the keyboard down, the keys kept from the
    // input behind.
    QApplication::setActiveWindow(&window());
    driver().settle();
    ASSERT_TRUE(window().isActiveWindow());
    ASSERT_TRUE(driver().alert());
    EXPECT_FALSE(input->isEditing());
    EXPECT_FALSE(window().keyboard()->isShown());
    driver().pressKeys("xy");
    EXPECT_EQ(input->text(), "abc");

    // The way out gives the writing back, as for a sheet opened in the window.
    ASSERT_TRUE(driver().tapAlertAction("取消"));
    EXPECT_TRUE(input->isEditing());
    EXPECT_EQ(window().keyboard()->client(), input);
    driver().pressKeys("d");
    EXPECT_EQ(input->text(), "abcd");
}

TEST_F(AlertOverKeyboardTest, TheWritingComesBackOnlyWhereTheInputStillShowsAndIsFree)
{
    struct Case {
        const char* name;
        std::function<void(ViewController&)> action;  // what the sheet's "拍照" does on the screen
        bool writingBack;
    };
    const Case cases[] = {
        {"nothing more", [](ViewController&) {}, true},
        {"the next alert, and back once it goes",
         [](ViewController& screen) {
             auto alert = AlertController::create("需要相机权限", "请在[设置]→[隐私]→[相机]开启权限");
             alert->addAction("取消", AlertAction::Style::Cancel);
             screen.presentViewController(alert, true);
         },
         true},
        {"another screen in its place",
         [](ViewController& screen) { screen.view()->hide(); }, false},
        {"another input taken up",
         [](ViewController& screen) {
             auto* other = new TextView(screen.view());
             other->setObjectName("other");
             other->setGeometry(20, 300, 335, 40);
             other->show();
             other->becomeFirstResponder();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeScreen();
        write("写到一半");
        onAction = [this, &c] { c.action(*screen); };
        ASSERT_TRUE(driver().tapName("more"));
        ASSERT_TRUE(driver().tapAlertAction("拍照"));
        if (auto next = driver().alert()) {
            EXPECT_FALSE(window().keyboard()->isVisible()) << "not while the next alert shows";
            ASSERT_TRUE(driver().tapAlertAction("取消"));
        }
        EXPECT_EQ(input->text(), "写到一半");
        EXPECT_EQ(input->isEditing(), c.writingBack);
        EXPECT_EQ(window().keyboard()->client() == input, c.writingBack);
        onAction = {};
    }
}

}  // namespace
