#include "platform/ui/Toast.h"
#include "support/UiTest.h"

namespace {

class ToastOffsetTest : public UiTest {};

// A toast placed above or below the middle of a view that is not at the window's origin: the
// box moves by exactly the offset from where the centred toast stands, and keeps its time.
TEST_F(ToastOffsetTest, BoxStandsAtTheOffsetFromTheViewsCentre)
{
    auto* list = new QWidget(&window());
    list->setGeometry(0, 105, 375, 519);
    list->show();

    const QRect centred = Toast::showText(list, "网络请求超时", 1.0)->geometry();
    EXPECT_NEAR(centred.center().y(), 105 + 519 / 2, 1);

    for (int offset : {-100, 0, 60}) {
        SCOPED_TRACE(offset);
        int completions = 0;
        Toast* toast = Toast::showTextAt(list, "网络请求超时", offset, 1.0, [&] { ++completions; });
        ASSERT_NE(toast, nullptr);
        EXPECT_EQ(toast->geometry(), centred.translated(0, offset));
        EXPECT_EQ(toast->parentWidget(), &window());
        scheduler().advance(1.0);
        EXPECT_EQ(completions, 1);
    }
    EXPECT_TRUE(driver().toastTexts().isEmpty());
}

}  // namespace
