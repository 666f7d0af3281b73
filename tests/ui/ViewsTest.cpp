/*
 * Tests the behaviour of the basic views. For Button, state-based titles and colours fall back
 * from disabled to selected to normal, and the action fires only on a release inside while
 * enabled. For Label, the line count limits the fitted height and font shrinking makes the text
 * fit the width. For ImageView, the picture's rectangle is placed according to each content mode.
 * Each test gets a fresh page from the fixture to parent its widgets.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "support/UiTest.h"

namespace {

class ViewsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        page = newPage();
    }
    QWidget* page = nullptr;
};

TEST_F(ViewsTest, ButtonStatesFallBackToSelectedThenNormal)
{
    Button button(Button::Kind::Custom);
    button.setTitle("关注");
    button.setTitle("已关注", Button::Selected);
    button.setTitleColor(Qt::gray, Button::Disabled);

    // Only normal and selected titles are set, and only a disabled colour. The colour therefore
    // starts at the custom kind's default.
    EXPECT_EQ(button.currentTitle(), "关注");
    EXPECT_EQ(button.currentTitleColor(), QColor(Qt::white));  // a custom button's default
    button.setSelected(true);
    EXPECT_EQ(button.currentTitle(), "已关注");
    button.setEnabled(false);
    EXPECT_EQ(button.state(), Button::Disabled);
    // With no disabled title the button uses the selected title while selected. The disabled
    // colour applies because it was set.
    EXPECT_EQ(button.currentTitle(), "已关注");  // disabled has no title: selected comes first
    EXPECT_EQ(button.currentTitleColor(), QColor(Qt::gray));
    button.setSelected(false);
    // Still disabled but no longer selected, the title falls back to the normal one.
    EXPECT_EQ(button.currentTitle(), "关注");
}

TEST_F(ViewsTest, ButtonActsOnAReleaseInsideOnlyAndNotWhenDisabled)
{
    auto* button = new Button(Button::Kind::System, page);
    button->setTitle("提交");
    button->setGeometry(100, 300, 100, 44);
    button->show();
    int taps = 0;
    button->setAction([&] { ++taps; });

    EXPECT_TRUE(driver().tap(button));
    EXPECT_EQ(taps, 1);
    // The press at (150,320) is inside the button's 100–200 × 300–344 rectangle, and the release
    // at (150,500) is outside, so no action fires.
    driver().drag(QPoint(150, 320), QPoint(150, 500));  // pressed, then dragged off
    EXPECT_EQ(taps, 1);
    button->setEnabled(false);
    driver().tap(button);
    EXPECT_EQ(taps, 1);
}

TEST_F(ViewsTest, LabelLinesLimitWrapping)
{
    auto* label = new Label(page);
    label->setFont(systemFont(14));
    // Four repeats of the sentence need more than four lines at 200 pixels wide. That makes the
    // unlimited case distinguishable from the limits.
    label->setText(QString("这是一段需要折行显示的很长的任务说明文字，").repeated(4));
    label->resize(200, 100);
    const double line = QFontMetricsF(label->font()).lineSpacing();

    // The default limit is one line, so the fitted height is about one line spacing and the width
    // stays within 200.
    EXPECT_NEAR(label->sizeThatFits(200).height(), line, 1);  // one line by default, elided
    EXPECT_LE(label->sizeThatFits(200).width(), 200);
    label->setNumberOfLines(2);
    EXPECT_NEAR(label->sizeThatFits(200).height(), 2 * line, 1);
    // Zero lifts the limit, and the height grows to the whole wrapped text.
    label->setNumberOfLines(0);
    EXPECT_GT(label->sizeThatFits(200).height(), 4 * line);
}

TEST_F(ViewsTest, LabelShrinksToFitItsWidthWhenAsked)
{
    auto* label = new Label("¥12345.00", page);
    label->setFont(systemFont(30));
    label->resize(60, 30);
    // Without shrinking, the effective font is the one set, even though the text overflows 60
    // pixels.
    EXPECT_EQ(label->effectiveFont().pixelSize(), 30);
    label->setAdjustsFontSizeToFitWidth(true);
    EXPECT_LT(label->effectiveFont().pixelSize(), 30);
    // After shrinking, the text's advance at the effective font fits the 60-pixel width.
    EXPECT_LE(QFontMetricsF(label->effectiveFont()).horizontalAdvance(label->text()), 60);
}

struct ModeCase {
    ImageView::ContentMode mode;
    QRectF expected;
};

TEST_F(ViewsTest, ImageViewPlacesThePictureByContentMode)
{
    QPixmap wide(200, 100);
    wide.fill(Qt::red);
    ImageView view(wide);
    view.resize(100, 100);
    // The 200×100 picture goes into a 100×100 view. AspectFit scales by 0.5 to 100×50 and centres
    // it at y 25. AspectFill scales by 1 to 200×100 and centres it at x −50. Center keeps the
    // natural size, giving the same −50.
    const ModeCase cases[] = {
        {ImageView::ContentMode::ScaleToFill, QRectF(0, 0, 100, 100)},
        {ImageView::ContentMode::AspectFit, QRectF(0, 25, 100, 50)},
        {ImageView::ContentMode::AspectFill, QRectF(-50, 0, 200, 100)},
        {ImageView::ContentMode::Center, QRectF(-50, 0, 200, 100)},
    };
    for (const auto& c : cases) {
        view.setContentMode(c.mode);
        EXPECT_EQ(view.imageRect(), c.expected) << static_cast<int>(c.mode);
    }
    view.resize(400, 400);
    view.setContentMode(ImageView::ContentMode::Center);
    // In a 400×400 view Center places the natural 200×100 size at ((400−200)/2, (400−100)/2) =
    // (100,150).
    EXPECT_EQ(view.imageRect(), QRectF(100, 150, 200, 100));
}

}  // namespace
