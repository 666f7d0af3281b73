/*
 * Tests how a navigation bar draws and hosts bar button items. The fixture shows a titled screen
 * inside a navigation controller as the window's root and keeps that controller's bar. Each test
 * sets items on the screen's navigation item and then checks the buttons the bar builds for them.
 * The tests cover hiding the bar's bottom hairline, a text item's own tint and font against the
 * bar's defaults, and a custom view that moves into the bar and back out as its item is set,
 * replaced and released.
 */
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "support/UiTest.h"

#include <QPointer>

namespace {

class BarButtonItemTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        screen = std::make_shared<ViewController>();
        screen->setTitle("登录");
        nav = std::make_shared<NavigationController>(screen);
        window().setRootViewController(nav);
        // The bar is taken from the controller that wraps the screen, so every test reads and sets
        // the bar that shows this screen's items.
        bar = nav->navigationBar();
    }

    std::shared_ptr<ViewController> screen;
    std::shared_ptr<NavigationController> nav;
    NavigationBar* bar = nullptr;
};

TEST_F(BarButtonItemTest, TheHairlineUnderTheBarCanBeHidden)
{
    // The pixel is read on the bar's last row, where the hairline lies, and each call grabs the
    // bar again so it sees the state after setShadowHidden.
    const auto bottomLine = [&] { return bar->grab().toImage().pixelColor(10, NavigationBar::kHeight - 1); };
    EXPECT_EQ(bottomLine().rgb(), Colors::barHairline.rgb());
    bar->setShadowHidden(true);
    EXPECT_TRUE(bar->isShadowHidden());
    EXPECT_NE(bottomLine().rgb(), Colors::barHairline.rgb());
    // With the shadow hidden, the last row matches a row four points higher, so the bottom shows
    // plain bar background.
    EXPECT_EQ(bottomLine().rgb(), bar->grab().toImage().pixelColor(10, NavigationBar::kHeight - 5).rgb());
}

TEST_F(BarButtonItemTest, ATextItemTakesItsOwnTintAndFontAlsoAfterItShows)
{
    int taps = 0;
    auto item = BarButtonItem::withTitle("注册", BarButtonItem::Style::Plain, [&] { ++taps; });
    item->setTintColor(QColor("#50505a"));
    item->setFont(boldSystemFont(14));
    screen->navigationItem().setRightItem(item);

    Button* button = bar->rightButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->currentTitleColor(), QColor("#50505a"));
    EXPECT_TRUE(button->titleFont().bold());
    EXPECT_EQ(button->titleFont().pixelSize(), 14);
    ASSERT_TRUE(driver().tapText("注册"));
    EXPECT_EQ(taps, 1);

    item->setTintColor(Colors::accent);
    // The test settles before reading the tint again, after changing it on an item that is already
    // shown.
    driver().settle();
    EXPECT_EQ(bar->rightButton()->currentTitleColor(), Colors::accent);

    // An item without a tint or font of its own takes the bar's.
    screen->navigationItem().setLeftItem(BarButtonItem::withTitle("取消", BarButtonItem::Style::Plain, {}));
    EXPECT_EQ(bar->leftButton()->currentTitleColor(), bar->tintColor());
    // 17 is the title size expected when the item sets no font of its own.
    EXPECT_EQ(bar->leftButton()->titleFont().pixelSize(), 17);
}

TEST_F(BarButtonItemTest, ACustomViewSitsAtItsSideAndGoesWithItsItem)
{
    auto* more = new Button(Button::Kind::Custom);
    more->setTitle("更多");
    more->resize(50, 40);
    int taps = 0;
    more->setAction([&] { ++taps; });
    auto item = BarButtonItem::withCustomView(more);
    screen->navigationItem().setRightItem(item);

    EXPECT_EQ(more->parentWidget(), bar);
    // The expected frame traced: 375 minus an 8-point margin minus the 50-point width gives x 317,
    // y is 20 plus 2, and the view keeps its own 50 by 40 size.
    EXPECT_EQ(more->geometry(), QRect(375 - 8 - 50, 20 + 2, 50, 40));
    EXPECT_EQ(bar->rightButton(), more);
    EXPECT_TRUE(driver().tap(more));
    EXPECT_EQ(taps, 1);

    // Replaced: the view goes back to its item, which still holds it.
    QPointer<Button> watch(more);
    screen->navigationItem().setRightItem(BarButtonItem::withTitle("完成", BarButtonItem::Style::Done, {}));
    driver().settle();
    // QPointer becomes null once the widget is deleted, so a non-null watch shows the replaced
    // view is still alive.
    ASSERT_FALSE(watch.isNull());
    EXPECT_EQ(more->parentWidget(), nullptr);
    EXPECT_FALSE(more->isVisible());

    screen->navigationItem().setRightItem(item);
    EXPECT_EQ(more->parentWidget(), bar);
    EXPECT_TRUE(more->isVisible());

    // The item's last holder lets go: the view goes with it.
    screen->navigationItem().setRightItem(nullptr);
    // Clearing the right item first leaves the local pointer as the item's last holder, so
    // resetting it and settling should delete the view, which the null watch detects.
    item.reset();
    driver().settle();
    EXPECT_TRUE(watch.isNull());
}

}  // namespace
