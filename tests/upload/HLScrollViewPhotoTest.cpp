/*
 * Drives the HLScrollViewPhoto viewer through a fake window, scheduler and UI driver. Its pictures
 * are served by a FakeObjectStore, and its saves land in a FakePhotoAlbum. SetUp stores eight
 * single-colour PNGs, "p0.png" to "p7.png", and installs a root controller. Each test presents the
 * viewer over that root with a key list, a start index and the mission/chat flag, then presses,
 * swipes or taps and checks the pages, dots, alerts, toasts and what the album received. The
 * helpers advance the fake scheduler themselves, so durations such as the 1.5 s press are exact
 * rather than waited for.
 */
#include "platform/net/HttpClient.h"
#include "platform/net/RemoteImageLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Toast.h"
#include "shell/widgets/HLScrollViewPhoto.h"
#include "support/FakeObjectStore.h"
#include "support/FakePhotoAlbum.h"
#include "support/LookAt.h"
#include "support/UiTest.h"
#include "upload/ObjectStoreFixture.h"

#include <QBuffer>
#include <QTest>

namespace {

// The fake screen's size in points; page k of the scroll view is expected at x = k * W, so page 2
// starts at 750.
constexpr int W = 375;
constexpr int H = 667;

// Picture k of the store: its own colour.
QColor colourOf(int k)
{
    // Hues step by 47 degrees, so k = 2 gives hue 94 and the eight pictures stay distinct. Passing
    // through rgb() makes the colour an RGB one, because QColor equality also compares the colour
    // spec and pixelColor() returns RGB.
    return QColor(QColor::fromHsv((k * 47) % 360, 200, 220).rgb());
}

QColor centreColour(const QImage& image)
{
    // A null image yields an invalid colour, so a missing picture fails the comparison instead of
    // reading pixels that are not there.
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

}  // namespace

// The viewer presented over a plain screen, with its pictures in a fake object store and a
// photo album that keeps what it is given.
class HLScrollViewPhotoTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(m_store.start());
        // Points the viewer's picture URLs at this store; the first test checks the resulting URL.
        settings().setValue("pictures/host", m_store.host());
        environment().http = std::make_shared<HttpClient>(HttpClient::Options{"localhost", {}});
        album = std::make_shared<FakePhotoAlbum>();
        environment().photoAlbum = album;
        for (int k = 0; k < 8; ++k) {
            // Each picture has its own width (60 to 67 pixels) and colour; PNG is lossless, so the
            // centre pixel read back equals colourOf(k) exactly.
            QImage picture(60 + k, 40, QImage::Format_RGB32);
            picture.fill(colourOf(k));
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
            m_store.put(QString("p%1.png").arg(k), bytes);
        }
        root = std::make_shared<ViewController>();
        window().setRootViewController(root);
    }

    void TearDown() override
    {
        // The viewer and root are dropped and detached first, then drain() runs queued work while
        // the store still answers, and only then is the store stopped.
        viewer.reset();
        root.reset();
        window().setRootViewController(nullptr);
        drain();
        m_store.stop();
        UiTest::TearDown();
    }

    // Keys as the store names them: keys(3) gives p0.png, p1.png, p2.png.
    static QStringList keys(int count)
    {
        QStringList list;
        for (int k = 0; k < count; ++k)
            list << QString("p%1.png").arg(k);
        return list;
    }

    // Presents the viewer and waits until every page with a picture shows it.
    void present(int count, int index, bool original = false, bool waitForPictures = true)
    {
        present(keys(count), index, original, waitForPictures);
    }
    void present(const QStringList& keys, int index, bool original = false, bool waitForPictures = true)
    {
        viewer = std::make_shared<HLScrollViewPhoto>();
        viewer->setArray(keys);
        viewer->setIndex(index);
        viewer->setOriginal(original);
        root->presentViewController(viewer, false);
        // Tests that hold a fetch back, or that load a broken picture, pass false, since their
        // pages would never show a picture.
        if (!waitForPictures)
            return;
        ASSERT_NO_FATAL_FAILURE(waitForPagePictures());
    }

    // Waits until every page that has an image view shows its picture (mission pages without a
    // picture stay black).
    void waitForPagePictures()
    {
        ASSERT_TRUE(waitFor([&] {
            const auto pages = viewer->pageImageViews();
            // Only the first min(pages, keys) views are checked. In mission mode four page views
            // exist even for one picture, and those past the key count stay empty. In chat mode
            // only the pages made are listed, e.g. pages 3, 4 and 5 of seven.
            for (int k = 0; k < pages.size() && k < viewer->Array().size(); ++k) {
                if (pages[k]->image().isNull())
                    return false;
            }
            return true;
        }));
    }

    // Image views the viewer shows (the save's own view is hidden, and so are pages that go).
    qsizetype shownImageViews() const
    {
        const auto views = viewer->view()->findChildren<QWidget*>();
        return std::count_if(views.begin(), views.end(), [](QWidget* view) {
            // Hidden views are skipped, so the hidden view used for saving and pages the viewer
            // removed do not count.
            return dynamic_cast<ImageView*>(view) && !view->isHidden();
        });
    }

    // Chat mode: exactly these pages have image views, each in its place with its picture.
    void expectPagesMade(const QList<int>& made)
    {
        const auto pages = viewer->pageImageViews();
        ASSERT_EQ(pages.size(), made.size());
        for (int i = 0; i < made.size(); ++i) {
            const int k = made.at(i);
            // pageImageViews() is in page order, so the i-th view must be the view for page
            // made[i] and sit at x = made[i] * W.
            EXPECT_EQ(viewer->pageView(k), pages.at(i)) << k;
            EXPECT_EQ(pages.at(i)->geometry(), QRect(k * W, 0, W, H)) << k;
            EXPECT_EQ(centreColour(pages.at(i)->image().toImage()), colourOf(k)) << k;
        }
        // No other image view may be visible besides the pages made.
        EXPECT_EQ(shownImageViews(), made.size());
    }

    // A finger held still on the middle of the screen for `seconds`.
    void hold(double seconds)
    {
        const QPoint centre(W / 2, H / 2);
        // The press goes to the widget under the centre, in that widget's own coordinates, so it
        // hits the page actually shown.
        QWidget* target = window().childAt(centre);
        ASSERT_NE(target, nullptr);
        QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(&window(), centre));
        // Advancing the fake clock between press and release is what makes this a long press; the
        // tests use 1.5 s to get the question asked.
        scheduler().advance(seconds);
        QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(&window(), centre));
        driver().settle();
    }

    // A swipe of one page: the finger to the right shows the page before.
    void swipeToPreviousPage()
    {
        // A 255-point drag (x 60 to 315) across a 375-point page. The second of fake time lets the
        // scrolling that follows finish before settle() and before offsets are read.
        driver().drag(QPoint(60, H / 2), QPoint(W - 60, H / 2));
        scheduler().advance(1.0);
        driver().settle();
    }
    void swipeToNextPage()
    {
        driver().drag(QPoint(W - 60, H / 2), QPoint(60, H / 2));
        scheduler().advance(1.0);
        driver().settle();
    }

    // Long press, confirm with `action`, and wait for the album's answer to be shown.
    void saveWith(const QString& action)
    {
        hold(1.5);
        // The question must be up before its action is tapped; the message names a press that
        // asked nothing.
        ASSERT_TRUE(driver().alert().has_value()) << "no question was asked";
        ASSERT_TRUE(driver().tapAlertAction(action));
        driver().settle();
    }

    FakeObjectStore& store() { return m_store; }
    // An empty album gives an invalid colour, so a missing save fails the comparison.
    QColor lastSavedColour() const { return album->saved.isEmpty() ? QColor() : centreColour(album->saved.last()); }

    std::shared_ptr<FakePhotoAlbum> album;
    std::shared_ptr<ViewController> root;
    std::shared_ptr<HLScrollViewPhoto> viewer;

