/*
 * Exercises TextView's delegate hooks, its input-method composition (marked text), editing start
 * and end, quiet programmatic text, scrolling and the input-language setting. The fixture makes a
 * ViewController the window's root and puts a 300×80 TextView at (20,100) on its view. Tests then
 * drive it through the screen driver, key clicks and synthetic input-method events. A delegate
 * hook is consulted with the text as it stands before a change. The matching didChange comes after
 * the change is applied.
 */
#include "platform/core/Settings.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/InputLanguage.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "support/UiTest.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QJsonObject>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace {

// Each test starts with a fresh root screen holding one visible TextView, so delegates set in one
// test never reach another.
class TextViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        screen = std::make_shared<ViewController>();
        window().setRootViewController(screen);
        // The view is a child of the root's view, so it lies inside the window where driver taps
        // and hit tests can find it.
        view = new TextView(screen->view());
        view->setGeometry(20, 100, 300, 80);
        view->show();
    }

    // Sends one input method event: the preedit becomes the marked text, and a commit string, when
    // given, is inserted. compose("", "x") therefore ends a composition by committing "x".
    void compose(const QString& preedit, const QString& commit = {})
    {
        QInputMethodEvent event(preedit, {});
        // A commit is set only when given, so a preedit-only event keeps the composition open.
        if (!commit.isEmpty())
            event.setCommitString(commit);
        QApplication::sendEvent(view, &event);
    }

    std::shared_ptr<ViewController> screen;
    TextView* view = nullptr;
};

// Each edit asks shouldChangeText with the old text, then reports didChange. Typing "h" asks at
// [0,0], Return inserts "\n" at 1, Backspace replaces [1,1] with nothing, and paste inserts the
// clipboard string at the caret.
TEST_F(TextViewTest, ShouldChangeSeesTheOldTextAndALineBreakForTheReturnKey)
{
    QStringList calls;
    TextView::Delegate d;
    d.shouldChangeText = [&](TextView* v, TextRange r, const QString& s) {
        // Each record reads "old text [location,length] 'replacement'", so both the range and the
        // state before the edit are checked.
        calls << QString("%1 [%2,%3] '%4'").arg(v->text()).arg(r.location).arg(r.length).arg(s);
        return true;
    };
    d.didChange = [&](TextView* v) { calls << "did:" + v->text(); };
    view->setDelegate(d);
    ASSERT_TRUE(driver().type(view, "h"));
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Backspace);
    Clipboard::setString("你好");
    QTest::keySequence(view, QKeySequence::Paste);

    // The third entry shows Backspace as a one-character range with an empty replacement, not as a
    // separate delete call.
    EXPECT_EQ(calls, (QStringList{
        " [0,0] 'h'", "did:h",
        "h [1,0] '\n'", "did:h\n",
        "h\n [1,1] ''", "did:h",
        "h [1,0] '你好'", "did:h你好",
    }));
}

TEST_F(TextViewTest, ARefusedLineBreakIsNotInserted)
{
    // The way a chat input sends on the return key instead of breaking the line.
    int sends = 0;
    TextView::Delegate d;
    // Only the line break is refused and counted. Everything else, including the typed characters,
    // is let through.
    d.shouldChangeText = [&](TextView*, TextRange, const QString& s) {
        if (s == "\n") {
            ++sends;
            return false;
        }
        return true;
    };
    view->setDelegate(d);
    // With the Send type the keyboard's return key carries the send title checked below. It still
    // only offers "\n" to the delegate.
    view->setReturnKeyType(ReturnKeyType::Send);
    ASSERT_TRUE(driver().type(view, "在吗"));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(view->text(), "在吗");
    EXPECT_EQ(sends, 1);

    // The keyboard area's return key goes the same way.
    auto* returnKey = driver().findByName("keyboardReturn");
    ASSERT_NE(returnKey, nullptr);
    EXPECT_EQ(ScreenDriver::textOf(returnKey), "发送");
    driver().tap(returnKey);
    // The tap is offered to shouldChangeText like the hardware key, so the refusal again leaves
    // the text unchanged.
    EXPECT_EQ(sends, 2);
    EXPECT_EQ(view->text(), "在吗");
}

TEST_F(TextViewTest, MarkedTextIsTheCompositionAndIsUpToDateWhenTheDelegateHears)
{
    QList<QPair<QString, TextRange>> heard;  // text and marked range at each didChange
    TextView::Delegate d;
    d.didChange = [&](TextView* v) { heard.append({v->text(), v->markedTextRange()}); };
    view->setDelegate(d);
    ASSERT_TRUE(driver().type(view, "ab"));
    // Drops the didChange records from typing "ab", so only the composition's notifications are
    // counted.
    heard.clear();

    compose("ni");
    EXPECT_EQ(view->text(), "ab");
    EXPECT_TRUE(view->hasMarkedText());
    EXPECT_EQ(view->markedText(), "ni");
    // The marked range starts after "ab", at 2. Its length is that of the preedit: 2 for "ni",
    // then 3 for "nih".
    EXPECT_EQ(view->markedTextRange(), (TextRange{2, 2}));

    compose("nih");
    compose("", "你好");
    EXPECT_EQ(view->text(), "ab你好");
    EXPECT_FALSE(view->hasMarkedText());
    EXPECT_TRUE(view->markedTextRange().isEmpty());

    // There are three notifications, one per input method event. By the third, the commit has
    // ended the composition and the marked range is empty.
    ASSERT_EQ(heard.size(), 3);
    EXPECT_EQ(heard[0].second, (TextRange{2, 2}));
    EXPECT_EQ(heard[1].second, (TextRange{2, 3}));
    EXPECT_EQ(heard[2], (QPair<QString, TextRange>{"ab你好", TextRange{}}));
}

