/*
 * Tests the shared base screen from the outside: its page background and white bar, the back item
 * it gives to pushed screens only, popping by that item or by the edge swipe, dropping keyboard
 * focus on a background tap, and how a phone-sized window looks with a toast over a pushed screen.
 * TitledScreen only adds a title, so a stack can be read back by its titles. showStack puts a
 * fresh root of that kind into a navigation controller shown as the window's root. Tests that push
 * more screens reach them through the controller it returns.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Colors.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toast.h"
#include "shell/BaseviewController.h"
#include "support/UiTest.h"

#include <QLineEdit>
#include <QTextEdit>

namespace {

class TitledScreen : public BaseviewController {
public:
    // The title is set in the constructor so it is already there when the screen is pushed and
    // shown in the bar.
    explicit TitledScreen(const QString& title) { setTitle(title); }
};

class BaseviewControllerTest : public UiTest {
protected:
    std::shared_ptr<NavigationController> showStack(const QString& rootTitle = "首页")
    {
        // The root is kept in the fixture so tests can inspect its view and navigation item
        // directly.
        root = std::make_shared<TitledScreen>(rootTitle);
        auto nav = std::make_shared<NavigationController>(root);
        window().setRootViewController(nav);
        return nav;
    }
    std::shared_ptr<TitledScreen> root;
};

TEST_F(BaseviewControllerTest, SetsThePageBackgroundAndAWhiteBar)
{
    auto nav = showStack();
    EXPECT_EQ(root->view()->palette().color(QPalette::Window), Colors::pageBackground);
    EXPECT_TRUE(root->view()->autoFillBackground());
    EXPECT_EQ(nav->navigationBar()->barTintColor(), QColor(Qt::white));
    EXPECT_TRUE(nav->interactivePopGesture().isEnabled());
    // Point (10, 300) lies well below the bar, so the grabbed pixel is the page's own fill.
    EXPECT_EQ(root->view()->grab().toImage().pixelColor(10, 300), Colors::pageBackground);
}

TEST_F(BaseviewControllerTest, OnlyAPushedScreenGetsTheBackItem)
{
    auto nav = showStack();
    EXPECT_EQ(root->navigationItem().leftItem(), nullptr);
    // "navigationLeftItem" is the object name the bar's left button carries, and a null lookup
    // means no such button was built.
    EXPECT_EQ(driver().findByName("navigationLeftItem"), nullptr);

    auto second = std::make_shared<TitledScreen>("详情");
    nav->pushViewController(second, true);
    ASSERT_NE(second->navigationItem().leftItem(), nullptr);
    EXPECT_EQ(second->navigationItem().leftItem()->imageName(), "back.png");
    auto* back = dynamic_cast<Button*>(driver().findByName("navigationLeftItem"));
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->currentImage().isNull());

    auto third = std::make_shared<TitledScreen>("更多");
    nav->pushViewController(third, true);
    EXPECT_NE(third->navigationItem().leftItem(), nullptr);

    // A root set together with others stays without one.
    auto newRoot = std::make_shared<TitledScreen>("新首页");
    auto top = std::make_shared<TitledScreen>("新详情");
    // Both screens are set in one call, so the top screen's back item does not come from a push.
    nav->setViewControllers({newRoot, top});
    EXPECT_NE(top->navigationItem().leftItem(), nullptr);
    nav->popViewController(false);
    // After the pop newRoot is alone on the stack and still has no left item.
    EXPECT_EQ(newRoot->navigationItem().leftItem(), nullptr);
}

TEST_F(BaseviewControllerTest, TappingBackPopsAndReleasesTheScreen)
{
    auto nav = showStack();
    // A weak_ptr lets the test see whether the popped screen was freed without keeping it alive
    // itself.
    std::weak_ptr<ViewController> weakSecond;
    {
        auto second = std::make_shared<TitledScreen>("详情");
        weakSecond = second;
        nav->pushViewController(second, true);
    }
    EXPECT_EQ(driver().navigationTitles(), (QStringList{"首页", "详情"}));
    ASSERT_TRUE(driver().tapName("navigationLeftItem"));
    EXPECT_EQ(driver().navigationTitles(), QStringList{"首页"});
    EXPECT_EQ(driver().navigationBarTitle(), "首页");
    EXPECT_TRUE(weakSecond.expired());
    drain();
}

TEST_F(BaseviewControllerTest, TheEdgeSwipeStillPopsBesideTheCustomBackItem)
{
    auto nav = showStack();
    nav->pushViewController(std::make_shared<TitledScreen>("详情"), true);
    // The swipe still pops even though the back item is a custom one. The first test checks that
    // the pop gesture stays enabled.
    driver().swipeFromLeftEdge();
    EXPECT_EQ(driver().navigationTitles(), QStringList{"首页"});
}

TEST_F(BaseviewControllerTest, ATapOnTheBackgroundHidesTheKeyboard)
{
    showStack();
    auto* field = new QLineEdit(root->view());
    field->setGeometry(20, 100, 300, 40);
    field->show();
    auto* notes = new QTextEdit(root->view());
    notes->setGeometry(20, 160, 300, 80);
    notes->show();

    ASSERT_TRUE(driver().type(field, "13800000000"));
    EXPECT_TRUE(field->hasFocus());
    // (180, 400) is on the root's view below both editors (the field ends at y 140 and the notes
    // at 240), so the tap lands on the background.
    driver().tapAt(QPoint(180, 400));
    EXPECT_FALSE(field->hasFocus());

    ASSERT_TRUE(driver().type(notes, "备注"));
    EXPECT_TRUE(notes->hasFocus());
    driver().tapAt(QPoint(180, 400));
    EXPECT_FALSE(notes->hasFocus());
    // Losing focus leaves the typed text in place.
    EXPECT_EQ(notes->toPlainText(), "备注");
}

TEST_F(BaseviewControllerTest, LooksLikeAPhoneScreenWithAPushedScreenAndAToast)
{
    auto nav = showStack();
    nav->pushViewController(std::make_shared<TitledScreen>("任务详情"), true);
    Toast::showText(nav->topViewController()->view(), "提交成功", 1.5);

    const QImage shot = window().grab().toImage();
    // 375 by 667 is the size of the whole window grab in points.
    EXPECT_EQ(shot.size(), QSize(375, 667));
    EXPECT_GE(shot.pixelColor(5, 40).lightness(), 253);               // the white bar
    EXPECT_GT(shot.pixelColor(5, 40).lightness(), Colors::pageBackground.lightness());
    EXPECT_EQ(shot.pixelColor(5, 300), Colors::pageBackground);       // the page
    // (187, 333) is about the centre of the 375 by 667 window, where the toast box is expected.
    EXPECT_LT(shot.pixelColor(187, 333).lightness(), 80);             // the dark toast box
    driver().shot("toast");
    EXPECT_EQ(driver().cutTexts(), QStringList{});
}

}  // namespace