private:
    FakeObjectStore m_store;
};

TEST_F(HLScrollViewPhotoTest, MissionModeSavesThePageShownAfterAConfirmation)
{
    present(3, 2);
    EXPECT_EQ(viewer->imgNameArray().first(), QString("http://%1/p0.png").arg(settings().string("pictures/host")));
    EXPECT_EQ(viewer->scrollView()->geometry(), QRect(0, 0, W, H));
    EXPECT_EQ(viewer->scrollView()->contentSize(), QSize(3 * W, H));
    // Index 2 of three pages opens at offset 2 * 375 = 750.
    EXPECT_EQ(viewer->scrollView()->contentOffset(), QPoint(2 * W, 0));
    ASSERT_NE(viewer->pageControl(), nullptr);
    EXPECT_TRUE(viewer->pageControl()->isVisible());
    // The dots take the bottom 50 points, from y 617 to 667.
    EXPECT_EQ(viewer->pageControl()->geometry(), QRect(0, H - 50, W, 50));
    EXPECT_EQ(viewer->pageControl()->numberOfPages(), 3);
    EXPECT_EQ(viewer->pageControl()->currentPage(), 2);
    lookAt(driver(), "loaded");

    // Opened on page 2 and pressed before any scroll: picture 2.
    hold(1.5);
    lookAt(driver(), "question");
    const auto question = driver().alert();
    ASSERT_TRUE(question.has_value());
    EXPECT_FALSE(question->actionSheet);
    EXPECT_EQ(question->title, "提示");
    EXPECT_EQ(question->message, "是否保存图片到本地");
    // Compared as sets, so the order of the two actions does not matter.
    EXPECT_EQ(QSet<QString>(question->actions.begin(), question->actions.end()), (QSet<QString>{"取消", "确定"}));
    ASSERT_TRUE(driver().tapAlertAction("确定"));
    // The result is a second alert, so this waits for an alert to be present again after the
    // confirmation closed the first.
    ASSERT_TRUE(waitFor([&] { return driver().alert().has_value(); }));
    ASSERT_EQ(album->saved.size(), 1);
    EXPECT_EQ(lastSavedColour(), colourOf(2));
    const auto result = driver().alert();
    lookAt(driver(), "saved");
    EXPECT_EQ(result->title, "提示");
    EXPECT_EQ(result->message, "成功保存到相册");
    EXPECT_EQ(result->actions, QStringList{"确定"});
    ASSERT_TRUE(driver().tapAlertAction("确定"));
    driver().settle();
    EXPECT_FALSE(driver().alert().has_value());
    EXPECT_EQ(root->presentedViewController(), viewer) << "saving does not close the viewer";

    // Scrolled back to page 0: picture 0, and the dots follow.
    swipeToPreviousPage();
    swipeToPreviousPage();
    // Two swipes from page 2 reach page 0. Both the offset and pagindex must follow, because the
    // next save must take picture 0.
    EXPECT_EQ(viewer->scrollView()->contentOffset(), QPoint(0, 0));
    EXPECT_EQ(viewer->pagindex(), 0);
    EXPECT_EQ(viewer->pageControl()->currentPage(), 0);
    saveWith("确定");
    ASSERT_TRUE(waitFor([&] { return album->saved.size() == 2; }));
    EXPECT_EQ(lastSavedColour(), colourOf(0));
}

