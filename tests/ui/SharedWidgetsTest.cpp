/*
 * Checks shell widgets built on the platform: picture URLs built from settings hosts and a key, a
 * verification-code button countdown on the scheduler, list refresh controls installed on a table,
 * and Button image insets and borders. The fixture stores both picture hosts in settings before
 * each test and creates a blank page to hold the widgets. The tests advance the scheduler's
 * virtual clock, so a countdown runs without real waiting.
 */
#include "platform/core/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "shell/widgets/CodeButtonCountdown.h"
#include "shell/widgets/PictureUrl.h"
#include "shell/widgets/RefreshControls.h"
#include "support/UiTest.h"

#include <QImage>

namespace {

class SharedWidgetsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        settings().setValue("pictures/host", "pic.example.test");
        settings().setValue("pictures/alternate_host", "img.example.test");
        page = newPage();
    }
    QWidget* page = nullptr;
};

}  // namespace

TEST_F(SharedWidgetsTest, PictureUrlsEscapeTheKeyAsOneSegment)
{
    EXPECT_EQ(PictureUrl::full("2016-05-01_ab12cd34.png"), "http://pic.example.test/2016-05-01_ab12cd34.png");
    EXPECT_EQ(PictureUrl::cropped("k.png", 70, 70), "http://pic.example.test/k.png?imageView2/1/w/70/h/70/interlace/1");
    EXPECT_EQ(PictureUrl::fitted("k.png", 130, PictureUrl::Host::Alternate),
              "http://img.example.test/k.png?imageView2/2/h/130/interlace/1");
    // A key cannot reach another folder, add a query or cut the URL.
    EXPECT_EQ(PictureUrl::full("../a?b#c d/e"), "http://pic.example.test/..%2Fa%3Fb%23c%20d%2Fe");
    EXPECT_EQ(PictureUrl::cropped("x?imageView2/0", 10, 10),
              "http://pic.example.test/x%3FimageView2%2F0?imageView2/1/w/10/h/10/interlace/1");
    // An empty key gives an empty URL rather than the bare host.
    EXPECT_EQ(PictureUrl::full(""), "");
    EXPECT_EQ(PictureUrl::cropped("", 70, 70), "");
}

TEST_F(SharedWidgetsTest, ServerPictureUrlsNeedAWebPrefixAndAKey)
{
    EXPECT_EQ(PictureUrl::server("http://q.example.test/", "head.png", "?imageView2/1/w/70"),
              "http://q.example.test/head.png?imageView2/1/w/70");
    EXPECT_EQ(PictureUrl::server("https://q.example.test/", "a b", ""), "https://q.example.test/a%20b");
    EXPECT_EQ(PictureUrl::server("", "head.png", ""), "");
    // Only http and https prefixes are accepted. A file prefix gives an empty string, as does a
    // missing prefix or key.
    EXPECT_EQ(PictureUrl::server("file:///etc/", "passwd", ""), "");
    EXPECT_EQ(PictureUrl::server("http://q.example.test/", "", ""), "");
}

TEST_F(SharedWidgetsTest, CodeButtonCountsDownOnTheSchedulerAndComesBack)
{
    auto* button = new Button(page);
    button->setGeometry(100, 200, 100, 40);
    button->setTitle("获取验证码");
    button->show();
    int taps = 0;
    button->setAction([&] { ++taps; });
    QList<bool> looks;
    CodeButtonCountdown countdown(button, "获取验证码", [&](Button*, bool counting) { looks.append(counting); });

    EXPECT_EQ(driver().cutTexts(), QStringList{});
    // The count runs 60 seconds. The title reads 59 after one second and 1 after 59.
    countdown.start();
    EXPECT_TRUE(countdown.isCounting());
    // The look callback is told true when counting starts.
    EXPECT_EQ(looks, QList<bool>{true});
    scheduler().advance(0.5);
    EXPECT_EQ(button->title(), "获取验证码");  // unchanged during the first second
    driver().tap(button);
    // While counting, a tap does not reach the button's action.
    EXPECT_EQ(taps, 0);

    scheduler().advance(0.5);
    EXPECT_EQ(button->title(), "59");
    scheduler().advance(58.0);
    EXPECT_EQ(button->title(), "1");

    // A second "true" answer starts again from 60 with the one timer.
    countdown.start();
    scheduler().advance(1.0);
    EXPECT_EQ(button->title(), "59");
    scheduler().advance(59.0);
    EXPECT_EQ(button->title(), "获取验证码");
    EXPECT_FALSE(countdown.isCounting());
    // The restart reports true again, and the end reports false once.
    EXPECT_EQ(looks, (QList<bool>{true, true, false}));
    scheduler().advance(5.0);
    EXPECT_EQ(button->title(), "获取验证码");
    driver().tap(button);
    // Once the countdown ends, taps reach the action again.
    EXPECT_EQ(taps, 1);
}

