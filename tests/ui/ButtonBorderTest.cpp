#include "platform/ui/Button.h"
#include "support/UiTest.h"

namespace {

class ButtonBorderTest : public UiTest {
protected:
    // The runs of border colour and of background along the top line of the button, between
    // its corners: "5+3-5+3-…".
    static QString topRuns(Button& button, const QColor& border)
    {
        const QImage image = button.grab().toImage();
        QString runs;
        bool inDash = false;
        int length = 0;
        const auto close = [&] {
            if (length > 0)
                runs += QString::number(length) + (inDash ? '+' : '-');
        };
        for (int x = 1; x < image.width() - 1; ++x) {
            const bool dash = image.pixelColor(x, 0) == border;
            if (dash != inDash || x == 1) {
                close();
                inDash = dash;
                length = 0;
            }
            ++length;
        }
        close();
        return runs;
    }
};

}  // namespace

TEST_F(ButtonBorderTest, ADashedBorderAlternatesDashesWithSquareCapsAndGaps)
{
    const QColor grey("#c7c7c7");
    auto* button = new Button(newPage());
    button->setGeometry(0, 0, 32, 32);
    button->setBackgroundColor(Qt::white);
    button->setBorder(1, grey);
    button->show();
    EXPECT_EQ(topRuns(*button, grey), "30+") << "solid unless dashed";

    button->setBorderDashes(4, 4);
    EXPECT_EQ(button->borderDashOn(), 4);
    // Four points on and four off; the square caps lengthen each dash by half the width at
    // each end.
    EXPECT_TRUE(topRuns(*button, grey).contains("3-5+3-5+3-")) << topRuns(*button, grey).toStdString();
    const QImage image = button->grab().toImage();
    EXPECT_EQ(image.pixelColor(16, 16), QColor(Qt::white)) << "nothing drawn inside";

    button->setBorderDashes(0, 0);
    EXPECT_EQ(topRuns(*button, grey), "30+");
}