TEST_F(HLScrollViewPhotoTest, AHeldPressAsksOnceAndCancelSavesNothing)
{
    present(2, 0);
    // Held for twice the usual time; holding longer must still ask only once.
    hold(3.0);
    ASSERT_TRUE(driver().alert().has_value());
    ASSERT_TRUE(driver().tapAlertAction("取消"));
    driver().settle();
    // Two more seconds after cancelling show that no delayed question follows.
    scheduler().advance(2.0);
    driver().settle();
    EXPECT_FALSE(driver().alert().has_value()) << "a second question came";
    EXPECT_TRUE(album->saved.isEmpty());
    EXPECT_EQ(root->presentedViewController(), viewer);
}

TEST_F(HLScrollViewPhotoTest, MissionPagesHoldUpToFourPicturesScaledToFit)
{
    struct Case {
        int count;
        int index;
    };
    // Four, two and one pictures, each opened on its last page. Mission mode always has four page
    // views, whatever the count.
    for (const Case c : {Case{4, 3}, Case{2, 1}, Case{1, 0}}) {
        SCOPED_TRACE(c.count);
        present(c.count, c.index);
        const auto pages = viewer->pageImageViews();
        ASSERT_EQ(pages.size(), 4);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(pages[k]->geometry(), QRect(k * W, 0, W, H)) << k;
            EXPECT_EQ(pages[k]->contentMode(), ImageView::ContentMode::AspectFit);
            if (k < c.count)
                EXPECT_EQ(centreColour(pages[k]->image().toImage()), colourOf(k)) << k;
            else
                EXPECT_TRUE(pages[k]->image().isNull()) << "a page without a picture stays black";
        }
        EXPECT_EQ(viewer->pageControl()->numberOfPages(), c.count);
        EXPECT_EQ(viewer->pageControl()->currentPage(), c.index);
        // Dismissed without animation, so the next case presents a fresh viewer on the same root.
        viewer->dismissViewController(false);
        driver().settle();
    }
}

