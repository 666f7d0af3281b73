/*
 * Tests the chat's emoji panel: the fixed list of 76 emoji and where their keys sit on three
 * scrollable pages, ChatText's deletion and length cut by whole characters, and, in a chat opened
 * on twelve text records, how the emoji button swaps the panel with the keyboard and the picture
 * panel. Pixel counts on window grabs check that emoji draw in colour in the keys, the input and a
 * sent bubble. ChatEmojiTest's SetUp answers the records request before opening the chat, so each
 * test starts with a loaded table.
 */
#include "ChatTest.h"

#include "messages/ChatPictureMessages.h"
#include "messages/ChatText.h"
#include "messages/EmojiPanel.h"
#include "messages/UICopyLable.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"

#include <QFontMetricsF>
#include <QTextCursor>

namespace {

QString emoji(char32_t code)
{
    // Emoji above U+FFFF come out as a surrogate pair, two UTF-16 units, which the list and length
    // tests rely on.
    return QString::fromUcs4(&code, 1);
}

class ChatEmojiTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        answerRecords(texts(12));
        openChat(12);
    }

    // An ASSERT inside a void helper ends only the helper, so the test goes on after a failed tap.
    void tapEmojiButton() { ASSERT_TRUE(driver().tap(chat->emojiButton())); }
    Keyboard* keyboard() { return window().keyboard(); }

    // The pixels of the window in `box` (window points) that are clearly coloured, as an emoji's
    // face is: the texts are dark grey, the input white and the bubbles pale.
    int colouredPixels(const QRect& box)
    {
        const QImage image = window().grab().toImage();
        int coloured = 0;
        // Both edges are included because QRect's right and bottom are the last pixel inside the
        // box.
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor pixel(image.pixel(x, y));
                // A pixel counts only when saturation and value both exceed 128 of 255, which
                // leaves out grey text, the white input and the pale bubbles.
                coloured += pixel.hsvSaturation() > 128 && pixel.value() > 128;
            }
        }
        return coloured;
    }
};

}  // namespace

TEST(EmojiListTest, SeventySixEmojiInCodePointOrderWithoutTheFourGaps)
{
    const QStringList list = EmojiPanel::defaultEmoticons();
    ASSERT_EQ(list.size(), 76);
    // The list runs from U+1F600 to U+1F64F, 80 code points, minus U+1F641 to U+1F644, which gives
    // 76 and puts U+1F640 at index 64 and U+1F645 at index 65.
    EXPECT_EQ(list.first(), emoji(0x1F600));
    EXPECT_EQ(list.at(64), emoji(0x1F640));
    EXPECT_EQ(list.at(65), emoji(0x1F645));
    EXPECT_EQ(list.last(), emoji(0x1F64F));
    for (char32_t gap = 0x1F641; gap <= 0x1F644; ++gap)
        EXPECT_FALSE(list.contains(emoji(gap)));
    for (const QString& e : list)
        EXPECT_EQ(e.size(), 2) << "two UTF-16 units each";
}

TEST(EmojiListTest, KeysFillThePagesRowByRowWithADeleteKeyInTheLastCellOfEach)
{
    // Seven keys per row on a 375-point page, each 375/7 ≈ 53.57 wide and 40 high, with rows at y
    // 15, 60, 105 and 150. A page's four rows hold 28 cells, the last of which is delete, so 27
    // emoji fit on a page. Key 27 therefore opens page two at x 375. Key 75 is 75 − 54 = 21 on
    // page three, which is row 3, column 0, at (750, 150).
    const double key = 375.0 / 7;
    struct Case {
        int number;
        QRectF frame;
    };
    const Case cases[] = {
        {0, {0, 15, key, 40}},
        {6, {6 * key, 15, key, 40}},
        {7, {0, 60, key, 40}},
        {26, {5 * key, 150, key, 40}},
        {27, {375, 15, key, 40}},
        {54, {750, 15, key, 40}},
        {75, {750, 150, key, 40}},  // U+1F64F: the 22nd key of page three
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(EmojiPanel::keyFrame(c.number, 375), c.frame);
    }
    // The delete key takes the seventh cell of the fourth row on every page.
    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(EmojiPanel::deleteKeyFrame(page, 375), QRectF(page * 375 + 6 * key, 150, key, 40));
}

