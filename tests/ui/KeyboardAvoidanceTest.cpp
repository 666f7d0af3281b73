/*
 * These tests drive KeyboardAvoidance, a helper that moves a screen's view while the on-screen
 * keyboard is up and moves it back when it hides. FormScreen builds the inputs, and each test then
 * builds a helper for that screen with a set of inputs that count and a mode. In the default mode
 * the view is lifted by the whole keyboard height. In KeepInputVisible mode it is lifted only as
 * far as the edited input needs. The tests also check that screen-supplied handlers replace the
 * movement, and that the helper goes quiet and stops observing once its screen is released.
 */
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardAvoidance.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "support/UiTest.h"

#include <memory>

namespace {

// A screen with inputs low and high on it, the helper kept as a member as screens do.
class FormScreen : public ViewController {
public:
    // Raw pointers: each input is parented to the screen's view in add(), so the Qt parent deletes
    // them with the view.
    TextField* low = nullptr;
    TextField* high = nullptr;
    TextView* notes = nullptr;
    // Owned by the screen, so releasing the screen also destroys the helper; the last test relies
    // on this.
    std::unique_ptr<KeyboardAvoidance> helper;

protected:
    // Built top to bottom. Only low, at 600–630, sits inside the keyboard's band from 451 down to
    // 667.
    void viewDidLoad() override
    {
        high = add<TextField>(100);
        notes = add<TextView>(160);
        low = add<TextField>(600);
    }

private:
    template <typename Input>
    Input* add(int y)
    {
        auto* input = new Input(view());
        input->setGeometry(20, y, 300, 30);
        return input;
    }
};

class KeyboardAvoidanceTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        screen = std::make_shared<FormScreen>();
        window().setRootViewController(screen);
    }

    // (360, 60) is right of every input, which spans x 20–320, and above the keyboard. Tapping
    // there ends editing, and the keyboard hides.
    void endEditing() { driver().tapAt(QPoint(360, 60)); }

    std::shared_ptr<FormScreen> screen;
};

TEST_F(KeyboardAvoidanceTest, LiftsTheScreenByTheKeyboardHeightAndPutsItBack)
{
    screen->helper = std::make_unique<KeyboardAvoidance>(screen);
    ASSERT_TRUE(driver().tap(screen->low));
    // The default mode lifts by the full 216-point keyboard height, however low the input sits.
    EXPECT_EQ(screen->view()->pos(), QPoint(0, -216));
    EXPECT_TRUE(screen->helper->isLifted());
    EXPECT_TRUE(screen->low->isVisible());

    // Moving to another input keeps the one lift.
    ASSERT_TRUE(screen->notes->becomeFirstResponder());
    EXPECT_EQ(screen->view()->pos(), QPoint(0, -216));

    endEditing();
    EXPECT_EQ(screen->view()->pos(), QPoint(0, 0));
    EXPECT_FALSE(screen->helper->isLifted());
}

TEST_F(KeyboardAvoidanceTest, KeepingTheInputVisibleLiftsOnlyAsFarAsNeeded)
{
    // The view now rests at 64 instead of 0, so any lift is measured from 64. The last check shows
    // the view coming back to 64, not to 0.
    screen->view()->move(0, 64);  // under an opaque bar
    screen->helper = std::make_unique<KeyboardAvoidance>(screen, QList<QWidget*>{},
                                                         KeyboardAvoidance::Mode::KeepInputVisible);
    // The high field is well above the keyboard.
    driver().tap(screen->high);
    EXPECT_EQ(screen->view()->pos(), QPoint(0, 64));

    // The low one's bottom (64 + 630) goes 10 points above the keyboard's top (451).
    endEditing();
    screen->low->becomeFirstResponder();
    // The bottom is 64 + 600 + 30 = 694, so the lift is 694 + 10 − 451 = 253 and the view ends at
    // 64 − 253 = −189.
    EXPECT_EQ(screen->view()->pos(), QPoint(0, 64 - (694 + 10 - 451)));

    // Back to the high one: no lift needed any more.
    screen->high->becomeFirstResponder();
    EXPECT_EQ(screen->view()->pos(), QPoint(0, 64));
    endEditing();
    EXPECT_EQ(screen->view()->pos(), QPoint(0, 64));
}