TEST_F(HLScrollViewPhotoTest, ChatModeHasAPagePerPictureNoDotsAndSavesFromTheSheet)
{
    // The third argument true selects chat mode: seven pages, opened on page 4 at offset 4 * 375 =
    // 1500.
    present(7, 4, true);
    EXPECT_EQ(viewer->scrollView()->contentSize(), QSize(7 * W, H));
    EXPECT_EQ(viewer->scrollView()->contentOffset(), QPoint(4 * W, 0));
    EXPECT_EQ(viewer->pageControl(), nullptr);
    EXPECT_EQ(driver().find<PageControl>(), nullptr);
    // The page shown and its neighbours have their pictures; the others are made as the
    // person pages to them.
    expectPagesMade({3, 4, 5});

    lookAt(driver(), "loaded");
    hold(1.5);
    lookAt(driver(), "sheet");
    const auto sheet = driver().alert();
    ASSERT_TRUE(sheet.has_value());
    EXPECT_TRUE(sheet->actionSheet);
    EXPECT_TRUE(sheet->title.isEmpty());
    EXPECT_TRUE(sheet->message.isEmpty());
    EXPECT_EQ(sheet->actions, (QStringList{"保存图片", "取消"}));
    const auto* cancel = dynamic_cast<Button*>(driver().findByText("取消"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->currentTitleColor(), QColor("#222227")) << "the cancel action is dark grey";
    ASSERT_TRUE(driver().tapAlertAction("保存图片"));
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts().contains("图片保存成功！"); }));
    lookAt(driver(), "saved");
    EXPECT_EQ(lastSavedColour(), colourOf(4));
    // 1.1 s later the success toast is gone, so it lasts about one second.
    scheduler().advance(1.1);
    driver().settle();
    EXPECT_TRUE(driver().toastTexts().isEmpty()) << "shown for 1 second";

    // The page is taken from where the pictures rest at the press.
    swipeToNextPage();
    ASSERT_NO_FATAL_FAILURE(waitForPagePictures());
    // After one swipe, page 3 is dropped and page 6 is made, keeping the page shown and its
    // neighbours.
    expectPagesMade({4, 5, 6});
    // A failure set on the album makes the next save fail. Its toast is still up at 1.5 s and gone
    // by 2.1 s.
    album->failure = "disk full";
    saveWith("保存图片");
    ASSERT_TRUE(waitFor([&] { return driver().toastTexts().contains("图片保存失败，请重试"); }));
    lookAt(driver(), "save failed");
    scheduler().advance(1.5);
    driver().settle();
    EXPECT_TRUE(driver().toastTexts().contains("图片保存失败，请重试")) << "shown for 2 seconds";
    scheduler().advance(0.6);
    driver().settle();
    EXPECT_TRUE(driver().toastTexts().isEmpty());
    // Cleared again, so the retry succeeds and saves picture 5, the page now shown.
    album->failure.clear();
    saveWith("保存图片");
    ASSERT_TRUE(waitFor([&] { return album->saved.size() == 2; }));
    EXPECT_EQ(lastSavedColour(), colourOf(5));
}

