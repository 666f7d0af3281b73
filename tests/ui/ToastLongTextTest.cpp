#include "platform/ui/Label.h"
#include "platform/ui/Toast.h"
#include "support/UiTest.h"

#include <QElapsedTimer>

namespace {

class ToastLongTextTest : public UiTest {};

struct LongMessage {
    const char* name;
    QString text;
};

// Messages of 100,000 characters, as a broken server sends them in "msg": one word with no
// place to break, Chinese characters, many short lines.
QList<LongMessage> longMessages()
{
    QString lines;
    for (int line = 1; lines.size() < 100000; ++line)
        lines += QStringLiteral("第%1行\n").arg(line);
    return {{"one word", QString(100000, QLatin1Char('W'))},
            {"chinese", QString(100000, QChar(0x957f))},
            {"short lines", lines}};
}

// A toast is never taller than the view it stands over: a message of any length shows as many
// lines as fit, the last ending in "…", instead of a box of thousands of lines that took
// seconds of text layout while the screen froze.
TEST_F(ToastLongTextTest, AMessageOfAHundredThousandCharactersShowsTheLinesThatFitTheWindow)
{
    for (const LongMessage& message : longMessages()) {
        SCOPED_TRACE(message.name);
        QElapsedTimer timer;
        timer.start();
        Toast* toast = Toast::showText(&window(), message.text, 2.0);
        ASSERT_NE(toast, nullptr);
        toast->grab();  // painted once, as it shows
        const qint64 ms = timer.elapsed();

        EXPECT_TRUE(window().rect().contains(toast->geometry())) << toast->geometry().height();
        const auto* label = toast->findChild<Label*>("toastText");
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(toast->rect().contains(label->geometry()));
        const QString shown = label->paintedText().shown;
        EXPECT_GT(shown.count('\n'), 5) << "the box shows as many lines as fit";
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.right(20).toStdString();
        EXPECT_TRUE(message.text.startsWith(shown.section('\n', 0, 0)));
        // Generous for a loaded machine and the sanitizer build; laying out every line took
        // seconds.
        EXPECT_LT(ms, 3000);

        scheduler().advance(2.0);
        EXPECT_TRUE(driver().toastTexts().isEmpty());
    }
}

}  // namespace
