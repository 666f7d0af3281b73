/*
 * Tests the tap and long-press recognisers with mouse events sent through QTest and time moved on
 * by scheduler().advance. The fixture builds a view holding a label, a system button and a
 * PressRecorder row. It attaches a tap and a one-second long press to that view, and the tests
 * press, move and release on its children to see which recogniser fires. The tests cover the
 * duration boundary, the cancel event a recognised long press sends to widgets under the finger,
 * movement past the slop, buttons and inner recognisers keeping their own taps, a paging scroll
 * view, and deleting the view mid-press.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGesture.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGesture.h"
#include "support/UiTest.h"

#include <QMouseEvent>
#include <QTest>

namespace {

// Stands for a widget that acts on a release (a table's rows): counts what reaches it.
class PressRecorder : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;
    int releases = 0;
    int cancels = 0;
    // cancelledBy holds the widget the cancel event names as taking over the press.
    QWidget* cancelledBy = nullptr;

protected:
    bool event(QEvent* event) override
    {
        // Each event the recorder counts returns true, so QWidget never handles it. Any other
        // event goes to the base class.
        if (event->type() == PressCancelEvent::eventType()) {
            ++cancels;
            cancelledBy = static_cast<PressCancelEvent*>(event)->taker();
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            ++presses;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            ++releases;
            return true;
        }
        return QWidget::event(event);
    }
};

// A view with a tap and a 1-second long press, holding a label, a button and a row that
// acts on releases (with a label on it).
class GestureTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        view = new QWidget(&window());
        view->setGeometry(0, 100, 375, 400);
        label = new Label("图片", view);
        label->setGeometry(20, 20, 200, 40);
        button = new Button(Button::Kind::System, view);
        button->setTitle("保存");
        button->setGeometry(20, 200, 100, 44);
        button->setAction([this] { ++buttonTaps; });
        row = new PressRecorder(view);
        row->setGeometry(0, 300, 375, 60);
        rowLabel = new Label("一行", row);
        rowLabel->setGeometry(10, 10, 200, 40);
        tap = new TapGesture(view, [this] { ++taps; });
        longPress = new LongPressGesture(view, [this] { ++longPresses; });
        longPress->setMinimumPressDuration(1.0);
        view->show();
    }

    // A null point means the widget's centre, so press(w) and release(w) hit the same spot.
    // QPoint(0, 0) is also null, so the top-left corner cannot be asked for.
    static void press(QWidget* w, QPoint at = {}) { QTest::mousePress(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at); }
    static void move(QWidget* w, QPoint to) { QTest::mouseMove(w, to); }
    static void release(QWidget* w, QPoint at = {}) { QTest::mouseRelease(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at); }
    // The clock moves on between press and release, which is what decides between a tap and a long
    // press.
    void hold(QWidget* w, double seconds)
    {
        press(w);
        scheduler().advance(seconds);
        release(w);
    }

    QWidget* view = nullptr;
    Label* label = nullptr;
    Button* button = nullptr;
    PressRecorder* row = nullptr;
    Label* rowLabel = nullptr;
    TapGesture* tap = nullptr;
    LongPressGesture* longPress = nullptr;
    int taps = 0;
    int longPresses = 0;
    int buttonTaps = 0;
};

TEST_F(GestureTest, HowLongThePressLastsDecidesBetweenTapAndLongPress)
{
    struct Case {
        double seconds;
        int taps;
        int longPresses;
    };
    // The cases sit around the 1.0-second minimum: 0.99 s is still a tap, and exactly 1.0 s is
    // already a long press.
    const Case cases[] = {{0.0, 1, 0}, {0.5, 1, 0}, {0.99, 1, 0}, {1.0, 0, 1}, {3.0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s");
        // The counters are reset per case because all cases share one fixture.
        taps = longPresses = 0;
        press(label);
        scheduler().advance(c.seconds);
        EXPECT_EQ(longPresses, c.longPresses);  // recognised while the finger is still down
        release(label);
        // Moving the clock on after the release gives any late recognition time to show up before
        // the counts are read.
        scheduler().advance(2.0);
        EXPECT_EQ(taps, c.taps);
        EXPECT_EQ(longPresses, c.longPresses);
    }
    // location is in the view's coordinates, so the label's centre is mapped into the view for the
    // comparison.
    EXPECT_EQ(tap->location(), label->mapTo(view, label->rect().center()));
}

TEST_F(GestureTest, ARecognisedLongPressCancelsThePressForTheWidgetsUnderTheFinger)
{
    // A short press reaches the row whole: it would select.
    hold(rowLabel, 0.3);
    // A press on rowLabel reaches the row beneath it, which is how the recorder counts it.
    EXPECT_EQ(row->presses, 1);
    EXPECT_EQ(row->releases, 1);
    EXPECT_EQ(row->cancels, 0);
    EXPECT_EQ(taps, 1);

    // A long one: the row hears that the press is over and never gets the release.
    hold(rowLabel, 1.2);
    EXPECT_EQ(row->presses, 2);
    EXPECT_EQ(row->cancels, 1);
    // The cancel names the view that owns the long-press recogniser.
    EXPECT_EQ(row->cancelledBy, view);
    // The release count stays at 1: the long press kept the second release from the row.
    EXPECT_EQ(row->releases, 1);
    EXPECT_EQ(longPresses, 1);
    EXPECT_EQ(taps, 1);

    // The next press is an ordinary one again.
    hold(rowLabel, 0.1);
    EXPECT_EQ(row->releases, 2);
    EXPECT_EQ(taps, 2);
}

TEST_F(GestureTest, AFingerThatMovesAwayIsNeitherTapNorLongPress)
{
    const QPoint at = label->rect().center();
    press(label, at);
    move(label, at + QPoint(6, 0));  // within the slop
    release(label, at + QPoint(6, 0));
    EXPECT_EQ(taps, 1);

    press(label, at);
    // 30 points is well past the 6-point move that still counted as a tap.
    move(label, at + QPoint(30, 0));
    scheduler().advance(2.0);
    move(label, at);  // coming back changes nothing
    release(label, at);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(longPresses, 0);
}

TEST_F(GestureTest, ButtonsAndInnerViewsWithTheirOwnTapKeepTheirTaps)
{
    EXPECT_TRUE(driver().tap(button));
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_EQ(taps, 0);

    auto* inner = new QWidget(view);
    inner->setGeometry(250, 20, 100, 100);
    inner->show();
    int innerTaps = 0;
    // The inner view's own tap recogniser wins over the outer view's for presses inside it.
    new TapGesture(inner, [&] { ++innerTaps; });
    EXPECT_TRUE(driver().tap(inner));
    EXPECT_EQ(innerTaps, 1);
    EXPECT_EQ(taps, 0);

    EXPECT_TRUE(driver().tap(label));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(innerTaps, 1);

    // A press that starts outside the view is none of its business.
    driver().tapAt(QPoint(100, 600));
    EXPECT_EQ(taps, 1);
}

TEST_F(GestureTest, OnAPagerTapsLongPressesAndSwipesStayApart)
{
    auto* pager = new ScrollView(&window());
    pager->setGeometry(window().rect());
    // The content is three 375-point pages wide.
    pager->setContentSize(QSize(3 * 375, 667));
    pager->setPagingEnabled(true);
    auto* picture = new Label("第一张", pager->contentView());
    picture->setGeometry(0, 0, 375, 667);
    pager->show();
    int viewerTaps = 0;
    int saves = 0;
    new TapGesture(pager, [&] { ++viewerTaps; });
    auto* save = new LongPressGesture(pager, [&] { ++saves; });
    save->setMinimumPressDuration(1.0);

    // The press lands on the picture inside the content view, and the long press on the pager
    // still fires without a tap.
    hold(picture, 1.5);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(viewerTaps, 0);

    // A 200-point drag to the left moves the pager on by one page, to offset 375, and counts as
    // neither a tap nor a long press.
    driver().drag(QPoint(300, 300), QPoint(100, 300));
    scheduler().advance(2.0);
    EXPECT_EQ(pager->contentOffset(), QPoint(375, 0));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(viewerTaps, 0);

    EXPECT_TRUE(driver().tapAt(QPoint(187, 300)));
    EXPECT_EQ(viewerTaps, 1);
    EXPECT_EQ(saves, 1);
}

TEST_F(GestureTest, AViewThatGoesWhileItIsPressedLeavesNothingBehind)
{
    press(label);
    delete view;  // the screen closed under the finger
    scheduler().advance(2.0);
    // The long-press callback must not fire after its view is gone, even with the clock moved well
    // past the minimum.
    EXPECT_EQ(longPresses, 0);

    auto* other = new QWidget(&window());
    other->setGeometry(0, 0, 100, 100);
    other->show();
    int otherTaps = 0;
    // A fresh widget with its own tap shows that the interrupted press leaves nothing that blocks
    // the next tap or sends it elsewhere.
    new TapGesture(other, [&] { ++otherTaps; });
    EXPECT_TRUE(driver().tap(other));
    EXPECT_EQ(otherTaps, 1);
    EXPECT_EQ(taps, 0);
}

}  // namespace
