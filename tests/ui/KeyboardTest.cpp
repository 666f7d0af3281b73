/*
 * These tests cover the window's software keyboard. It appears while one of the platform's inputs
 * is being edited and hides when editing ends or the input's screen is covered. A willShow or
 * willHide notification, carrying height, duration and frame, is posted before each change. SetUp
 * observes both names and records every post along with whether the keyboard was visible at that
 * moment, which lets the tests check the ordering. Other tests read the laid-out keys to check
 * layouts for each keyboard type, typing through the text field delegate, input views that replace
 * the keys, and touch blocking.
 */
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "support/UiTest.h"

#include <QLineEdit>
#include <QPointer>

#include <functional>
#include <memory>

namespace {

class KeyboardTest : public UiTest {
protected:
    struct Posted {
        QString name;
        QVariantMap info;
        // Captured inside the handler. False on a willShow therefore means the notice came before
        // the keyboard appeared.
        bool keyboardVisible;  // when it was posted
    };

    void SetUp() override
    {
        UiTest::SetUp();
        screen = std::make_shared<ViewController>();
        window().setRootViewController(screen);
        for (const QString& name : {Keyboard::kWillShow, Keyboard::kWillHide}) {
            // The tokens are kept so the observations last for the whole test. Dropping a token
            // would end its observation.
            tokens.push_back(environment().notifications->observe(name, [this](const Notification& n) {
                // Every notice must name the window as its sender, not the input or the keyboard.
                EXPECT_EQ(n.sender, static_cast<const void*>(&window()));
                posted.push_back({n.name, n.userInfo, keyboard()->isVisible()});
            }));
        }
    }

    void TearDown() override
    {
        // Ends the observations before the base class tears down. That way, nothing posted during
        // teardown reaches a handler that calls window().
        tokens.clear();
        UiTest::TearDown();
    }

    Keyboard* keyboard() { return window().keyboard(); }

    template <typename Input>
    Input* add(int y)
    {
        auto* input = new Input(screen->view());
        input->setGeometry(20, y, 300, 40);
        input->show();
        return input;
    }

    QStringList postedNames() const
    {
        QStringList names;
        for (const auto& p : posted)
            names << p.name;
        return names;
    }

    // The titles of the keys on show, in the order they lie (rows, then left to right).
    QStringList keyTitles()
    {
        QList<QWidget*> keys;
        for (QWidget* w : driver().visibleWidgets()) {
            // Keys are grandchildren of the keyboard: the keyboard holds containers, and the
            // containers hold the keys. Widgets at any other depth are left out.
            if (w->parentWidget() && w->parentWidget()->parentWidget() == window().keyboard())
                keys << w;
        }
        std::sort(keys.begin(), keys.end(), [](QWidget* a, QWidget* b) {
            // Sorted by row first. A key at (40, 10) comes before one at (0, 60), and within a row
            // the smaller x comes first.
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        QStringList titles;
        for (QWidget* key : keys)
            titles << ScreenDriver::textOf(key);
        return titles;
    }

    std::shared_ptr<ViewController> screen;
    std::vector<std::shared_ptr<ObservationToken>> tokens;
    std::vector<Posted> posted;
};

TEST_F(KeyboardTest, ShowsAtTheBottomWhileAnInputIsEditedAndTellsItsHeightFirst)
{
    auto* field = add<TextField>(100);
    EXPECT_FALSE(keyboard()->isVisible());

    ASSERT_TRUE(driver().tap(field));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, "UIKeyboardWillShowNotification");
    EXPECT_EQ(posted[0].info.value("height").toInt(), 216);
    EXPECT_DOUBLE_EQ(posted[0].info.value("duration").toDouble(), 0.25);
    // The keyboard is pinned to the bottom of the 375×667 window: 667 − 216 = 451.
    EXPECT_EQ(posted[0].info.value("frame").toRect(), QRect(0, 451, 375, 216));
    EXPECT_FALSE(posted[0].keyboardVisible);  // told before it shows
    EXPECT_TRUE(keyboard()->isVisible());
    EXPECT_EQ(keyboard()->geometry(), QRect(0, 451, 375, 216));
    EXPECT_EQ(keyboard()->client(), field);
    EXPECT_EQ(driver().cutTexts(), QStringList{}) << "every key shows its title whole";

    driver().tapAt(QPoint(180, 300));
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].name, "UIKeyboardWillHideNotification");
    EXPECT_EQ(posted[1].info.value("height").toInt(), 216);
    EXPECT_TRUE(posted[1].keyboardVisible);
    EXPECT_FALSE(keyboard()->isVisible());
}