TEST_F(HLScrollViewPhotoTest, MissionFailuresAreReportedNotSavedAsSuccess)
{
    // Confirmed while the page's picture is still on its way: the store holds it back.
    store().holdFetch("p0.png");
    present(1, 0, false, false);
    ASSERT_TRUE(waitFor([&] { return store().heldFetches("p0.png") == 1; }));
    hold(1.5);
    ASSERT_TRUE(driver().tapAlertAction("确定"));
    ASSERT_TRUE(waitFor([&] { return driver().alert().has_value(); }));
    EXPECT_EQ(driver().alert()->title, "提示");
    EXPECT_EQ(driver().alert()->message, "图片保存失败，请重试");
    lookAt(driver(), "not arrived");
    EXPECT_TRUE(album->saved.isEmpty());
    EXPECT_TRUE(viewer->pageImageViews().first()->image().isNull()) << "the picture had not arrived";
    ASSERT_TRUE(driver().tapAlertAction("确定"));
    // The held fetch is let go before dismissing, so no request stays blocked in the store for the
    // next part or for TearDown.
    store().releaseFetch("p0.png");
    viewer->dismissViewController(false);
    driver().settle();

    // The album refuses: its reason is shown.
    present(2, 1);
    // The album's own failure text must come back unchanged as the alert message.
    album->failure = "相册已满";
    saveWith("确定");
    ASSERT_TRUE(waitFor([&] { return driver().alert().has_value(); }));
    EXPECT_EQ(driver().alert()->title, "提示");
    EXPECT_EQ(driver().alert()->message, "相册已满");
    EXPECT_EQ(driver().alert()->actions, QStringList{"确定"});
    lookAt(driver(), "album refuses");
}

TEST_F(HLScrollViewPhotoTest, APictureCutShortLeavesItsPageBlackAndIsNotSaved)
{
    // The JPEG reader would show the rows it got above grey ones.
    const QByteArray whole = ObjectStoreFixture::encoded(ObjectStoreFixture::detailed(200, 200), "JPEG");
    // Only the first three quarters of the encoded JPEG are stored, so decoding must fail rather
    // than yield a partial picture.
    store().put("cut.jpg", whole.left(whole.size() * 3 / 4));
    auto loader = std::make_shared<RemoteImageLoader>();
    // Installed before present(), so the viewer and the probe below share this loader.
    environment().imageLoader = loader;
    // A load of the same picture joins the viewer's load under way, so it ends with it.
    const auto loadEnds = [&] {
        bool ended = false;
        // A null view and an empty placeholder: only the completion matters, and it tells when the
        // shared load has ended.
        loader->load(nullptr, viewer->imgNameArray().first(), {}, [&ended](const QImage&) { ended = true; });
        return waitFor([&] { return ended; });
    };
    present(QStringList{"cut.jpg", "p1.png"}, 0, false, false);
    ASSERT_TRUE(loadEnds());
    driver().settle();
    EXPECT_TRUE(viewer->pageImageViews().first()->image().isNull());
    // The centre of the whole window stays black where the picture would be.
    EXPECT_EQ(window().grab().toImage().pixelColor(W / 2, H / 2), QColor(Qt::black));
    lookAt(driver(), "cut short");

    // Asked to save it once the picture has been asked for again and has failed again.
    hold(1.5);
    // The press asks for the picture again, so the store sees a second fetch before the save's
    // result is known.
    ASSERT_TRUE(waitFor([&] { return store().fetchCount("cut.jpg") == 2; }));
    ASSERT_TRUE(loadEnds());
    ASSERT_TRUE(driver().tapAlertAction("确定"));
    ASSERT_TRUE(waitFor([&] { return driver().alert().has_value(); }));
    EXPECT_EQ(driver().alert()->message, "图片保存失败，请重试");
    EXPECT_TRUE(album->saved.isEmpty());
}

TEST_F(HLScrollViewPhotoTest, ATapAnywhereClosesTheViewer)
{
    // The centre, the top-left corner, and 20 points above the bottom edge, inside the dots' band.
    for (const QPoint at : {QPoint(W / 2, H / 2), QPoint(10, 10), QPoint(W / 2, H - 20)}) {
        present(3, 1);
        // The test's own reference is dropped and only a weak one kept, so its expiry after the
        // tap shows that dismissing releases the viewer.
        std::weak_ptr<HLScrollViewPhoto> weak = viewer;
        viewer.reset();
        driver().tapAt(at);
        scheduler().advance(1.0);
        driver().settle();
        EXPECT_EQ(root->presentedViewController(), nullptr) << at.x() << "," << at.y();
        EXPECT_TRUE(weak.expired());
    }
}

