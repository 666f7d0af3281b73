/*
 * Tests the shared edit menu as a copyable text bubble would use it: showing a copy item over the
 * bubble, copying its whole text, hiding on an outside press, where the menu box sits against its
 * target, and keeping non-Latin text on the clipboard. The fixture shows a bare screen as the
 * window's root with one label. showCopyMenu wires the item's action to put that label's text on
 * the clipboard. sharedMenu is expected to hand back the same menu for the window on each call.
 */
#include "platform/ui/Clipboard.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "support/UiTest.h"

#include <memory>

namespace {

class EditMenuTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        screen = std::make_shared<ViewController>();
        window().setRootViewController(screen);
        bubble = new Label("明天上午十点见 OK?", screen->view());
        bubble->setGeometry(60, 300, 200, 40);
        bubble->show();
    }

    // What a copyable text bubble shows on a long press.
    EditMenu* showCopyMenu()
    {
        EditMenu* menu = EditMenu::sharedMenu(bubble);
        // The target rect is the bubble's geometry, which is in its parent's coordinates, so the
        // parent is passed along with it.
        menu->showMenu({{"复制", [this] { Clipboard::setString(bubble->text()); }}}, bubble->parentWidget(),
                       bubble->geometry());
        return menu;
    }

    std::shared_ptr<ViewController> screen;
    Label* bubble = nullptr;
};

TEST_F(EditMenuTest, CopyPutsTheWholeTextOnTheClipboardAndHidesTheMenu)
{
    // Seeding the clipboard first makes an unchanged value detectable after a copy or a dismissal.
    Clipboard::setString("之前的内容");
    EditMenu* menu = showCopyMenu();
    EXPECT_TRUE(menu->isMenuVisible());
    EXPECT_EQ(menu->itemTitles(), QStringList{"复制"});
    EXPECT_EQ(driver().cutTexts(), QStringList{});
    ASSERT_TRUE(driver().tapText("复制"));
    EXPECT_EQ(Clipboard::string(), "明天上午十点见 OK?");
    EXPECT_FALSE(menu->isMenuVisible());
    EXPECT_EQ(driver().findByText("复制"), nullptr);
}

TEST_F(EditMenuTest, APressElsewhereHidesTheMenuWithoutCopying)
{
    Clipboard::setString("之前的内容");
    EditMenu* menu = showCopyMenu();
    driver().tapAt(QPoint(20, 600));
    EXPECT_FALSE(menu->isMenuVisible());
    EXPECT_EQ(Clipboard::string(), "之前的内容");
    EXPECT_EQ(EditMenu::sharedMenu(bubble), menu);  // one menu per window
}

TEST_F(EditMenuTest, PointsAtItsTargetFromAboveOrFromBelowWhenThereIsNoRoom)
{
    struct Case {
        QRect target;
        bool pointsUp;
    };
    const Case cases[] = {
        {{60, 300, 200, 40}, false},
        {{60, 30, 200, 40}, true},   // too close to the top
        {{0, 200, 10, 20}, false},   // at the left edge: the menu stays inside the window
        {{360, 200, 15, 20}, false},
    };
    EditMenu* menu = EditMenu::sharedMenu(bubble);
    for (const Case& c : cases) {
        // The target's y labels each failure, since that is what decides the menu's side.
        SCOPED_TRACE(c.target.y());
        menu->showMenu({{"复制", {}}}, screen->view(), c.target);
        const QRect box = menu->geometry();
        EXPECT_EQ(menu->pointsUp(), c.pointsUp);
        if (c.pointsUp)
            EXPECT_EQ(box.top(), c.target.bottom() + 1);
        else
            EXPECT_EQ(box.bottom() + 1, c.target.top());
        EXPECT_GE(box.left(), 0);
        // 374 is the last x inside the 375-wide window.
        EXPECT_LE(box.right(), 374);
        // Centring on the target is checked only when the box is clear of a 4-point band at either
        // edge, since a box kept inside the window cannot centre on a target at the edge.
        if (box.left() > 4 && box.right() < 370) {
            EXPECT_NEAR(box.center().x(), c.target.center().x(), 1);
        }
    }
}

TEST_F(EditMenuTest, TheClipboardHoldsChineseText)
{
    Clipboard::setString("复制的文字 😀");
    EXPECT_EQ(Clipboard::string(), "复制的文字 😀");
}

}  // namespace