TEST_F(KeyboardTest, MovingFromInputToInputShowsAgainWithoutHiding)
{
    auto* field = add<TextField>(100);
    auto* notes = add<TextView>(160);
    auto* plain = add<QLineEdit>(220);  // not one of ours: no keyboard

    driver().tap(field);
    driver().tap(notes);
    EXPECT_EQ(keyboard()->client(), notes);
    driver().tap(field);
    // Switching between inputs posts another willShow each time, with no willHide in between.
    EXPECT_EQ(postedNames(), (QStringList{Keyboard::kWillShow, Keyboard::kWillShow, Keyboard::kWillShow}));

    // QLineEdit is a plain Qt widget, not a platform input, so focusing it ends editing and hides
    // the keyboard.
    driver().tap(plain);
    EXPECT_EQ(postedNames().last(), Keyboard::kWillHide);
    EXPECT_FALSE(keyboard()->isVisible());
}

TEST_F(KeyboardTest, TheKeysFollowTheInputsKeyboardTypeAndReturnKey)
{
    auto* field = add<TextField>(100);
    field->setKeyboardType(KeyboardType::NumberPad);
    field->becomeFirstResponder();
    EXPECT_EQ(keyTitles(), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "⌫"}));

    field->setKeyboardType(KeyboardType::DecimalPad);  // while editing
    // Changing the type during editing relays the keys at once. The decimal pad adds "." before 0
    // in the bottom row.
    EXPECT_EQ(keyTitles(), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "0", "⌫"}));

    const std::pair<ReturnKeyType, QString> returns[] = {
        {ReturnKeyType::Default, "换行"}, {ReturnKeyType::Done, "完成"},
        {ReturnKeyType::Send, "发送"}, {ReturnKeyType::Next, "下一项"},
    };
    field->setKeyboardType(KeyboardType::Default);
    for (const auto& [type, title] : returns) {
        field->setReturnKeyType(type);
        ASSERT_NE(driver().findByName("keyboardReturn"), nullptr);
        EXPECT_EQ(ScreenDriver::textOf(driver().findByName("keyboardReturn")), title);
    }
    // QList::startsWith checks the first element, so the default type brings back the letter
    // layout that begins with q.
    EXPECT_TRUE(keyTitles().startsWith("q"));
}

TEST_F(KeyboardTest, TappingKeysTypesIntoTheInputThroughItsChecks)
{
    auto* field = add<TextField>(100);
    QStringList offered;
    int returns = 0;
    TextField::Delegate d;
    // Every key that changes text goes through this check first. Refusing "w" keeps it out of the
    // text, but it still appears in offered.
    d.shouldChangeCharacters = [&](TextField*, TextRange, const QString& s) {
        offered << s;
        return s != "w";
    };
    d.shouldReturn = [&](TextField*) { return ++returns, true; };
    field->setDelegate(d);
    field->becomeFirstResponder();

    for (const QString key : {"q", "w", "e"})
        ASSERT_TRUE(driver().tapText(key));
    driver().tapName("keyboardShift");
    driver().tapText("R");
    driver().tapText("t");  // shift holds for one letter
    driver().tapName("keyboardSpace");
    driver().tapName("keyboardMode");
    driver().tapText("7");
    driver().tapName("keyboardDelete");
    driver().tapName("keyboardReturn");
    // Trace: q, e, R, t and space give "qeRt ". 7 is then inserted and deleted again, and the
    // delete is offered as "". Return only calls shouldReturn and adds no text.
    EXPECT_EQ(field->text(), "qeRt ");
    EXPECT_EQ(offered, (QStringList{"q", "w", "e", "R", "t", " ", "7", ""}));
    EXPECT_EQ(returns, 1);
    EXPECT_TRUE(field->hasFocus());  // the keys never take the focus
}

