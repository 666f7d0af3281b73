/*
 * Tests the Customkongjian factory helpers that build buttons, labels and image views onto a fresh
 * page from a frame and a long list of positional settings. Each test calls one helper and reads
 * back the widget's kind, geometry, font, colours, corners and touch behaviour, tapping through
 * the driver where an action is wired. The button helper is expected to give a custom button when
 * an image name is given and a system button for a title alone. It must return null, and add
 * nothing to the page, when both are missing.
 */
#include "platform/ui/Fonts.h"
#include "shell/widgets/Customkongjian.h"
#include "support/UiTest.h"

namespace {

class CustomkongjianTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Each test gets a new page, so children counts and hit tests see only that test's
        // widgets.
        page = newPage();
    }
    QWidget* page = nullptr;
};

TEST_F(CustomkongjianTest, ButtonWithAnImageShowsTheImageAndTheTitle)
{
    int taps = 0;
    int tagSeen = -1;
    // The action receives the button, so tagSeen becoming 7 shows the tag argument reaches the
    // callback. The last three arguments (false, true, 6) match the fitting, clipping and
    // corner-radius checks below.
    Button* button = Customkongjian::createButtonWithFrame(
        QRectF(20, 100, 120, 44), [&](Button* b) { ++taps; tagSeen = b->tag(); }, 7, "Checkmark", "已选", 14, false,
        true, 6, page);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->kind(), Button::Kind::Custom);
    EXPECT_FALSE(button->image(Button::Normal).isNull());
    EXPECT_EQ(button->title(Button::Normal), "已选");
    EXPECT_EQ(button->geometry(), QRect(20, 100, 120, 44));
    EXPECT_EQ(button->titleFont().pixelSize(), 14);
    EXPECT_TRUE(button->clipsToBounds());
    EXPECT_EQ(button->cornerRadius(), 6);

    ASSERT_TRUE(driver().tapText("已选"));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(tagSeen, 7);
}

TEST_F(CustomkongjianTest, ButtonWithATitleOnlyIsASystemButton)
{
    Button* button = Customkongjian::createButtonWithFrame(QRectF(0, 0, 80, 30), {}, 0, {}, "登录", 15, true, false, 0, page);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->kind(), Button::Kind::System);
    EXPECT_TRUE(button->image().isNull());
    // #007aff is the title colour expected from a system button that was given no colour.
    EXPECT_EQ(button->currentTitleColor(), QColor("#007aff"));
    EXPECT_TRUE(button->adjustsFontSizeToFitWidth());
}

TEST_F(CustomkongjianTest, ButtonWithNeitherImageNorTitleIsNotMade)
{
    // Comparing the children count before and after shows nothing was parented to the page, not
    // just that null came back.
    const int before = page->children().size();
    EXPECT_EQ(Customkongjian::createButtonWithFrame(QRectF(0, 0, 10, 10), {}, 0, {}, {}, 15, false, false, 0, page),
              nullptr);
    EXPECT_EQ(page->children().size(), before);
}

TEST_F(CustomkongjianTest, FittingButtonTitleShrinksToItsWidth)
{
    Button* button = Customkongjian::createButtonWithFrame(QRectF(0, 0, 40, 30), {}, 0, {}, "很长的标题", 15,
                                                           true, false, 0, page);
    // effectiveTitleFont is the size actually used after fitting the title into the 40-point
    // width, which must fall below the requested 15 and fit the width.
    EXPECT_LT(button->effectiveTitleFont().pixelSize(), 15);
    EXPECT_LE(QFontMetrics(button->effectiveTitleFont()).horizontalAdvance("很长的标题"), 40);
}

TEST_F(CustomkongjianTest, LabelTakesEveryGivenSetting)
{
    Label* label = Customkongjian::createLableWithFrame(QRectF(15, 80, 200, 40), "任务说明", 13, QColor("#8c88a0"), 0,
                                                        true, true, 4, page);
    EXPECT_EQ(label->geometry(), QRect(15, 80, 200, 40));
    EXPECT_EQ(label->text(), "任务说明");
    // The 0 passed after the colour comes back as numberOfLines.
    EXPECT_EQ(label->numberOfLines(), 0);
    EXPECT_EQ(label->textColor(), QColor(0x8c, 0x88, 0xa0));
    EXPECT_TRUE(label->adjustsFontSizeToFitWidth());
    EXPECT_TRUE(label->clipsToBounds());
    EXPECT_EQ(label->cornerRadius(), 4);
    EXPECT_EQ(label->font().pixelSize(), 13);
    EXPECT_EQ(driver().findByText("任务说明"), label);
}

TEST_F(CustomkongjianTest, ImageViewShowsTheNamedImageAndPassesTouchesUnlessInteractive)
{
    // The name "back" without an extension still loads an image, and "back.png" is used for the
    // second view.
    ImageView* passive = Customkongjian::createImageViewWithFrame(QRectF(0, 0, 40, 40), "back", false, true, 20, page);
    EXPECT_FALSE(passive->image().isNull());
    // childAt returning the page at the image's centre shows the non-interactive image view lets
    // hit tests pass to its parent.
    EXPECT_EQ(window().childAt(QPoint(20, 20)), page);

    ImageView* active = Customkongjian::createImageViewWithFrame(QRectF(100, 0, 40, 40), "back.png", true, false, 0, page);
    EXPECT_TRUE(active->isUserInteractionEnabled());
    EXPECT_EQ(window().childAt(QPoint(120, 20)), active);

    ImageView* missing = Customkongjian::createImageViewWithFrame(QRectF(200, 0, 40, 40), "no-such-image", false, false, 0, page);
    // An unknown image name still gives a view, only with a null image.
    EXPECT_TRUE(missing->image().isNull());
}

}  // namespace
