/*
 * Feeds markup-like text to a navigation title, a toast, a table cell, a picker row and an alert,
 * then checks each shows it as plain characters. Each parameter's text may name a local PNG of a
 * unique colour. An inotify watch on that file records any later open or read. markupPixels then
 * scans the window for red or for the picture's colour. showsAsGiven compares painted text with
 * the input, ignoring whitespace and allowing an elided end.
 */
#include "platform/ui/AlertController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/Toast.h"
#include "support/UiTest.h"

#include <QImage>

#include <sys/inotify.h>
#include <unistd.h>

#include <memory>

namespace {

// A colour that nothing of the platform paints: the picture's.
constexpr QColor kPictureColor{0x13, 0xf2, 0xa7};
const QString kPicturePlace = QStringLiteral("%PICTURE%");

struct HostileText {
    const char* name;
    // The placeholder is replaced in SetUp with the real temporary path.
    QString text;  // kPicturePlace stands for the picture's path
};

// gtest uses this to print a parameter as its text in failure messages.
void PrintTo(const HostileText& hostile, std::ostream* out)
{
    *out << hostile.text.toStdString();
}

// One row showing a text in its cell's label.
class OneRow : public TableViewDataSource {
public:
    explicit OneRow(QString text) : m_text(std::move(text)) {}
    int numberOfRowsInSection(TableView&, int) override { return 1; }
    TableViewCell* cellForRowAtIndexPath(TableView&, const IndexPath&) override
    {
        auto* cell = new TableViewCell(TableViewCell::Style::Default);
        cell->textLabel()->setText(m_text);
        return cell;
    }

private:
    QString m_text;
};

// Whitespace is dropped from both sides, so wrapping or trimming of spaces does not count as a
// difference.
QString withoutSpace(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// The characters as given, whole or elided at the end for want of room.
::testing::AssertionResult showsAsGiven(const QString& shown, const QString& text)
{
    const QString drawn = withoutSpace(shown);
    const QString given = withoutSpace(text);
    if (drawn == given)
        return ::testing::AssertionSuccess();
    // An elided string passes when its text before the final "…" is a prefix of the input. It must
    // be longer than 4 characters. For example "<b>W…" has 5 characters, and "<b>W" starts
    // "<b>WWWW</b>".
    if (drawn.endsWith(QStringLiteral("…")) && drawn.size() > 4 && given.startsWith(drawn.chopped(1)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "drawn \"" << shown.toStdString() << "\" for \"" << text.toStdString() << "\"";
}

// Server text reaches the screen as plain text: a toast, a navigation title, an alert, a table
// cell and a picker row each draw the characters as given, never what they would mean as
// markup, and never load the local picture an <img> names.
class ServerTextTest : public UiTest, public ::testing::WithParamInterface<HostileText> {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        picturePath = tempPath("picture.png");
        QImage picture(40, 40, QImage::Format_RGB32);
        picture.fill(kPictureColor);
        // The picture is saved before the watch exists, so writing it is not counted as opening
        // it.
        ASSERT_TRUE(picture.save(picturePath, "PNG"));
        text = GetParam().text;
        // Every occurrence of the placeholder becomes the path, so the <img> case names a real
        // file.
        text.replace(kPicturePlace, picturePath);

        // Any opening or reading of the picture from now on shows here.
        watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, picturePath.toLocal8Bit().constData(), IN_OPEN | IN_ACCESS), 0);
    }
    void TearDown() override
    {
        if (watch >= 0)
            ::close(watch);
        UiTest::TearDown();
    }

    bool pictureWasOpened() const
    {
        char events[4096];
        // The read returns more than zero only if at least one event is queued. With nothing
        // queued, the non-blocking read returns -1.
        return ::read(watch, events, sizeof events) > 0;
    }

    // Pixels of the window that are red, or of the picture's colour.
    QStringList markupPixels()
    {
        const QImage shot = window().grab().toImage();
        QStringList found;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // A pixel counts as red when its red channel exceeds both others by more than 80.
                // Pure red (255, 0, 0) scores 255.
                if (c.red() - std::max(c.green(), c.blue()) > 80)
                    found << QStringLiteral("red at %1,%2").arg(x).arg(y);
                else if (std::abs(c.red() - kPictureColor.red()) < 4 && std::abs(c.green() - kPictureColor.green()) < 4
                         && std::abs(c.blue() - kPictureColor.blue()) < 4)
                    found << QStringLiteral("picture at %1,%2").arg(x).arg(y);
            }
        }
        // At most five hits are returned, which keeps a failure message short.
        return found.mid(0, 5);
    }

    QString picturePath;
    QString text;
    int watch = -1;
};

TEST_P(ServerTextTest, EveryWidgetDrawsTheCharactersAsGiven)
{
    auto screen = std::make_shared<ViewController>();
    screen->setTitle(text);
    auto nav = std::make_shared<NavigationController>(screen);
    window().setRootViewController(nav);

    OneRow row(text);
    auto* table = new TableView(TableView::Style::Plain, screen->view());
    table->setGeometry(0, 64, 375, 88);
    table->setDataSource(&row);
    table->show();

    auto* picker = new PickerView(screen->view());
    picker->setDataSource({[](PickerView*) { return 2; },
                           [this](PickerView*, int index) { return index == 0 ? text : QStringLiteral("其他"); }});
    picker->setGeometry(0, 400, 375, 216);
    picker->show();

    Toast* toast = Toast::showTextAt(screen->view(), text, -140, 2.0);
    driver().settle();

    auto* title = nav->view()->findChild<Label*>("navigationTitle");
    ASSERT_TRUE(title);
    auto* toastText = toast->findChild<Label*>("toastText");
    ASSERT_TRUE(toastText);
    auto* cell = table->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    for (const Label* label : {title, toastText, cell->textLabel()}) {
        // Each label keeps the text exactly as given, and what it paints must also match.
        EXPECT_EQ(label->text(), text);
        EXPECT_TRUE(showsAsGiven(label->paintedText().shown, text)) << label->objectName().toStdString();
    }
    // Only the first line of the picker's painted text belongs to row 0.
    EXPECT_TRUE(showsAsGiven(picker->paintedText().shown.section('\n', 0, 0), text));
    EXPECT_EQ(markupPixels(), QStringList{});

    auto alert = AlertController::create(text, text);
    alert->addAction("确定", AlertAction::Style::Default);
    screen->presentViewController(alert, false);
    driver().settle();
    const auto shown = driver().alert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, text);
    EXPECT_EQ(shown->message, text);
    for (const char* name : {"alertTitle", "alertMessage"}) {
        auto* label = alert->view()->findChild<Label*>(name);
        ASSERT_TRUE(label);
        EXPECT_TRUE(showsAsGiven(label->paintedText().shown, text)) << name;
    }
    // The alert is presented on top, so the window is scanned again with it showing.
    EXPECT_EQ(markupPixels(), QStringList{});
    EXPECT_FALSE(pictureWasOpened()) << "the picture an <img> names is never read";
}

INSTANTIATE_TEST_SUITE_P(Hostile, ServerTextTest,
                         ::testing::Values(HostileText{"Bold", "<b>WWWW</b>"},
                                           HostileText{"Red", "<font color=\"#ff0000\">WWWW</font>"},
                                           HostileText{"LocalPicture", "<img src=\"file://%PICTURE%\">"},
                                           HostileText{"Link", "<a href=\"x\">a</a>"},
                                           HostileText{"Entity", "&lt;b&gt;"}),
                         [](const ::testing::TestParamInfo<HostileText>& info) { return std::string(info.param.name); });

}  // namespace
