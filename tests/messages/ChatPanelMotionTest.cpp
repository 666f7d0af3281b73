#include "ChatTest.h"

#include "messages/ChatPictureMessages.h"
#include "messages/EmojiPanel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

// The frames of the panel, the input bar and the record table at one moment.
struct Frames {
    QRect panel;
    QRect bar;
    QRect table;
};

// The panels of the chat (the picture panel, the emoji panel) move in 0.3 s, on the scheduler:
// a moment is read before the first frame, midway and at the end.
class ChatPanelMotionTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        answerRecords(texts(12));
        openChat(12);
    }

    QWidget* picturePanel() { return chat->pictures().selctVIew(); }
    Frames frames(QWidget* panel) { return {panel ? panel->geometry() : QRect(), chat->boom()->geometry(), chat->tableView()->geometry()}; }
    void advance(double seconds)
    {
        scheduler().advance(seconds);
        drain();
    }
    // Strictly between two values: the view is on its way.
    static void expectBetween(int value, int from, int to, const char* what)
    {
        EXPECT_GT(value, std::min(from, to)) << what;
        EXPECT_LT(value, std::max(from, to)) << what;
    }
};

}  // namespace

TEST_F(ChatPanelMotionTest, APanelRisesFromBelowTheScreenWithTheBarAndTheTableInAThirdOfASecond)
{
    struct Case {
        const char* name;
        int height;
        std::function<QWidget*()> raise;  // taps the button; returns the panel
    };
    const Case cases[] = {
        {"pictures", 70,
         [&]() -> QWidget* {
             return driver().tap(chat->sendPic()) ? picturePanel() : nullptr;
         }},
        {"emoji", 217,
         [&]() -> QWidget* {
             return driver().tap(chat->emojiButton()) ? chat->emojiview() : nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(driver().tap(chat->mainTextView()));  // everything at rest, the keyboard up
        chat->mainTextView()->resignFirstResponder();
        drain();
        const Frames rest = frames(nullptr);
        ASSERT_EQ(rest.bar, QRect(0, H - 50, W, 50));

        QWidget* panel = c.raise();
        ASSERT_TRUE(panel);
        const Frames start = frames(panel);
        EXPECT_EQ(start.panel, QRect(0, H, W, c.height)) << "just below the screen";
        EXPECT_EQ(start.bar, rest.bar);
        EXPECT_EQ(start.table, rest.table);

        const Frames end{QRect(0, H - c.height, W, c.height), QRect(0, H - c.height - 50, W, 50),
                         QRect(0, H - c.height - 50 - (H - 113), W, H - 113)};
        advance(0.15);
        const Frames midway = frames(panel);
        look(QString(c.name) + " rising");
        expectBetween(midway.panel.y(), start.panel.y(), end.panel.y(), "panel");
        expectBetween(midway.bar.y(), start.bar.y(), end.bar.y(), "bar");
        expectBetween(midway.table.y(), start.table.y(), end.table.y(), "table");
        EXPECT_EQ(midway.table.height(), H - 113);

        advance(0.15);
        const Frames done = frames(panel);
        look(QString(c.name) + " up");
        EXPECT_EQ(done.panel, end.panel);
        EXPECT_EQ(done.bar, end.bar);
        EXPECT_EQ(done.table, end.table);
        EXPECT_FALSE(chat->isPanelMoving());
    }
}

TEST_F(ChatPanelMotionTest, ARowTapBringsTheBarDownAndSlidesThePicturePanelAway)
{
    ASSERT_TRUE(driver().tap(chat->sendPic()));
    advance(0.3);
    QPointer<QWidget> panel = picturePanel();
    ASSERT_TRUE(panel);
    const Frames up = frames(panel);
    ASSERT_EQ(up.panel, QRect(0, H - 70, W, 70));

    ASSERT_TRUE(driver().tap(cellAt(11)->timeLine()));
    EXPECT_FALSE(chat->bottomCreate()) << "the flag is cleared at once";
    EXPECT_EQ(frames(panel).panel, up.panel);
    EXPECT_EQ(frames(panel).bar, up.bar);

    advance(0.15);
    const Frames midway = frames(panel);
    ASSERT_TRUE(panel) << "the panel is on its way out";
    look("sliding away");
    expectBetween(midway.panel.y(), H - 70, H, "panel");
    expectBetween(midway.bar.y(), H - 120, H - 50, "bar");
    expectBetween(midway.table.y(), up.table.y(), 64, "table");

    advance(0.15);
    EXPECT_FALSE(panel) << "gone once below the screen";
    EXPECT_EQ(chat->boom()->geometry(), QRect(0, H - 50, W, 50));
    EXPECT_EQ(chat->tableView()->geometry(), QRect(0, 64, W, H - 113));
}

TEST_F(ChatPanelMotionTest, TheEmojiPanelGoesAtOnceOnARowTap)
{
    ASSERT_TRUE(driver().tap(chat->emojiButton()));
    advance(0.3);
    ASSERT_TRUE(chat->emojiview());
    ASSERT_TRUE(driver().tap(cellAt(11)->timeLine()));
    drain();
    EXPECT_FALSE(chat->emojiview());
    advance(0.3);
    EXPECT_EQ(chat->boom()->geometry(), QRect(0, H - 50, W, 50));
    EXPECT_EQ(chat->tableView()->geometry(), QRect(0, 64, W, H - 113));
}

TEST_F(ChatPanelMotionTest, EditingHalfWayThroughARiseLeavesTheBarAtRest)
{
    // The input is tapped while a panel still rises: the bar and the table are put at rest at
    // once, and the rest of the rise does not carry them up again.
    ASSERT_TRUE(driver().tap(chat->sendPic()));
    advance(0.1);
    ASSERT_TRUE(driver().tap(chat->mainTextView()));
    drain();
    EXPECT_FALSE(picturePanel());
    EXPECT_EQ(chat->boom()->geometry(), QRect(0, H - 50, W, 50));
    advance(0.3);
    EXPECT_EQ(chat->boom()->geometry(), QRect(0, H - 50, W, 50));
    EXPECT_EQ(chat->tableView()->geometry(), QRect(0, 64, W, H - 113));

    // The same for the emoji panel.
    chat->mainTextView()->resignFirstResponder();
    ASSERT_TRUE(driver().tap(chat->emojiButton()));
    advance(0.1);
    ASSERT_TRUE(chat->emojiview());
    ASSERT_TRUE(driver().tap(chat->mainTextView()));
    advance(0.3);
    EXPECT_FALSE(chat->emojiview());
    EXPECT_EQ(chat->boom()->geometry(), QRect(0, H - 50, W, 50));
    EXPECT_EQ(chat->tableView()->geometry(), QRect(0, 64, W, H - 113));
}
