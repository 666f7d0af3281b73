/*
 * Exercises TextField's editing cycle against a delegate made of optional callbacks. The callbacks
 * cover whether editing may begin, each proposed change as a range and replacement, the change
 * itself, the return key and the end of editing. The fixture makes a ViewController the window's
 * root and adds fields to its view. Recorder turns every delegate call into a string that carries
 * the field's text at that moment, so a test can compare the whole call order at once. Keyboard
 * types filter typed and pasted text before the delegate is asked, while setText goes around the
 * delegate.
 */
#include "platform/ui/Clipboard.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "support/UiTest.h"

#include <QInputMethodEvent>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

class TextFieldTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        screen = std::make_shared<ViewController>();
        window().setRootViewController(screen);
    }

    // Each field is a child of the screen's view, which frees it with the window unless the test
    // deletes it first.
    TextField* addField(QRect frame = {20, 100, 300, 40})
    {
        auto* field = new TextField(screen->view());
        field->setGeometry(frame);
        field->show();
        return field;
    }

    // The paste goes through the clipboard and the standard shortcut, the same path a user's paste
    // takes, so it arrives as one change.
    static void paste(TextField* field, const QString& text)
    {
        Clipboard::setString(text);
        QTest::keySequence(field, QKeySequence::Paste);
    }

    // Every call a field makes to its delegate, with the text it holds at that moment.
    struct Recorder {
        // Each entry is the call's name, a colon and the field's text. shouldChange entries also
        // carry the range as [location,length] and the replacement in quotes.
        QStringList calls;
        // This is read at call time, so a test may flip it between attempts.
        bool allowBegin = true;
        // When empty, every change is allowed; when set, it decides for each range and
        // replacement.
        std::function<bool(TextRange, const QString&)> allowChange;

        // The lambdas capture this, so the Recorder must outlive every field that holds the
        // delegate.
        TextField::Delegate delegate()
        {
            TextField::Delegate d;
            d.shouldBeginEditing = [this](TextField* f) {
                calls << "shouldBegin:" + f->text();
                return allowBegin;
            };
            d.didBeginEditing = [this](TextField* f) { calls << "didBegin:" + f->text(); };
            d.shouldChangeCharacters = [this](TextField* f, TextRange r, const QString& s) {
                calls << QString("shouldChange:%1 [%2,%3] '%4'").arg(f->text()).arg(r.location).arg(r.length).arg(s);
                return !allowChange || allowChange(r, s);
            };
            d.didChange = [this](TextField* f) { calls << "didChange:" + f->text(); };
            d.shouldReturn = [this](TextField* f) {
                calls << "shouldReturn:" + f->text();
                return true;
            };
            d.didEndEditing = [this](TextField* f) { calls << "didEnd:" + f->text(); };
            return d;
        }
    };

    std::shared_ptr<ViewController> screen;
    Recorder recorder;  // outlives the window, whose end ends the editing
};