TEST(ChatTextTest, TheDeleteKeyTakesTheLastCharacterAsAPersonSeesIt)
{
    struct Case {
        QString text;
        QString left;
    };
    // Flags, skin tones, joined sequences and a combining accent each go in one deletion, and
    // deleting from empty text leaves it empty.
    const Case cases[] = {
        {QString::fromUtf8("中😀"), QString::fromUtf8("中")},
        {QString::fromUtf8("中🇨🇳"), QString::fromUtf8("中")},                       // a flag
        {QString::fromUtf8("中👍🏽"), QString::fromUtf8("中")},                       // with a skin tone
        {QString::fromUtf8("中👩‍👩‍👧"), QString::fromUtf8("中")},                    // a joined family
        {QString::fromUtf8("ae\u0301"), QString::fromUtf8("a")},                      // an accent
        {QString::fromUtf8("中"), QString()},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChatText::withoutLastCharacter(c.text), c.left) << c.text.toStdString();

    // 199 units plus a two-unit emoji make 201; a cut at 200 would split the surrogate pair, so
    // the emoji is dropped whole.
    EXPECT_EQ(ChatText::cutToLength(QString(199, 'a') + emoji(0x1F600), 200), QString(199, 'a'))
        << "an emoji across the limit goes whole";
    EXPECT_EQ(ChatText::cutToLength(QString(205, 'b'), 200), QString(200, 'b'));
    EXPECT_EQ(ChatText::cutToLength("short", 200), "short");
}

TEST_F(ChatEmojiTest, TheEmojiButtonRaisesThePanelInPlaceOfTheKeyboardAndShowsSend)
{
    typeMessage("x");
    ASSERT_TRUE(keyboard()->isShown());
    tapEmojiButton();
    // Lets the 0.3 s rise finish before any frame is read.
    scheduler().advance(0.3);  // the panel rises
    drain();
    EmojiPanel* panel = chat->emojiview();
    ASSERT_TRUE(panel);
    look("panel");
    EXPECT_FALSE(keyboard()->isShown());
    // The 217-high panel sits at the bottom and the 50-high bar above it at H−267; the table keeps
    // its height H−113 and moves up so its bottom meets the bar.
    EXPECT_EQ(panel->geometry(), QRect(0, H - 217, W, 217));
    // Three pages side by side, each as wide as the window.
    EXPECT_EQ(panel->scrollView()->contentSize(), QSize(3 * W, 217));
    EXPECT_EQ(chat->boom()->geometry(), QRect(0, H - 267, W, 50));
    EXPECT_EQ(chat->tableView()->geometry(), QRect(0, H - 267 - (H - 113), W, H - 113));
    EXPECT_TRUE(chat->emojiButton()->isSelected());
    EXPECT_FALSE(chat->sendPic()->isVisible());
    EXPECT_TRUE(chat->sendText()->isVisible());
    EXPECT_EQ(panel->emojiKeys().size(), 76);
    EXPECT_EQ(panel->deleteKeys().size(), 3);

    // The emoji go to the end of the input; the delete key takes whole characters.
    chat->mainTextView()->setText(QString::fromUtf8("中"));
    ASSERT_TRUE(driver().tap(panel->emojiKeys().first()));
    EXPECT_EQ(chat->mainTextView()->text(), QString::fromUtf8("中") + emoji(0x1F600));
    // Scrolls to the third page so that the last key, U+1F64F, is on screen for the tap.
    panel->scrollView()->setContentOffset({2 * W, 0});
    drain();
    ASSERT_TRUE(driver().tap(panel->emojiKeys().last()));
    EXPECT_EQ(chat->mainTextView()->text(), QString::fromUtf8("中") + emoji(0x1F600) + emoji(0x1F64F));
    // Four deletions: each emoji goes whole, then 中, and a delete on empty input leaves it empty.
    for (const QString& expected : {QString::fromUtf8("中") + emoji(0x1F600), QString::fromUtf8("中"), QString(), QString()}) {
        ASSERT_TRUE(driver().tap(panel->deleteKeys().last()));
        EXPECT_EQ(chat->mainTextView()->text(), expected);
    }
}

TEST_F(ChatEmojiTest, EveryEmojiKeyDrawsInColour)
{
    tapEmojiButton();
    drain();
    EmojiPanel* panel = chat->emojiview();
    ASSERT_TRUE(panel);
    int plain = 0;
    for (Button* key : panel->emojiKeys()) {
        const QImage image = key->grab().toImage();
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                coloured += QColor(image.pixel(x, y)).hsvSaturation() > 80;
        }
        if (coloured < 20) {
            ++plain;
            ADD_FAILURE() << "no colour in key " << key->tag();
        }
    }
    EXPECT_EQ(plain, 0);
}