TEST_F(TextViewTest, ARefusedCommitKeepsTheTextAndEndsTheComposition)
{
    TextView::Delegate d;
    // Only replacements of at most one character pass, so a two-character commit is refused while
    // a single-character one is accepted.
    d.shouldChangeText = [](TextView*, TextRange, const QString& s) { return s.size() <= 1; };
    view->setDelegate(d);
    ASSERT_TRUE(view->becomeFirstResponder());
    compose("zhong");
    compose("", "中国");
    // The refused commit leaves neither the text nor the marked preedit behind.
    EXPECT_EQ(view->text(), "");
    EXPECT_FALSE(view->hasMarkedText());
    compose("", "中");
    EXPECT_EQ(view->text(), "中");
}

TEST_F(TextViewTest, EditingBeginsAndEndsThroughTheDelegate)
{
    QStringList calls;
    bool allow = false;
    TextView::Delegate d;
    // The flag is read on each tap, so the same delegate first refuses and then allows editing.
    d.shouldBeginEditing = [&](TextView*) {
        calls << "should";
        return allow;
    };
    d.didBeginEditing = [&](TextView*) { calls << "begin"; };
    d.didEndEditing = [&](TextView*) { calls << "end"; };
    view->setDelegate(d);

    // A refused begin leaves the view without focus and the keyboard hidden.
    driver().tap(view);
    EXPECT_FALSE(view->hasFocus());
    EXPECT_FALSE(window().keyboard()->isShown());
    allow = true;
    driver().tap(view);
    EXPECT_TRUE(view->isEditing());
    EXPECT_TRUE(window().keyboard()->isShown());
    // This point lies outside the view's rectangle (x 20–320, y 100–180), on the root screen's
    // background.
    driver().tapAt(QPoint(180, 300));  // the screen's background ends editing
    EXPECT_FALSE(view->isEditing());
    // "should" is asked on both taps, but begin and end come only for the allowed one.
    EXPECT_EQ(calls, (QStringList{"should", "should", "begin", "end"}));
}

TEST_F(TextViewTest, SetTextAsksAndTellsNothing)
{
    int calls = 0;
    TextView::Delegate d;
    // The comma operator counts the call and then returns true.
    d.shouldChangeText = [&](TextView*, TextRange, const QString&) { return ++calls, true; };
    d.didChange = [&](TextView*) { ++calls; };
    view->setDelegate(d);
    // setText replaces the text without consulting or notifying the delegate, so the counter stays
    // at zero.
    view->setText("请输入评论信息");
    EXPECT_EQ(view->text(), "请输入评论信息");
    EXPECT_EQ(calls, 0);
}

TEST_F(TextViewTest, ALongTextScrollsWithoutADesktopScrollBar)
{
    QStringList lines;
    // Twelve lines are more than an 80-pixel-high view shows, so the text must scroll.
    for (int i = 1; i <= 12; ++i)
        lines << QStringLiteral("第%1行").arg(i);
    view->setText(lines.join('\n'));  // the caret at the end, in view
    driver().settle();

    for (const QJsonValue& entry : driver().scene())
        EXPECT_NE(entry.toObject()["class"].toString().toStdString(), "QScrollBar");
    EXPECT_EQ(view->viewport()->width(), view->width()) << "the text has the whole width";
    EXPECT_TRUE(view->paintedText().shown.endsWith("第12行"));

    // The wheel still scrolls it back to the start.
    const QPoint centre = view->viewport()->rect().center();
    // Twelve upward notches of 120 each are enough to reach the top of twelve lines.
    for (int notch = 0; notch < 12; ++notch) {
        QWheelEvent wheel(centre, view->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
    }
    driver().settle();
    EXPECT_TRUE(view->paintedText().shown.startsWith("第1行"));
    EXPECT_EQ(driver().cutTexts().size(), 1) << "a person sees the lines that fit, not all of them";
}

TEST_F(TextViewTest, TheInputLanguageIsASettingWithSimplifiedChineseByDefault)
{
    // With no setting stored the primary language is the default. Once the setting is written, the
    // next call returns the stored value.
    EXPECT_EQ(InputLanguage::primaryLanguage(), "zh-Hans");
    settings().setValue("device/input_language", "en-US");
    EXPECT_EQ(InputLanguage::primaryLanguage(), "en-US");
}

}  // namespace