TEST_F(TextFieldTest, PadsRefuseWhatTheirKeysCannotTypeFromTypingAndPasting)
{
    struct Case {
        KeyboardType type;
        QString typed;
        QString pasted;
        QString expected;
    };
    // A paste is allowed or refused as a whole, so "3x4" leaves "12" while "345" is appended. A
    // DecimalPad also refuses a second point, and it refuses the minus sign and "e".
    const Case cases[] = {
        {KeyboardType::NumberPad, "1a2b3", {}, "123"},
        {KeyboardType::NumberPad, "12中3", {}, "123"},   // an input method's commit
        {KeyboardType::NumberPad, "12", "3x4", "12"},      // the whole paste is refused
        {KeyboardType::NumberPad, "12", "345", "12345"},
        {KeyboardType::NumberPad, "1 2", {}, "12"},
        {KeyboardType::DecimalPad, "1.2.3", {}, "1.23"},
        {KeyboardType::DecimalPad, "1", ".5", "1.5"},
        {KeyboardType::DecimalPad, "1.5", ".5", "1.5"},    // a second point
        {KeyboardType::DecimalPad, "1-5e", {}, "15"},
        {KeyboardType::Default, "ab1中", "x y", "ab1中x y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " / " + c.pasted.toStdString());
        TextField* field = addField();
        field->setKeyboardType(c.type);
        QStringList offered;
        TextField::Delegate d;
        // Records every replacement the delegate is offered, so the test can check afterwards that
        // the pad filtered each one first.
        d.shouldChangeCharacters = [&](TextField*, TextRange, const QString& s) {
            offered << s;
            return true;
        };
        field->setDelegate(d);
        ASSERT_TRUE(driver().type(field, c.typed));
        if (!c.pasted.isEmpty())
            paste(field, c.pasted);
        EXPECT_EQ(field->text(), c.expected);
        // The delegate never hears of what the pad cannot type.
        for (const QString& s : offered)
            EXPECT_TRUE(keyboardAllows(c.type, s, {})) << s.toStdString();
        // Each field is deleted before the next case, so the next case's field is the only one.
        delete field;
    }
}

TEST_F(TextFieldTest, ShouldChangeIsAskedBeforeTheChangeWithItsRangeAndReplacement)
{
    TextField* field = addField();
    field->setDelegate(recorder.delegate());
    ASSERT_TRUE(driver().type(field, "ab"));
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClick(field, Qt::Key_Backspace);  // removes "a"
    field->selectAll();
    paste(field, "xyz");
    field->setCursorPosition(1);
    QTest::keyClick(field, Qt::Key_Delete);  // removes "y"

    // Each range is [location,length] in the text before the change. Backspace after Left removes
    // index 0. Pasting after select-all replaces [0,1] of "b". Delete at position 1 removes the
    // "y" of "xyz".
    EXPECT_EQ(recorder.calls, (QStringList{
        "shouldBegin:", "didBegin:",
        "shouldChange: [0,0] 'a'", "didChange:a",
        "shouldChange:a [1,0] 'b'", "didChange:ab",
        "shouldChange:ab [0,1] ''", "didChange:b",
        "shouldChange:b [0,1] 'xyz'", "didChange:xyz",
        "shouldChange:xyz [1,1] ''", "didChange:xz",
    }));
}

TEST_F(TextFieldTest, ARefusedChangeLeavesTextAndCaretAndTellsNothing)
{
    TextField* field = addField();
    // Refusing "x" drops only that keystroke. That leaves "ab" with the caret after it and exactly
    // two didChange calls.
    recorder.allowChange = [](TextRange, const QString& s) { return s != "x"; };
    field->setDelegate(recorder.delegate());
    ASSERT_TRUE(driver().type(field, "axb"));
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(field->cursorPosition(), 2);
    EXPECT_EQ(recorder.calls.filter("didChange").size(), 2);

    // A refused deletion keeps the text too.
    recorder.allowChange = [](TextRange, const QString& s) { return !s.isEmpty(); };
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "ab");
}

TEST_F(TextFieldTest, SetTextAsksAndTellsNothing)
{
    TextField* field = addField();
    field->setDelegate(recorder.delegate());
    field->setKeyboardType(KeyboardType::NumberPad);
    field->setText("手机号");  // code may put anything there
    EXPECT_EQ(field->text(), "手机号");
    // setText skips both the pad's filter and the delegate, so no call is recorded, not even
    // shouldBegin.
    EXPECT_TRUE(recorder.calls.isEmpty());
}

TEST_F(TextFieldTest, EditingBeginsOnlyWhenTheDelegateLetsIt)
{
    TextField* field = addField();
    recorder.allowBegin = false;
    field->setDelegate(recorder.delegate());

    // The tap asks once and is refused, and becomeFirstResponder asks again. That gives two
    // shouldBegin calls and no didBegin.
    driver().tap(field);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(window().keyboard()->isShown());
    EXPECT_FALSE(field->becomeFirstResponder());
    EXPECT_EQ(recorder.calls, (QStringList{"shouldBegin:", "shouldBegin:"}));

    recorder.calls.clear();
    recorder.allowBegin = true;
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(window().keyboard()->isShown());
    field->resignFirstResponder();
    // Resigning reports didEnd, which completes the begin and end pair.
    EXPECT_EQ(recorder.calls, (QStringList{"shouldBegin:", "didBegin:", "didEnd:"}));
}

TEST_F(TextFieldTest, ADelegateMayEndEditingAsItBegins)
{
    // The way a field refuses when another one must be filled first.
    TextField* field = addField();
    int ends = 0;
    TextField::Delegate d;
    // Resigning inside didBegin must end editing at once. didEnd must be called exactly once and
    // the keyboard must hide again.
    d.didBeginEditing = [](TextField* f) { f->resignFirstResponder(); };
    d.didEndEditing = [&](TextField*) { ++ends; };
    field->setDelegate(d);
    driver().tap(field);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(window().keyboard()->isShown());
}