// The panel's keys use the emoji font itself; the input and the bubbles use the text font,
// which must leave emoji to the colour font rather than draw its own grey outlines.
TEST_F(ChatEmojiTest, AnEmojiInTheInputAndInASentBubbleDrawsInColour)
{
    const QString face = emoji(0x1F600);
    const QString before = QString::fromUtf8("周五见");
    const QString message = before + face;

    TextView* input = chat->mainTextView();
    input->setText(message);
    drain();
    QTextCursor cursor(input->document());
    // The cursor rectangles before and after the emoji bound it in the viewport, and they are
    // mapped to window points for colouredPixels.
    cursor.setPosition(int(before.size()));
    const QRect start = input->cursorRect(cursor);
    cursor.setPosition(int(message.size()));
    const QRect end = input->cursorRect(cursor);
    const QRect inInput(input->viewport()->mapTo(&window(), start.topLeft()),
                        input->viewport()->mapTo(&window(), QPoint(end.left() - 1, start.bottom())));
    // Stops on an empty box, which would count no pixels for the wrong reason.
    ASSERT_GT(inInput.width(), 5);
    look("typed");
    EXPECT_GE(colouredPixels(inInput), 10) << "the emoji in the input";

    answerSend("true");
    answerRecords(QJsonArray{record(message, "me")});
    // Sends the input with type "0"; the server answers with one record holding the message, so
    // the table shows a single row.
    chat->sendcommentWithType("0");
    ASSERT_TRUE(waitFor([&] { return chat->rows().size() == 1 && !chat->isSendingText(); }));
    drain();
    UICopyLable* bubble = cellAt(0)->textBubble();
    ASSERT_TRUE(bubble);
    ASSERT_EQ(bubble->text(), message);
    const QFontMetricsF metrics(bubble->font());
    // The bubble's box starts after the advance of the three leading characters and is as wide as
    // the emoji's advance.
    const QRect inBubble(bubble->mapTo(&window(), QPoint(int(metrics.horizontalAdvance(before)), 0)),
                         QSize(int(metrics.horizontalAdvance(face)), bubble->height()));
    look("sent");
    EXPECT_GE(colouredPixels(inBubble), 10) << "the emoji in the sent bubble";
}

TEST_F(ChatEmojiTest, EditingTheInputTakesThePanelAwayAndLeavesTheButtonAsItWas)
{
    tapEmojiButton();
    drain();
    ASSERT_TRUE(chat->emojiview());
    ASSERT_TRUE(driver().tap(chat->mainTextView()));
    drain();
    EXPECT_FALSE(chat->emojiview());
    EXPECT_TRUE(keyboard()->isShown());
    // The button still shows the keyboard image after the input takes the panel away.
    EXPECT_TRUE(chat->emojiButton()->isSelected()) << "still the keyboard image";
    EXPECT_TRUE(chat->sendPic()->isVisible());
    EXPECT_FALSE(chat->sendText()->isVisible());
    EXPECT_EQ(chat->boom()->geometry(), QRect(0, H - 50, W, 50));
    EXPECT_EQ(chat->tableView()->geometry(), QRect(0, 64, W, H - 113));

    tapEmojiButton();
    drain();
    // With the button still selected, the next tap only clears that state and does not raise the
    // panel.
    EXPECT_FALSE(chat->emojiview()) << "the next tap only flips it back";
    EXPECT_TRUE(keyboard()->isShown());
    EXPECT_FALSE(chat->emojiButton()->isSelected());
}

TEST_F(ChatEmojiTest, ThePanelsTakeEachOthersPlace)
{
    ASSERT_TRUE(driver().tap(chat->sendPic()));
    drain();
    // The picture panel sets bottomCreate, and the emoji button then clears both the flag and the
    // picture panel.
    ASSERT_TRUE(chat->bottomCreate());
    ASSERT_TRUE(chat->pictures().selctVIew());
    tapEmojiButton();
    drain();
    EXPECT_FALSE(chat->pictures().selctVIew());
    EXPECT_FALSE(chat->bottomCreate());
    ASSERT_TRUE(chat->emojiview());

    // A tap on a row takes every panel away.
    ASSERT_TRUE(driver().tap(cellAt(11)->timeLine()));
    scheduler().advance(0.3);
    drain();
    EXPECT_FALSE(chat->emojiview());
    EXPECT_EQ(chat->boom()->geometry(), QRect(0, H - 50, W, 50));
    EXPECT_EQ(chat->tableView()->geometry(), QRect(0, 64, W, H - 113));
}