TEST_F(KeyboardAvoidanceTest, OnlyItsAdaptiveViewsCount)
{
    // Only the inputs in this list trigger a lift. Editing notes leaves the view at rest, and
    // moving to it from high drops the lift.
    screen->helper = std::make_unique<KeyboardAvoidance>(screen, QList<QWidget*>{screen->low, screen->high});
    driver().tap(screen->notes);
    EXPECT_EQ(screen->view()->pos(), QPoint(0, 0));
    driver().tap(screen->high);
    EXPECT_EQ(screen->view()->pos(), QPoint(0, -216));
    screen->notes->becomeFirstResponder();  // an input that does not count: back where it rests
    EXPECT_EQ(screen->view()->pos(), QPoint(0, 0));
}

TEST_F(KeyboardAvoidanceTest, AScreensOwnHandlersReplaceTheMovement)
{
    screen->helper = std::make_unique<KeyboardAvoidance>(screen, QList<QWidget*>{screen->low});
    QStringList heard;
    screen->helper->setWillShow([&](ViewController& s, const KeyboardAvoidance::KeyboardInfo& k) {
        heard << QString("show %1 %2").arg(k.height).arg(k.frame.top());
        EXPECT_EQ(k.input, screen->low);
        s.view()->setGeometry(0, -k.height, 375, 667);
    });
    screen->helper->setWillHide([&](ViewController& s, const KeyboardAvoidance::KeyboardInfo& k) {
        heard << QString("hide %1").arg(k.height);
        s.view()->setGeometry(0, 64, 375, 667);
    });
    driver().tap(screen->notes);  // not adaptive: no show handler; hiding still tells
    endEditing();
    screen->low->becomeFirstResponder();
    EXPECT_EQ(screen->view()->pos(), QPoint(0, -216));
    endEditing();
    EXPECT_EQ(screen->view()->pos(), QPoint(0, 64));
    // Each hide reports its height, even after notes, which got no show call. The one show call
    // reports the keyboard top at 451.
    EXPECT_EQ(heard, (QStringList{"hide 216", "show 216 451", "hide 216"}));
}

TEST_F(KeyboardAvoidanceTest, DoesNothingOnceItsScreenIsGone)
{
    // The helper outlives its screen here; it must not touch it or call back.
    int calls = 0;
    auto helper = std::make_unique<KeyboardAvoidance>(screen);
    helper->setWillShow([&](ViewController&, const KeyboardAvoidance::KeyboardInfo&) { ++calls; });
    helper->setWillHide([&](ViewController&, const KeyboardAvoidance::KeyboardInfo&) { ++calls; });

    auto next = std::make_shared<FormScreen>();
    window().setRootViewController(next);
    screen.reset();
    // Lets queued events run, so anything deferred by the root swap and the reset happens before
    // the taps.
    drain();
    driver().tap(next->low);
    endEditing();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(next->view()->pos(), QPoint(0, 0));
}

TEST_F(KeyboardAvoidanceTest, AReleasedScreenStopsObservingTheKeyboard)
{
    auto& center = *environment().notifications;
    const auto before = center.observerCount(Keyboard::kWillShow);
    screen->helper = std::make_unique<KeyboardAvoidance>(screen);
    EXPECT_EQ(center.observerCount(Keyboard::kWillShow), before + 1);
    window().setRootViewController(std::make_shared<ViewController>());
    screen.reset();
    // Releasing the screen destroys its helper member, and that removes the one willShow observer
    // the helper added.
    EXPECT_EQ(center.observerCount(Keyboard::kWillShow), before);
    EXPECT_EQ(center.observerCount(Keyboard::kWillHide), 0u);
}

}  // namespace
