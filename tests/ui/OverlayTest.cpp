/*
 * These tests cover two overlays. Toasts show a message for a set time on the test scheduler's
 * virtual clock and then remove themselves. Spinners cover a view, block its touches and stay
 * until hidden. Time only moves through scheduler().advance, so durations are checked to the tenth
 * of a second without real waiting.
 */
#include "platform/ui/Spinner.h"
#include "platform/ui/Toast.h"
#include "support/UiTest.h"

#include <QLabel>
#include <QPushButton>

namespace {

class OverlayTest : public UiTest {};

TEST_F(OverlayTest, ToastStaysForItsDurationOnTheVirtualClockThenGoes)
{
    int completions = 0;
    Toast::showText(&window(), "提交成功", 1.0, [&] { ++completions; });

    EXPECT_EQ(driver().toastTexts(), QStringList{"提交成功"});
    EXPECT_EQ(driver().cutTexts(), QStringList{});
    // At 0.9 of a 1.0-second toast it is still up. The next 0.1 reaches the deadline.
    scheduler().advance(0.9);
    EXPECT_EQ(driver().toastTexts(), QStringList{"提交成功"});
    EXPECT_EQ(completions, 0);

    scheduler().advance(0.1);
    EXPECT_TRUE(driver().toastTexts().isEmpty());
    EXPECT_EQ(completions, 1);

    drain();
    scheduler().advance(5);
    // Five more seconds, after draining pending events, bring no second completion. The callback
    // runs once.
    EXPECT_EQ(completions, 1);
}

TEST_F(OverlayTest, TwoToastsStandAtOnceAndEachGoesOnItsOwnTime)
{
    Toast::showText(&window(), "第一条", 1.0);
    scheduler().advance(0.5);
    // The first toast ends at 1.0 and this one at 1.5. Each later advance of 0.5 removes one of
    // them.
    Toast::showText(&window(), "第二条", 1.0);

    QStringList both = driver().toastTexts();
    both.sort();
    EXPECT_EQ(both, (QStringList{"第一条", "第二条"}));

    scheduler().advance(0.5);
    EXPECT_EQ(driver().toastTexts(), QStringList{"第二条"});
    scheduler().advance(0.5);
    EXPECT_TRUE(driver().toastTexts().isEmpty());
}

TEST_F(OverlayTest, ToastIsCentredInItsViewAboveScreensAndLetsTouchesThrough)
{
    auto* screen = new QWidget(&window());
    screen->setGeometry(0, 64, 375, 603);
    screen->show();
    Toast* toast = Toast::showText(screen, "网络不给力", 2.0);
    ASSERT_NE(toast, nullptr);

    const QRect box = toast->geometry();
    EXPECT_NEAR(box.center().x(), 187, 1);
    // The center is measured in the view it was shown in: 64 + 603 / 2 = 365. The toast itself is
    // parented to the window.
    EXPECT_NEAR(box.center().y(), 64 + 603 / 2, 1);
    EXPECT_EQ(toast->parentWidget(), &window());
    EXPECT_EQ(window().childAt(box.center()), screen);  // the toast is transparent for touches
    EXPECT_EQ(toast->findChild<QLabel*>("toastText")->font().pixelSize(), 14);
}

TEST_F(OverlayTest, ImageToastShowsThePictureAboveTheText)
{
    QPixmap picture(30, 30);
    picture.fill(Qt::green);
    Toast* toast = Toast::showImage(&window(), picture, "已收藏", 1.5);
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->hasImage());
    const auto* text = toast->findChild<QLabel*>("toastText");
    // The 30-point picture sits above the text, so the label starts at y 30 or lower.
    EXPECT_GE(text->y(), 30);
    EXPECT_EQ(driver().toastTexts(), QStringList{"已收藏"});
    scheduler().advance(1.5);
    EXPECT_TRUE(driver().toastTexts().isEmpty());
}

TEST_F(OverlayTest, SpinnerCoversItsViewUntilHidden)
{
    auto* screen = new QWidget(&window());
    screen->setGeometry(window().rect());
    auto* button = new QPushButton("发送", screen);
    button->setGeometry(150, 300, 80, 40);
    screen->show();
    int taps = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++taps; });

    Spinner::showOver(screen, "发送中...");
    EXPECT_EQ(driver().spinnerTexts(), QStringList{"发送中..."});
    EXPECT_EQ(driver().cutTexts(), QStringList{});
    // Even 30 seconds on the virtual clock leave it in place. Only hideFrom removes it.
    scheduler().advance(30);  // the spinner does not go by itself
    EXPECT_EQ(driver().spinnerTexts(), QStringList{"发送中..."});

    EXPECT_FALSE(driver().tap(button));
    EXPECT_EQ(taps, 0);

    // Returns how many spinners it removed from the view, here the one shown.
    EXPECT_EQ(Spinner::hideFrom(screen), 1);
    EXPECT_TRUE(driver().spinnerTexts().isEmpty());
    EXPECT_TRUE(driver().tap(button));
    EXPECT_EQ(taps, 1);
}

TEST_F(OverlayTest, SpinnerGoesWithTheViewItCovers)
{
    auto* screen = new QWidget(&window());
    screen->setGeometry(window().rect());
    screen->show();
    Spinner::showOver(screen);
    EXPECT_EQ(driver().spinnerTexts().size(), 1);
    // The spinner lives inside the view it covers, so deleting the view removes it too.
    delete screen;
    EXPECT_TRUE(driver().spinnerTexts().isEmpty());
}

}  // namespace