TEST_F(HLScrollViewPhotoTest, AMebibyteOfChatKeysMakesThreePagesAndOpensOnTheTappedKey)
{
    // The smallest keys as a chat record carries them: one character and a comma each.
    const int count = (1 << 20) / 2;
    QStringList many(count, QStringLiteral("a"));
    const int tapped = 400000;
    // The keys before, at and after the tapped index are real pictures (p2, p3 and p4), so the
    // shown page and both its neighbours can load.
    many[tapped - 1] = "p2.png";
    many[tapped] = "p3.png";
    many[tapped + 1] = "p4.png";
    present(many, tapped, true, false);
    ASSERT_TRUE(waitFor([&] {
        // The page shown is derived from the offset, because fewer keys are kept than given and
        // index 400000 need not survive.
        const int shown = viewer->scrollView()->contentOffset().x() / W;
        ImageView* page = viewer->pageView(shown);
        return page && !page->image().isNull();
    }));
    lookAt(driver(), "loaded");

    const int shown = viewer->scrollView()->contentOffset().x() / W;
    // The kept key list is cut to at most kMaxPages entries, and the content width follows its
    // size.
    EXPECT_LE(viewer->Array().size(), HLScrollViewPhoto::kMaxPages);
    EXPECT_EQ(viewer->Array().value(shown), "p3.png") << "the tapped key shows first";
    EXPECT_EQ(viewer->index(), shown);
    EXPECT_EQ(viewer->scrollView()->contentSize(), QSize(int(viewer->Array().size()) * W, H));
    EXPECT_EQ(shownImageViews(), 3);
    ASSERT_TRUE(viewer->pageView(shown - 1) && viewer->pageView(shown + 1));
    ASSERT_TRUE(waitFor([&] { return !viewer->pageView(shown + 1)->image().isNull(); }));
    EXPECT_EQ(centreColour(viewer->pageView(shown)->image().toImage()), colourOf(3));
    EXPECT_EQ(centreColour(viewer->pageView(shown + 1)->image().toImage()), colourOf(4));

    swipeToNextPage();
    EXPECT_EQ(viewer->Array().value(viewer->pagindex()), "p4.png");
    // The swipe makes the page after p4 and drops the one before p3, so three views stay shown.
    EXPECT_EQ(shownImageViews(), 3) << "one page made, one gone";
    saveWith("保存图片");
    ASSERT_TRUE(waitFor([&] { return album->saved.size() == 1; }));
    EXPECT_EQ(lastSavedColour(), colourOf(4));
}

TEST_F(HLScrollViewPhotoTest, KeysPastTheLimitAreCutAroundTheFirstPage)
{
    const int count = 5000;
    const int limit = HLScrollViewPhoto::kMaxPages;
    struct Case {
        int tapped;
        int firstKept;  // the key of the viewer's page 0
    };
    // A window of limit keys is kept around the tapped one. Tapped 2500 keeps keys from 2500 -
    // limit/2, so the tapped key sits at index limit/2. Near the start the window begins at key 0;
    // near the end it ends at key 4999.
    for (const Case c : {Case{0, 0}, Case{10, 0}, Case{2500, 2500 - limit / 2}, Case{4990, count - limit},
                         Case{count - 1, count - limit}}) {
        SCOPED_TRACE(c.tapped);
        QStringList numbered;
        for (int k = 0; k < count; ++k)
            numbered << QString::number(k);
        present(numbered, c.tapped, true, false);
        ASSERT_EQ(viewer->Array().size(), limit);
        EXPECT_EQ(viewer->Array().first(), QString::number(c.firstKept));
        EXPECT_EQ(viewer->Array().value(viewer->index()), QString::number(c.tapped));
        EXPECT_EQ(viewer->scrollView()->contentOffset(), QPoint(viewer->index() * W, 0));
        // The first and last keys have only one neighbour, so two pages are made there and three
        // elsewhere.
        EXPECT_EQ(shownImageViews(), c.tapped == 0 || c.tapped == count - 1 ? 2 : 3);
        viewer->dismissViewController(false);
        driver().settle();
    }
}