TEST_F(KeyboardTest, AnInputViewTakesTheKeysPlaceAndGoesBackToItsField)
{
    auto* field = add<TextField>(100);
    auto* other = add<TextField>(160);
    auto* picker = new PickerView;
    field->setInputView(picker);
    QPointer<PickerView> alive(picker);
    EXPECT_FALSE(picker->isVisible());

    driver().tap(field);
    EXPECT_EQ(keyboard()->currentInputView(), picker);
    EXPECT_TRUE(picker->isVisible());
    // While shown, the input view fills the keyboard's area in place of the keys, so no key titles
    // are found.
    EXPECT_EQ(picker->geometry(), keyboard()->rect());
    EXPECT_TRUE(keyTitles().isEmpty());

    driver().tap(other);  // the keys come back; the picker goes back, hidden
    EXPECT_FALSE(picker->isVisible());
    // When editing leaves the field, the input view goes back under the field as its parent and is
    // hidden, so the field keeps it for next time.
    EXPECT_EQ(picker->parentWidget(), field);
    EXPECT_FALSE(keyTitles().isEmpty());

    driver().tap(field);
    EXPECT_TRUE(picker->isVisible());
    // Qt deletes child widgets with their parent. The QPointer turning null proves the picker went
    // with the field.
    delete field;  // the field owns its input view
    EXPECT_TRUE(alive.isNull());
    EXPECT_FALSE(keyboard()->isVisible());
}

TEST_F(KeyboardTest, HidingTheScreenOfTheEditedInputHidesTheKeyboard)
{
    auto* field = add<TextField>(100);
    driver().tap(field);
    ASSERT_TRUE(keyboard()->isVisible());
    window().setRootViewController(std::make_shared<ViewController>());
    EXPECT_FALSE(keyboard()->isVisible());
    EXPECT_EQ(postedNames(), (QStringList{Keyboard::kWillShow, Keyboard::kWillHide}));
}

TEST_F(KeyboardTest, AScreenCoveredByAPushOrAnotherTabIsDoneWithItsEditingAndKeepsItsText)
{
    struct Case {
        const char* name;
        std::function<void(TabBarController&, NavigationController&)> cover;
    };
    const Case cases[] = {
        {"a push",
         [](TabBarController&, NavigationController& stack) {
             stack.pushViewController(std::make_shared<ViewController>(), false);
         }},
        {"another tab", [](TabBarController& tabs, NavigationController&) { tabs.setSelectedIndex(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = std::make_shared<ViewController>();
        auto stack = std::make_shared<NavigationController>(first);
        auto tabs = std::make_shared<TabBarController>();
        // Two tabs, so setSelectedIndex(1) has a second tab to move to.
        tabs->setViewControllers({stack, std::make_shared<NavigationController>(std::make_shared<ViewController>())});
        window().setRootViewController(tabs);
        auto* field = new TextField(first->view());
        field->setGeometry(20, 100, 300, 40);
        field->show();
        ASSERT_TRUE(driver().type(field, "ab"));
        ASSERT_EQ(keyboard()->client(), field);

        // After either kind of covering, editing must end and the keyboard must close. Keys
        // pressed afterwards reach no input.
        c.cover(*tabs, *stack);
        EXPECT_FALSE(field->isEditing());
        EXPECT_FALSE(keyboard()->isShown());
        driver().pressKeys("cd");
        EXPECT_EQ(field->text(), "ab");
    }
}

TEST_F(KeyboardTest, TheKeyboardCoversWhatLiesBehindIt)
{
    auto* field = add<TextField>(100);
    auto* low = add<TextField>(600);
    driver().tap(field);
    // low, at 600–640, lies under the keyboard's band from 451 down. The tap lands on the
    // keyboard, so tap() reports false and focus stays on field.
    EXPECT_FALSE(driver().tap(low));
    EXPECT_TRUE(field->hasFocus());
}

}  // namespace