TEST_F(TextFieldTest, TheReturnKeyAsksTheDelegateAndTypesNothing)
{
    TextField* field = addField();
    field->setDelegate(recorder.delegate());
    ASSERT_TRUE(driver().type(field, "5"));
    // Return and Enter both go to shouldReturn and insert nothing. The field keeps its focus even
    // though the recorder answers true.
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter);
    EXPECT_EQ(field->text(), "5");
    EXPECT_EQ(recorder.calls.filter("shouldReturn").size(), 2);
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(TextFieldTest, TheClearButtonShowsAsItsModeSaysAndClearsThroughTheDelegate)
{
    struct Case {
        TextField::ClearButtonMode mode;
        bool whileEditing;
        bool otherwise;
    };
    const Case cases[] = {
        {TextField::ClearButtonMode::Never, false, false},
        {TextField::ClearButtonMode::WhileEditing, true, false},
        {TextField::ClearButtonMode::UnlessEditing, false, true},
        {TextField::ClearButtonMode::Always, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        TextField* field = addField();
        field->setClearButtonMode(c.mode);
        // The button counts as shown only when it exists and is visible. Each mode is checked with
        // text while not editing, then while editing.
        const auto button = [field] {
            auto* b = field->findChild<QToolButton*>();
            return b && b->isVisible() ? b : nullptr;
        };
        EXPECT_EQ(button(), nullptr);  // nothing to clear yet
        field->setText("abc");
        EXPECT_EQ(button() != nullptr, c.otherwise);
        field->becomeFirstResponder();
        EXPECT_EQ(button() != nullptr, c.whileEditing);
        field->resignFirstResponder();
        delete field;
    }

    TextField* field = addField();
    field->setClearButtonMode(TextField::ClearButtonMode::WhileEditing);
    // Every change is refused, so the typing leaves the field empty. setText, which skips the
    // delegate, then puts "abc" in.
    recorder.allowChange = [](TextRange, const QString&) { return false; };
    field->setDelegate(recorder.delegate());
    ASSERT_TRUE(driver().type(field, "abc"));
    field->setText("abc");
    auto* clear = field->findChild<QToolButton*>();
    ASSERT_NE(clear, nullptr);
    recorder.calls.clear();
    // The clear button asks to replace the whole text [0,3] with nothing. Because the change is
    // refused, the text stays and no didChange follows.
    driver().tap(clear);
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(recorder.calls, QStringList{"shouldChange:abc [0,3] ''"});

    // An empty function means every change is allowed again. The next tap clears the text, and
    // with nothing left the button hides.
    recorder.allowChange = {};
    recorder.calls.clear();
    driver().tap(clear);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(recorder.calls, (QStringList{"shouldChange:abc [0,3] ''", "didChange:"}));
    EXPECT_FALSE(clear->isVisible());
}

TEST_F(TextFieldTest, SecureEntryStillChecksEveryKeystroke)
{
    TextField* field = addField();
    // Secure entry must still go through the pad's filter: the "a" is dropped, and the displayed
    // text is masked instead of showing the digits.
    field->setSecureTextEntry(true);
    field->setKeyboardType(KeyboardType::NumberPad);
    QStringList afterEachChange;
    TextField::Delegate d;
    d.didChange = [&](TextField* f) { afterEachChange << f->text(); };
    field->setDelegate(d);
    ASSERT_TRUE(driver().type(field, "1a2"));
    EXPECT_EQ(afterEachChange, (QStringList{"1", "12"}));
    EXPECT_NE(field->displayText(), "12");
}

TEST_F(TextFieldTest, AReleasedScreenHearsNothingFromItsFields)
{
    // A screen released while its field is edited: the field must not call back into it.
    auto owner = std::make_shared<ViewController>();
    QWidget* view = owner->view();
    view->setParent(&window());
    view->setGeometry(window().rect());
    view->show();
    auto* field = new TextField(view);
    field->setGeometry(20, 100, 300, 40);
    field->show();
    // The count lives in a shared_ptr captured by value, so each callback holds its own share of
    // it.
    auto calls = std::make_shared<int>(0);
    TextField::Delegate d;
    d.didEndEditing = [calls](TextField*) { ++*calls; };
    d.didChange = [calls](TextField*) { ++*calls; };
    field->setDelegate(d);
    ASSERT_TRUE(driver().type(field, "1"));
    *calls = 0;

    // Resetting the only shared_ptr releases the screen while its field is being edited. drain
    // runs whatever the release deferred. After that, neither didEnd nor didChange may be called,
    // and the keyboard must be gone.
    owner.reset();
    drain();
    EXPECT_EQ(*calls, 0);
    EXPECT_FALSE(window().keyboard()->isShown());
}

TEST_F(TextFieldTest, DestroyingTheEditedFieldHidesTheKeyboardAndTellsNothing)
{
    TextField* field = addField();
    int ends = 0;
    TextField::Delegate d;
    d.didEndEditing = [&](TextField*) { ++ends; };
    field->setDelegate(d);
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_TRUE(window().keyboard()->isShown());
    // Deleting the focused field hides the keyboard, but didEnd is not reported for a field that
    // is being destroyed.
    delete field;
    EXPECT_FALSE(window().keyboard()->isShown());
    EXPECT_EQ(ends, 0);
}

}  // namespace