TEST_F(SharedWidgetsTest, CountdownOutlivesNoButtonAndStopsWithItsOwner)
{
    auto* button = new Button(page);
    auto countdown = std::make_unique<CodeButtonCountdown>(button);
    countdown->start();
    delete button;
    // With its button deleted, the countdown keeps counting.
    scheduler().advance(2.0);  // a tick with the button gone touches nothing
    EXPECT_TRUE(countdown->isCounting());
    countdown.reset();
    // After the countdown is destroyed, advancing past its end must not fire a tick.
    scheduler().advance(70.0);
}

TEST_F(SharedWidgetsTest, ListRefreshControlsHideTheirTextsAndCallTheList)
{
    auto* table = new TableView(TableView::Style::Plain, page);
    table->setGeometry(page->rect());
    table->show();
    int newLoads = 0;
    int moreLoads = 0;
    // The last argument is the footer's idle title, and here it is empty.
    const auto controls = RefreshControls::install(table, [&] { ++newLoads; }, [&] { ++moreLoads; }, "");
    EXPECT_EQ(RefreshHeader::of(table), controls.header);
    EXPECT_EQ(LoadMoreFooter::of(table), controls.footer);
    EXPECT_TRUE(controls.header->isStateHidden());
    EXPECT_TRUE(controls.header->isLastUpdatedTimeHidden());
    EXPECT_TRUE(controls.footer->isRefreshingTitleHidden());
    EXPECT_EQ(controls.footer->idleTitle(), "");

    controls.header->beginRefreshing();
    controls.footer->beginRefreshing();
    // A second beginRefreshing while the header is already refreshing starts no new load.
    controls.header->beginRefreshing();  // busy: no second load
    EXPECT_EQ(newLoads, 1);
    EXPECT_EQ(moreLoads, 1);
}

TEST_F(SharedWidgetsTest, ButtonInsetsMoveThePiecesAndTheBorderIsDrawn)
{
    QPixmap dot(10, 10);
    dot.fill(Qt::red);
    auto* button = new Button(page);
    button->setGeometry(0, 0, 50, 40);
    button->setBackgroundColor(Qt::white);
    button->setImage(dot);
    button->show();

    auto redCentre = [&] {
        const QImage image = button->grab().toImage();
        QPointF sum;
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(Qt::red)) {
                    // Each pixel is counted at its centre, so a 10 by 10 dot centred in 50 by 40
                    // averages to exactly (25, 20).
                    sum += QPointF(x + 0.5, y + 0.5);
                    ++count;
                }
        return count ? sum / count : QPointF(-1, -1);
    };
    EXPECT_EQ(redCentre(), QPointF(25, 20));
    // Negative top and positive bottom insets shift the image's rect up by 10 without changing its
    // height.
    button->setImageEdgeInsets(QMarginsF(0, -10, 0, 10));  // raised by 10
    EXPECT_EQ(redCentre(), QPointF(25, 10));
    // A right inset of -30 widens the rect to 80 points, so the centred image moves to x 40.
    button->setImageEdgeInsets(QMarginsF(0, 0, -30, 0));  // a wider rect to the right
    EXPECT_EQ(redCentre(), QPointF(40, 20));

    button->setImage(QPixmap());
    button->setBorder(1, QColor("#00ff00"));
    const QImage image = button->grab().toImage();
    // The 1-pixel border covers column 0, and inside it the white background shows.
    EXPECT_EQ(image.pixelColor(0, 20), QColor("#00ff00"));
    EXPECT_EQ(image.pixelColor(25, 20), QColor(Qt::white));
}
