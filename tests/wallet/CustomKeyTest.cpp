/*
 * Tests the CustomKey password popup shown over the home view, mainly by driving its number pad
 * and reading what it posts. SetUp subscribes to CustomKey::kNotification and appends each
 * notification's text and sender to `posted`, so a test clears `posted` before an action and then
 * counts what arrived. showPopup builds the popup and drains the event loop so that keyboard and
 * focus have settled before any check. highlighted reads the box colours and fails when more than
 * one box has the next-box colour or when any box has a third colour.
 */
#include "WalletScreenTest.h"

#include "platform/ui/Keyboard.h"

namespace {

// One captured notification; the sender is kept as a raw pointer so it can be compared with the
// popup to check who posted.
struct Posted {
    QString text;
    const void* sender;
};

// A popup on a plain screen of the window, and every "CustomKey" it posts.
class CustomKeyTest : public WalletScreenTest {
protected:
    void SetUp() override
    {
        WalletScreenTest::SetUp();
        // Pending events run before the observer is installed, so anything they post is never
        // recorded in `posted`.
        drain();
        // The token is held in m_token for the fixture's life.
        m_token = env::notifications().observe(CustomKey::kNotification, [this](const Notification& n) {
            posted.append({n.object.toString(), n.sender});
        });
    }

    CustomKey* showPopup(int count = 6)
    {
        // `count` is passed straight through, so TheCountFallsBackToSixBoxes can try zero and
        // negative counts with the same geometry.
        auto* popup = new CustomKey(QRect(37, 233, 300, 160), count, CustomKey::kPasswordPopup, home->view());
        popup->show();
        drain();
        return popup;
    }

    // The index of the box that stands out, or -1.
    static int highlighted(CustomKey* popup)
    {
        int found = -1;
        const auto boxes = popup->subTextFields();
        for (int i = 0; i < boxes.size(); ++i) {
            if (boxes[i]->backgroundColor() == CustomKey::kNextBoxColor) {
                EXPECT_EQ(found, -1) << "two boxes stand out";
                found = i;
            } else {
                EXPECT_EQ(boxes[i]->backgroundColor(), CustomKey::kBoxColor);
            }
        }
        return found;
    }

    QList<Posted> posted;

private:
    std::shared_ptr<ObservationToken> m_token;
};

}  // namespace

TEST_F(CustomKeyTest, TheNumberPadComesUpWithThePopupAndAgainOnATapOnTheBoxes)
{
    CustomKey* popup = showPopup();
    Keyboard* keyboard = window().keyboard();
    ASSERT_TRUE(keyboard);
    EXPECT_TRUE(keyboard->isShown());
    EXPECT_TRUE(popup->mainInputField()->hasFocus());
    EXPECT_TRUE(driver().findByText("9"));
    EXPECT_FALSE(driver().findByText(".")) << "digits only";

    // The keyboard is dismissed first, so the later tap on begainner has to bring it back.
    popup->resignFirstResponder();
    drain();
    EXPECT_FALSE(keyboard->isShown());
    ASSERT_TRUE(driver().tap(popup->begainner()));
    drain();
    EXPECT_TRUE(keyboard->isShown());
    EXPECT_TRUE(popup->mainInputField()->hasFocus());
}

TEST_F(CustomKeyTest, EachKeystrokePostsTheWholeTextAsItWillBeAndMarksTheNextBox)
{
    CustomKey* popup = showPopup();
    struct Step {
        const char* key;  // a digit, or "del"
        QString posted;
        int next;         // the box that stands out afterwards, -1 for none
    };
    // Each step checks the key, then the text posted, then the box that stands out. After six
    // digits every box is full, so none stands out (-1). A seventh digit still posts "1234567".
    // Deleting back to "12345" marks box 5 again, and deleting the last digit posts "" with no box
    // marked.
    const Step steps[] = {
        {"1", "1", 1}, {"2", "12", 2}, {"3", "123", 3}, {"4", "1234", 4}, {"5", "12345", 5},
        {"6", "123456", -1}, {"7", "1234567", -1}, {"del", "123456", -1}, {"del", "12345", 5},
        {"del", "1234", 4}, {"del", "123", 3}, {"del", "12", 2}, {"del", "1", 1}, {"del", "", -1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.posted.toStdString());
        posted.clear();
        if (QString(step.key) == "del")
            deleteDigit();
        else
            typeDigits(step.key);
        // Exactly one notification per keystroke.
        ASSERT_EQ(posted.size(), 1);
        EXPECT_EQ(posted[0].text, step.posted);
        EXPECT_EQ(posted[0].sender, popup) << "the popup names itself";
        EXPECT_EQ(popup->num(), step.posted.size());
        EXPECT_EQ(popup->text(), step.posted);
        EXPECT_EQ(highlighted(popup), step.next);
    }
}

TEST_F(CustomKeyTest, TheBoxesShowOneSecretCharacterEachAndClearingEmptiesThem)
{
    CustomKey* popup = showPopup();
    ASSERT_EQ(popup->subTextFields().size(), 6);
    typeDigits("4071");
    const auto fields = popup->subTextFields();
    const QString expected = "4071";
    for (int i = 0; i < fields.size(); ++i) {
        EXPECT_TRUE(fields[i]->isSecureTextEntry());
        EXPECT_EQ(fields[i]->text(), i < 4 ? expected.mid(i, 1) : QString()) << "box " << i;
        // Boxes are 41 wide on a 47 pitch, so box 3 starts at x = 141.
        EXPECT_EQ(fields[i]->geometry(), QRect(47 * i, 0, 41, 41));
    }
    EXPECT_TRUE(popup->mainInputField()->isSecureTextEntry());

    posted.clear();
    popup->clearText();
    // After clearText the text is null, not merely empty.
    EXPECT_TRUE(popup->text().isNull());
    EXPECT_EQ(boxes(popup), "");
    EXPECT_EQ(popup->mainInputField()->text(), "");
    EXPECT_EQ(highlighted(popup), 4) << "the colours stay as they were";
    EXPECT_TRUE(posted.isEmpty()) << "clearing is not a keystroke";

    typeDigits("8");
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].text, "8");
}

TEST_F(CustomKeyTest, TheCountFallsBackToSixBoxes)
{
    // Zero and -3 both give six boxes; 4 is kept as it is.
    for (const auto& [count, boxes] : {std::pair{0, 6}, std::pair{-3, 6}, std::pair{4, 4}}) {
        SCOPED_TRACE(count);
        CustomKey* popup = showPopup(count);
        EXPECT_EQ(popup->numOfPasswordChars(), boxes);
        EXPECT_EQ(popup->subTextFields().size(), boxes);
        // Each popup is deleted before the next one is built, so they do not pile up on the home
        // view.
        delete popup;
    }
}

TEST_F(CustomKeyTest, TheCloseButtonTakesTheContentAndTheKeyboardAway)
{
    CustomKey* popup = showPopup();
    typeDigits("12");
    ASSERT_TRUE(driver().tap(driver().findByName("CustomKeyClose")));
    drain();
    // Closing leaves bg and mainInputField null, which is why the clearText call below runs on a
    // popup with no fields.
    EXPECT_FALSE(popup->bg());
    EXPECT_FALSE(popup->mainInputField());
    EXPECT_FALSE(window().keyboard()->isShown());
    EXPECT_FALSE(driver().findByText("请输入支付密码"));
    popup->clearText();  // nothing left to clear, and no harm
    EXPECT_EQ(popup->text(), "");
}
