/*
 * Checks that a SearchBar reports to its delegate each edit a person types, the search key and the
 * cancel button. Text set by code is not reported. The fixture puts the bar on a root screen and
 * gives it a delegate whose three callbacks append tagged strings to calls. Each test then
 * compares that list with the expected sequence.
 */
#include "platform/ui/Button.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "support/UiTest.h"

#include <QTest>

namespace {

class SearchBarTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        screen = std::make_shared<ViewController>();
        window().setRootViewController(screen);
        bar = new SearchBar(screen->view());
        bar->setGeometry(0, 20, 375, 41);
        bar->show();
        SearchBar::Delegate delegate;
        // Each change is recorded with the whole text after the edit, not with the key that caused
        // it.
        delegate.textDidChange = [this](SearchBar*, const QString& text) { calls << "change:" + text; };
        delegate.cancelButtonClicked = [this](SearchBar*) { calls << "cancel"; };
        // The search entry reads the bar's text at the moment the return key is handled.
        delegate.searchButtonClicked = [this](SearchBar* b) { calls << "search:" + b->text(); };
        bar->setDelegate(delegate);
    }

    std::shared_ptr<ViewController> screen;
    SearchBar* bar = nullptr;
    QStringList calls;
};

}  // namespace

TEST_F(SearchBarTest, EveryChangeAPersonMakesIsToldWithTheWholeText)
{
    bar->setPlaceholder("请输入学校");
    EXPECT_EQ(bar->textField()->placeholder(), "请输入学校");
    ASSERT_TRUE(driver().type(bar->textField(), "ab"));
    QTest::keyClick(bar->textField(), Qt::Key_Backspace);
    QTest::keyClick(bar->textField(), Qt::Key_Backspace);
    // Typing "ab" gives two changes and each backspace gives one more. The last change carries the
    // empty text.
    EXPECT_EQ(calls, QStringList({"change:a", "change:ab", "change:a", "change:"})) << "also when it becomes empty";

    calls.clear();
    bar->setText("复旦");
    EXPECT_EQ(bar->text(), "复旦");
    EXPECT_TRUE(calls.isEmpty()) << "setting the text tells nothing";

    // Return triggers the search callback with the text set by code.
    QTest::keyClick(bar->textField(), Qt::Key_Return);
    EXPECT_EQ(calls, QStringList{"search:复旦"});
    EXPECT_FALSE(bar->textField()->isEditing()) << "the return key ends the editing";
}

TEST_F(SearchBarTest, TheCancelButtonShowsOnlyWhenAskedAndTellsTheDelegate)
{
    EXPECT_FALSE(bar->cancelButton()->isVisible());
    // The field's width is recorded before the cancel button is shown, for comparison after.
    const int fullWidth = bar->textField()->width();
    bar->setShowsCancelButton(true);
    ASSERT_TRUE(bar->cancelButton()->isVisible());
    EXPECT_EQ(bar->cancelButton()->title(), "取消");
    EXPECT_LT(bar->textField()->width(), fullWidth) << "the field makes room for it";
    // The field's right edge stays left of the button's left edge, so the two do not overlap.
    EXPECT_LE(bar->textField()->geometry().right(), bar->cancelButton()->geometry().left());
    // With the field narrowed, cutTexts is expected to report nothing.
    EXPECT_EQ(driver().cutTexts(), QStringList{});
    ASSERT_TRUE(driver().tap(bar->cancelButton()));
    EXPECT_EQ(calls, QStringList{"cancel"});
}
