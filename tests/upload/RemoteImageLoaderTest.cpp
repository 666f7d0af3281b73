#include "platform/core/QtScheduler.h"
#include "platform/net/RemoteImageLoader.h"
#include "platform/ui/ImageView.h"
#include "support/CraftedPictures.h"
#include "support/GatedWorkers.h"
#include "upload/ObjectStoreFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <sys/stat.h>

#include <atomic>
#include <memory>

namespace {

// What reached one view through the loader.
struct ViewOutcome {
    int completions = 0;
    QImage completed;
};

QColor colorOf(const QPixmap& pixmap)
{
    return pixmap.isNull() ? QColor() : pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2);
}

// The permission bits of a file or folder, as "ls" shows them in octal.
int modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// An SVG whose one picture is the file at `path`, drawn over the whole of it.
QByteArray svgNaming(const QString& path)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "width=\"16\" height=\"16\"><image width=\"16\" height=\"16\" "
                          "xlink:href=\"%1\"/></svg>")
        .arg(path)
        .toUtf8();
}

}  // namespace

class RemoteImageLoaderTest : public ObjectStoreFixture {
protected:
    void SetUp() override
    {
        ObjectStoreFixture::SetUp();
        m_loader = std::make_unique<RemoteImageLoader>(options());
        store().put("red.png", encoded(picture(40, 20, Qt::red)));
        store().put("blue.png", encoded(picture(20, 40, Qt::blue)));
    }

    void TearDown() override
    {
        m_loader.reset();
        ObjectStoreFixture::TearDown();
    }

    RemoteImageLoader::Options options(qint64 maxPixels = 4096LL * 4096) const
    {
        RemoteImageLoader::Options o;
        o.cacheDir = dataDir() + "/Caches/images";
        o.maxPixelCount = maxPixels;
        return o;
    }

    RemoteImageLoader& loader() { return *m_loader; }
    void replaceLoader(std::unique_ptr<RemoteImageLoader> loader) { m_loader = std::move(loader); }

    std::shared_ptr<ViewOutcome> show(ImageView& view, const QString& url, const QPixmap& placeholder = {})
    {
        auto outcome = std::make_shared<ViewOutcome>();
        loader().setImageWithURL(&view, url, placeholder, [outcome](const QImage& image) {
            ++outcome->completions;
            outcome->completed = image;
        });
        return outcome;
    }

    // Shows the store's picture under `key` in a view: the load must fail, the view keep its
    // placeholder, and neither cache keep anything for it.
    void expectFailedAndUncached(const QString& key)
    {
        SCOPED_TRACE(key.toStdString());
        const QString url = store().pictureUrl(key);
        ImageView view;
        auto outcome = show(view, url, placeholder());
        ASSERT_TRUE(waitFor([&] { return outcome->completions > 0; }));
        EXPECT_TRUE(outcome->completed.isNull());
        EXPECT_EQ(colorOf(view.image()), QColor(Qt::green));
        EXPECT_FALSE(QFileInfo::exists(loader().cacheFilePath(url)));
        EXPECT_TRUE(loader().cachedImage(url).isNull());
    }

    static QPixmap placeholder()
    {
        QPixmap pixmap(6, 6);
        pixmap.fill(Qt::green);
        return pixmap;
    }

private:
    std::unique_ptr<RemoteImageLoader> m_loader;
};

TEST_F(RemoteImageLoaderTest, PlaceholderAtOnceThenThePicture)
{
    ImageView view;
    view.setImage(placeholder().scaled(2, 2));  // something older that must go at once
    auto outcome = show(view, store().pictureUrl("red.png"), placeholder());

    EXPECT_EQ(colorOf(view.image()), QColor(Qt::green));
    EXPECT_EQ(view.image().size(), QSize(6, 6));
    EXPECT_EQ(outcome->completions, 0) << "the picture cannot be there yet";

    ASSERT_TRUE(waitFor([&] { return outcome->completions > 0; }));
    EXPECT_EQ(outcome->completions, 1);
    EXPECT_EQ(view.image().size(), QSize(40, 20));
    EXPECT_EQ(colorOf(view.image()), QColor(Qt::red));
    EXPECT_EQ(outcome->completed.size(), QSize(40, 20));
}

TEST_F(RemoteImageLoaderTest, ViewsOfTheSameUrlShareOneFetch)
{
    // A thumbnail URL: its query travels to the store and is part of the cache key.
    const QString url = store().pictureUrl("red.png") + "?imageView2/1/w/70/h/70/interlace/1";
    ImageView first, second;
    auto a = show(first, url);
    auto b = show(second, url);
    ASSERT_TRUE(waitFor([&] { return a->completions && b->completions; }));
    EXPECT_EQ(colorOf(first.image()), QColor(Qt::red));
    EXPECT_EQ(colorOf(second.image()), QColor(Qt::red));
    EXPECT_EQ(store().fetchCount("red.png"), 1);
    EXPECT_EQ(store().fetches().first().query, "imageView2/1/w/70/h/70/interlace/1");

    // Later views come from the memory cache, set inside the call.
    ImageView third;
    auto c = show(third, url, placeholder());
    EXPECT_EQ(colorOf(third.image()), QColor(Qt::red));
    EXPECT_EQ(c->completions, 1);
    drain();
    EXPECT_EQ(store().fetchCount("red.png"), 1);

    // The same picture without the query is another URL.
    ImageView fourth;
    auto d = show(fourth, store().pictureUrl("red.png"));
    ASSERT_TRUE(waitFor([&] { return d->completions > 0; }));
    EXPECT_EQ(store().fetchCount("red.png"), 2);
}

TEST_F(RemoteImageLoaderTest, TheDiskCacheServesOnceMemoryIsCleared)
{
    const QString url = store().pictureUrl("blue.png");
    ImageView view;
    auto first = show(view, url);
    ASSERT_TRUE(waitFor([&] { return first->completions > 0; }));

    // One file, named by a hash of the URL (nothing of the URL itself).
    const QFileInfo file(loader().cacheFilePath(url));
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(file.absolutePath(), QFileInfo(dataDir() + "/Caches/images").absoluteFilePath());
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{64}$").match(file.fileName()).hasMatch()) << file.fileName().toStdString();
    EXPECT_EQ(QFile(file.filePath()).open(QIODevice::ReadOnly) ? QFile(file.filePath()).size() : 0,
              store().stored("blue.png")->size());

    loader().clearMemory();
    EXPECT_TRUE(loader().cachedImage(url).isNull());
    ImageView again;
    auto second = show(again, url, placeholder());
    EXPECT_EQ(colorOf(again.image()), QColor(Qt::green)) << "a disk hit is not read inside the call";
    ASSERT_TRUE(waitFor([&] { return second->completions > 0; }));
    EXPECT_EQ(colorOf(again.image()), QColor(Qt::blue));

    // A new loader (a new run of the application) finds the file too.
    replaceLoader(std::make_unique<RemoteImageLoader>(options()));
    ImageView later;
    auto third = show(later, url);
    ASSERT_TRUE(waitFor([&] { return third->completions > 0; }));
    EXPECT_EQ(colorOf(later.image()), QColor(Qt::blue));
    EXPECT_EQ(store().fetchCount("blue.png"), 1);
}

TEST_F(RemoteImageLoaderTest, AnUnreadableCacheFileOrAnEmptiedCacheFolderMeansAFetch)
{
    const QString url = store().pictureUrl("red.png");
    QDir().mkpath(QFileInfo(loader().cacheFilePath(url)).absolutePath());
    QFile garbage(loader().cacheFilePath(url));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a picture");
    garbage.close();

    ImageView view;
    auto outcome = show(view, url);
    ASSERT_TRUE(waitFor([&] { return outcome->completions > 0; }));
    EXPECT_EQ(colorOf(view.image()), QColor(Qt::red));
    EXPECT_EQ(store().fetchCount("red.png"), 1);
    QFile rewritten(loader().cacheFilePath(url));
    ASSERT_TRUE(rewritten.open(QIODevice::ReadOnly));
    EXPECT_EQ(rewritten.readAll(), *store().stored("red.png"));

    // The caches folder cleared (as the enterprise centre does): fetched and written again.
    ASSERT_TRUE(QDir(dataDir() + "/Caches").removeRecursively());
    loader().clearMemory();
    ImageView after;
    auto again = show(after, url);
    ASSERT_TRUE(waitFor([&] { return again->completions > 0; }));
    EXPECT_EQ(colorOf(after.image()), QColor(Qt::red));
    EXPECT_EQ(store().fetchCount("red.png"), 2);
    EXPECT_TRUE(QFileInfo::exists(loader().cacheFilePath(url)));
}

TEST_F(RemoteImageLoaderTest, APictureCutShortInTheDiskCacheIsFetchedAgain)
{
    const QByteArray whole = encoded(detailed(64, 64), "JPEG");
    store().put("photo.jpg", whole);
    const QString url = store().pictureUrl("photo.jpg");
    QDir().mkpath(QFileInfo(loader().cacheFilePath(url)).absolutePath());
    QFile cut(loader().cacheFilePath(url));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(whole.left(whole.size() * 3 / 4));
    cut.close();

    ImageView view;
    auto outcome = show(view, url, placeholder());
    ASSERT_TRUE(waitFor([&] { return outcome->completions > 0; }));
    EXPECT_EQ(store().fetchCount("photo.jpg"), 1) << "the cut file is no picture";
    EXPECT_EQ(outcome->completed.size(), QSize(64, 64));
    QFile rewritten(loader().cacheFilePath(url));
    ASSERT_TRUE(rewritten.open(QIODevice::ReadOnly));
    EXPECT_EQ(rewritten.readAll(), whole);
}

// Each format cut short at several places decodes to nothing; whole, it decodes.
TEST(RemoteImageLoaderDecodeTest, APictureCutShortIsNoPicture)
{
    // A GIF of one pixel made by hand (Qt writes none): header, screen with a two-colour table,
    // one image with its data sub-block, trailer.
    const QByteArray gif = QByteArray::fromHex("474946383961" "01000100" "800000" "000000" "ffffff"
                                               "2c" "00000000" "01000100" "00" "02" "024401" "00" "3b");
    struct Case {
        const char* format;
        QByteArray whole;
    };
    const Case cases[] = {
        {"PNG", ObjectStoreFixture::encoded(ObjectStoreFixture::detailed(64, 64), "PNG")},
        {"JPEG", ObjectStoreFixture::encoded(ObjectStoreFixture::detailed(64, 64), "JPEG")},
        {"BMP", ObjectStoreFixture::encoded(ObjectStoreFixture::detailed(64, 64), "BMP")},
        {"GIF", gif},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ASSERT_FALSE(RemoteImageLoader::decode(c.whole, 1 << 20).isNull());
        for (const int percent : {25, 50, 75, 90, 99}) {
            SCOPED_TRACE(percent);
            const QByteArray cut = c.whole.left(c.whole.size() * percent / 100);
            EXPECT_TRUE(RemoteImageLoader::decode(cut, 1 << 20).isNull());
        }
        EXPECT_TRUE(RemoteImageLoader::decode(c.whole.chopped(1), 1 << 20).isNull()) << "the last byte missing";
    }
}

// Pictures from outside are read only as the raster formats pictures come in, chosen by their
// bytes: an SVG naming a file of this machine decodes to nothing, and the file is never read
// (were it read, its red would be the picture); other formats Qt could read are no pictures
// either, whatever a URL's name says.
TEST(RemoteImageLoaderDecodeTest, OnlyTheRasterFormatsOfPicturesDecode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString local = dir.filePath("local.png");
    ASSERT_TRUE(ObjectStoreFixture::picture(16, 16, Qt::red).save(local, "PNG"));

    const QImage drawn = ObjectStoreFixture::picture(16, 16, Qt::red);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"SVG naming a local file", svgNaming(local)},
        {"SVG naming a file URL", svgNaming(QUrl::fromLocalFile(local).toString())},
        {"SVG after a byte-order mark", "\xef\xbb\xbf" + svgNaming(local)},
        {"SVG drawing by itself", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
                                  "<rect width=\"8\" height=\"8\" fill=\"red\"/></svg>"},
        {"PPM", ObjectStoreFixture::encoded(drawn, "PPM")},
        {"XPM", ObjectStoreFixture::encoded(drawn, "XPM")},
        {"ICO", ObjectStoreFixture::encoded(drawn, "ICO")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        EXPECT_TRUE(RemoteImageLoader::decode(c.bytes, 1 << 20).isNull());
    }
    // The formats pictures come in still decode, with their colours (GIF: see the test above).
    for (const char* format : {"PNG", "JPEG", "BMP"}) {
        SCOPED_TRACE(format);
        const QImage decoded = RemoteImageLoader::decode(ObjectStoreFixture::encoded(drawn, format), 1 << 20);
        ASSERT_FALSE(decoded.isNull());
        const QColor centre = decoded.pixelColor(8, 8);
        EXPECT_GT(centre.red(), 240);
        EXPECT_LT(centre.green() + centre.blue(), 30);
    }
}

TEST_F(RemoteImageLoaderTest, OnlyHttpAndHttpsUrlsAreLoaded)
{
    const QString cases[] = {
        "file:///etc/passwd",
        "ftp://127.0.0.1/red.png",
        "data:image/png;base64,iVBORw0KGgo=",
        "javascript:alert(1)",
        "/red.png",
        "red.png",
        "http://",
        "",
    };
    for (const QString& url : cases) {
        SCOPED_TRACE(url.toStdString());
        ImageView view;
        auto outcome = show(view, url, placeholder());
        EXPECT_EQ(outcome->completions, 0);
        ASSERT_TRUE(waitFor([&] { return outcome->completions > 0; }));
        EXPECT_TRUE(outcome->completed.isNull());
        EXPECT_EQ(colorOf(view.image()), QColor(Qt::green)) << "the placeholder must stay";
    }
    drain();
    EXPECT_TRUE(store().fetches().isEmpty());
    EXPECT_EQ(server().requestCount(), 0);
    EXPECT_FALSE(QDir(dataDir() + "/Caches/images").exists()
                 && !QDir(dataDir() + "/Caches/images").isEmpty());
}

TEST_F(RemoteImageLoaderTest, FailedFetchesLeaveThePlaceholderAndCacheNothing)
{
    store().put("text.png", "this is not a picture");
    // Past the picture limit of 10 MiB, with and without a declared length.
    store().putStreamed("huge.png", (10 << 20) + 1, true);
    store().putStreamed("huge-chunked.png", (10 << 20) + 1, false);
    // Cut short: the JPEG reader would give the rows it got above grey ones.
    const QByteArray png = encoded(detailed(64, 64), "PNG");
    const QByteArray jpeg = encoded(detailed(64, 64), "JPEG");
    store().put("cut.png", png.left(png.size() * 3 / 4));
    store().put("cut.jpg", jpeg.left(jpeg.size() * 3 / 4));
    // A picture that names a file of this machine for its reader to draw.
    const QString local = dataDir() + "/local.png";
    ASSERT_TRUE(picture(8, 8, Qt::red).save(local, "PNG"));
    store().put("names-a-file.png", svgNaming(local));
    const QString cases[] = {"missing.png", "text.png",         "huge.png",        "huge-chunked.png",
                             "cut.png",     "cut.jpg",          "names-a-file.png"};
    for (const QString& key : cases)
        expectFailedAndUncached(key);
}

TEST_F(RemoteImageLoaderTest, ANewerLoadOnTheSameViewWins)
{
    // The older picture arrives last.
    store().holdFetch("red.png");
    ImageView view;
    auto older = show(view, store().pictureUrl("red.png"));
    auto newer = show(view, store().pictureUrl("blue.png"));
    ASSERT_TRUE(waitFor([&] { return newer->completions > 0; }));
    EXPECT_EQ(colorOf(view.image()), QColor(Qt::blue));

    // Once the older fetch has ended (its picture is cached), the view still shows the newer one.
    store().releaseFetch("red.png");
    ASSERT_TRUE(waitFor([&] { return !loader().cachedImage(store().pictureUrl("red.png")).isNull(); }));
    drain();
    EXPECT_EQ(colorOf(view.image()), QColor(Qt::blue));
    EXPECT_EQ(older->completions, 0);
    EXPECT_EQ(newer->completions, 1);

    // A cancelled view gets nothing either.
    store().put("late.png", encoded(picture(3, 3, Qt::yellow)));
    auto cancelled = show(view, store().pictureUrl("late.png"));
    RemoteImageLoader::cancel(&view);
    ASSERT_TRUE(waitFor([&] { return !loader().cachedImage(store().pictureUrl("late.png")).isNull(); }));
    drain();
    EXPECT_EQ(cancelled->completions, 0);
    EXPECT_TRUE(view.image().isNull()) << "the load cleared the view and nothing came after";
}

TEST_F(RemoteImageLoaderTest, GoneViewsAndAGoneLoaderReceiveNothing)
{
    store().holdFetch("red.png");
    auto view = std::make_unique<ImageView>();
    auto outcome = show(*view, store().pictureUrl("red.png"));
    view.reset();
    store().releaseFetch("red.png");
    ASSERT_TRUE(waitFor([&] { return !loader().cachedImage(store().pictureUrl("red.png")).isNull(); }));
    drain();
    EXPECT_EQ(outcome->completions, 0);

    // A loader that goes while its loads are under way ends them quietly.
    store().holdFetch("blue.png");
    ImageView survivor;
    auto orphan = show(survivor, store().pictureUrl("blue.png"), placeholder());
    ASSERT_TRUE(waitFor([&] { return store().heldFetches("blue.png") == 1; }));
    replaceLoader(nullptr);
    store().releaseFetch("blue.png");
    // The answer reached the client and was handed to what is left of the load.
    ASSERT_TRUE(waitFor([&] { return requestLog().handled("/blue.png") == 1; }));
    drain();
    EXPECT_EQ(orphan->completions, 0);
    EXPECT_EQ(colorOf(survivor.image()), QColor(Qt::green));
}

TEST_F(RemoteImageLoaderTest, LargePicturesAreScaledDownKeepingTheirShape)
{
    replaceLoader(std::make_unique<RemoteImageLoader>(options(300 * 200)));
    store().put("large.png", encoded(picture(1500, 1000, Qt::magenta)));
    store().put("small.png", encoded(picture(30, 20, Qt::magenta)));

    for (const auto& [key, expected] : {std::pair{"large.png", QSize(300, 200)}, std::pair{"small.png", QSize(30, 20)}}) {
        SCOPED_TRACE(key);
        ImageView view;
        auto outcome = show(view, store().pictureUrl(key));
        ASSERT_TRUE(waitFor([&] { return outcome->completions > 0; }));
        const QSize size = outcome->completed.size();
        EXPECT_LE(qint64(size.width()) * size.height(), 300 * 200);
        EXPECT_NEAR(size.width(), expected.width(), 1);
        EXPECT_NEAR(size.height(), expected.height(), 1);
    }
}

// A side never goes below a pixel: a picture a pixel wide or high is cut shorter instead, so
// that no shape of picture passes the bound.
TEST_F(RemoteImageLoaderTest, ThinPicturesAreKeptWithinTheBoundToo)
{
    const struct {
        QSize picture;
        QSize decoded;
    } cases[] = {
        {{1, 5000}, {1, 100}},
        {{5000, 1}, {100, 1}},
        {{3, 5000}, {1, 100}},
        {{40, 250}, {4, 25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.picture.width()).arg(c.picture.height()).toStdString());
        for (const char* format : {"PNG", "BMP"}) {
            const QImage image = RemoteImageLoader::decode(encoded(picture(c.picture.width(), c.picture.height()), format), 100);
            EXPECT_EQ(image.size(), c.decoded) << format;
        }
    }
}

TEST_F(RemoteImageLoaderTest, PictureUrlsNeverReachTheLog)
{
    QLoggingCategory::setFilterRules(QStringLiteral("quillora.*=true"));
    LogCapture log;
    store().put("text.png", "this is not a picture");
    store().put("zeros.png", CraftedPictures::pngOfZeros(20000, 20000));
    const QStringList urls{store().pictureUrl("missing.png"), store().pictureUrl("text.png"),
                           store().pictureUrl("zeros.png"), "ftp://secret.example/red.png"};
    int done = 0;
    for (const QString& url : urls)
        loader().load(nullptr, url, {}, [&](const QImage&) { ++done; });
    ASSERT_TRUE(waitFor([&] { return done == urls.size(); }));
    drain();
    QLoggingCategory::setFilterRules(QString());

    EXPECT_FALSE(log.lines().isEmpty()) << "the failures are worth a line";
    EXPECT_TRUE(log.all().contains("refused a picture of 20000 x 20000 pixels")) << log.all().toStdString();
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QString::number(store().port()))) << line.toStdString();
        EXPECT_FALSE(line.contains("secret.example")) << line.toStdString();
        EXPECT_FALSE(line.contains(".png")) << line.toStdString();
    }
}

TEST_F(RemoteImageLoaderTest, WithTheApplicationsSchedulerPicturesStillArriveOnTheMainThread)
{
    // Real threads for the disk and the decoding, as in the application.
    environment().scheduler = std::make_shared<QtScheduler>();
    QThread* mainThread = QCoreApplication::instance()->thread();
    const QStringList urls{store().pictureUrl("red.png"), store().pictureUrl("blue.png")};

    for (int round = 0; round < 2; ++round) {  // from the network, then from the disk
        SCOPED_TRACE(round);
        loader().clearMemory();
        std::vector<std::unique_ptr<ImageView>> views;
        int arrived = 0;
        bool offMain = false;
        for (int i = 0; i < 6; ++i) {
            views.push_back(std::make_unique<ImageView>());
            loader().load(views.back().get(), urls[i % 2],
                          [&](const QImage&) { offMain |= QThread::currentThread() != mainThread; },
                          [&](const QImage& image) {
                              offMain |= QThread::currentThread() != mainThread;
                              arrived += image.isNull() ? 0 : 1;
                          });
        }
        ASSERT_TRUE(waitFor([&] { return arrived == 6; }));
        EXPECT_FALSE(offMain);
    }
    EXPECT_EQ(store().fetchCount("red.png"), 1);
    EXPECT_EQ(store().fetchCount("blue.png"), 1);
}

TEST_F(RemoteImageLoaderTest, TheDiskCacheIsReadableByTheUserAlone)
{
    // A folder an older run left open to everyone is closed again.
    const QString folder = dataDir() + "/Caches/images";
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::Permissions(0x7755));
    const QString url = store().pictureUrl("red.png");
    ImageView view;
    auto outcome = show(view, url);
    ASSERT_TRUE(waitFor([&] { return outcome->completions > 0; }));
    ASSERT_TRUE(QFileInfo::exists(loader().cacheFilePath(url)));
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(modeOf(loader().cacheFilePath(url)), 0600);

    // Also when the folder has to be made again.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    loader().clearMemory();
    ImageView again;
    auto second = show(again, store().pictureUrl("blue.png"));
    ASSERT_TRUE(waitFor([&] { return second->completions > 0; }));
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(modeOf(loader().cacheFilePath(store().pictureUrl("blue.png"))), 0600);
}

TEST_F(RemoteImageLoaderTest, LoadsAskedForFromAWorkerReachTheViewOnTheMainThread)
{
    auto workers = std::make_shared<QtScheduler>();
    environment().scheduler = workers;
    QThread* mainThread = QCoreApplication::instance()->thread();
    const QString url = store().pictureUrl("red.png");

    // From the network, then from the memory cache: from a worker both arrive later, on the
    // main thread, after the worker's call.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ImageView view;
        std::atomic<bool> asked{false};
        bool afterCall = false;
        bool onMain = false;
        int completions = 0;
        workers->background([&] {
            loader().setImageWithURL(&view, url, placeholder(), [&](const QImage& image) {
                onMain = QThread::currentThread() == mainThread;
                afterCall = asked.load();
                completions += image.isNull() ? 0 : 1;
            });
            asked = true;
        });
        ASSERT_TRUE(waitFor([&] { return completions > 0; }));
        EXPECT_TRUE(onMain);
        EXPECT_TRUE(afterCall);
        EXPECT_EQ(colorOf(view.image()), QColor(Qt::red));
    }
    EXPECT_EQ(store().fetchCount("red.png"), 1);
}

// What one decode may cost is judged from the header: the pictures below are refused before
// any reader works on them, however few their bytes, while a camera photo, baseline or
// progressive, and a PNG of its size still decode, as do pictures at the edge of the budget
// (under the reader's allocation limit the loader sets, too).
TEST_F(RemoteImageLoaderTest, PicturesPastTheDecodingBudgetAreRefused)
{
    using namespace CraftedPictures;
    const QImage photo = CraftedPictures::detailed(4000, 3000);
    const struct {
        const char* name;
        QByteArray bytes;
        QSize decoded;  // empty: refused
    } cases[] = {
        {"PNG 20000 x 20000 of zeros", pngOfZeros(20000, 20000), {}},
        {"PNG 40000 x 40000 of zeros", pngOfZeros(40000, 40000), {}},
        {"GIF of a 5790 x 5790 screen around one pixel", gifWithScreen(5790, 5790), {}},
        {"GIF whose one pixel lies at 5000, 5000", gifWithScreen(16, 16, QRect(5000, 5000, 1, 1)), {}},
        {"progressive JPEG 5700 x 5700",
         jpegDeclaring(5700, 5700, JpegScans::Progressive, JpegColour::HalfColour), {}},
        {"progressive JPEG 11000 x 11000 in grey",
         jpegDeclaring(11000, 11000, JpegScans::Progressive, JpegColour::Grey), {}},
        {"progressive JPEG 4096 x 4096 with colour at full resolution",
         jpegDeclaring(4096, 4096, JpegScans::Progressive, JpegColour::FullColour), {}},
        {"JPEG 4096 x 4096 with colour at full resolution, a scan for each component",
         jpegDeclaring(4096, 4096, JpegScans::Separate, JpegColour::FullColour), {}},
        {"baseline JPEG 8194 x 8192", jpegDeclaring(8194, 8192, JpegScans::Baseline, JpegColour::HalfColour), {}},
        {"baseline JPEG 6001 x 4000, whose sides do not halve",
         jpegDeclaring(6001, 4000, JpegScans::Baseline, JpegColour::HalfColour), {}},
        {"progressive JPEG 8064 x 6048", jpegDeclaring(8064, 6048, JpegScans::Progressive, JpegColour::HalfColour), {}},
        {"run-length BMP 5000 x 5000", bmpRunLength(5000, 5000), {}},

        {"camera JPEG 4000 x 3000", CraftedPictures::encoded(photo, "jpeg"), {4000, 3000}},
        {"camera JPEG 4000 x 3000, progressive", CraftedPictures::encoded(photo, "jpeg", true), {4000, 3000}},
        {"PNG 4000 x 3000", pngOfZeros(4000, 3000), {4000, 3000}},
        {"progressive JPEG 4000 x 3000 with colour at full resolution",
         jpegDeclaring(4000, 3000, JpegScans::Progressive, JpegColour::FullColour), {4000, 3000}},
        {"PNG 4096 x 4096 of 16-bit RGBA", pngOfZeros(4096, 4096, 6, 16), {4096, 4096}},
        {"GIF of a 4096 x 4096 screen", gifWithScreen(4096, 4096), {4096, 4096}},
        {"run-length BMP 4096 x 4096", bmpRunLength(4096, 4096), {4096, 4096}},
        // Phone photos past 4096 x 4096 decode at half their sides.
        {"baseline JPEG 8064 x 6048", jpegDeclaring(8064, 6048, JpegScans::Baseline, JpegColour::HalfColour), {4032, 3024}},
        {"baseline JPEG 8192 x 8192", jpegDeclaring(8192, 8192, JpegScans::Baseline, JpegColour::HalfColour), {4096, 4096}},
        {"progressive JPEG 6000 x 4000", jpegDeclaring(6000, 4000, JpegScans::Progressive, JpegColour::HalfColour), {3000, 2000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.bytes.size(), 5 << 20);
        const QImage image = RemoteImageLoader::decode(c.bytes, RemoteImageLoader::Options{}.maxPixelCount);
        if (c.decoded.isEmpty())
            EXPECT_TRUE(image.isNull()) << image.width() << " x " << image.height();
        else
            EXPECT_EQ(image.size(), c.decoded);
    }
}

// A picture past the budget is neither shown nor kept: fetched, it is not written to the disk
// cache; found there (written by an older version), it is removed, and the picture is fetched
// again.
TEST_F(RemoteImageLoaderTest, PicturesPastTheBudgetAreNeitherShownNorCached)
{
    const QByteArray bomb = CraftedPictures::gifWithScreen(5790, 5790);
    store().put("zeros.png", CraftedPictures::pngOfZeros(20000, 20000));
    store().put("screen.gif", bomb);
    for (const QString key : {"zeros.png", "screen.gif"})
        expectFailedAndUncached(key);

    // An older version kept the bomb for two URLs; the store now has a picture for one of them.
    const QString red = store().pictureUrl("red.png");
    const QString screen = store().pictureUrl("screen.gif");
    QDir().mkpath(QFileInfo(loader().cacheFilePath(red)).absolutePath());
    for (const QString& url : {red, screen}) {
        QFile file(loader().cacheFilePath(url));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bomb);
    }
    ImageView redView;
    auto shown = show(redView, red, placeholder());
    ASSERT_TRUE(waitFor([&] { return shown->completions > 0; }));
    EXPECT_EQ(colorOf(redView.image()), QColor(Qt::red));
    EXPECT_EQ(store().fetchCount("red.png"), 1);
    QFile rewritten(loader().cacheFilePath(red));
    ASSERT_TRUE(rewritten.open(QIODevice::ReadOnly));
    EXPECT_EQ(rewritten.readAll(), *store().stored("red.png"));

    ImageView screenView;
    auto refused = show(screenView, screen, placeholder());
    ASSERT_TRUE(waitFor([&] { return refused->completions > 0; }));
    EXPECT_TRUE(refused->completed.isNull());
    EXPECT_EQ(colorOf(screenView.image()), QColor(Qt::green));
    EXPECT_EQ(store().fetchCount("screen.gif"), 2);
    EXPECT_FALSE(QFileInfo::exists(loader().cacheFilePath(screen)));
}

// Disk reads and decodes run two at a time in the loader's own lane: eight pictures asked for
// at once hand two tasks to the workers while the rest wait in the lane; all eight arrive, from
// the network and then from the disk cache, and never were more than two under way at once.
TEST_F(RemoteImageLoaderTest, NoMoreThanTwoPicturesDecodeAtOnce)
{
    QStringList urls;
    for (int i = 0; i < 8; ++i) {
        const QString key = QStringLiteral("picture%1.png").arg(i);
        store().put(key, encoded(picture(10 + i, 10, Qt::red)));
        urls << store().pictureUrl(key);
    }
    const std::shared_ptr<Scheduler> time = environment().scheduler;
    for (int round = 0; round < 2; ++round) {  // from the network, then from the disk
        SCOPED_TRACE(round);
        auto workers = std::make_shared<GatedWorkers>(time);
        environment().scheduler = workers;
        loader().clearMemory();
        std::vector<std::unique_ptr<ImageView>> views;
        int arrived = 0;
        for (const QString& url : urls) {
            views.push_back(std::make_unique<ImageView>());
            loader().load(views.back().get(), url, {}, [&](const QImage& image) { arrived += image.isNull() ? 0 : 1; });
        }
        drain();
        EXPECT_EQ(workers->handed(), 2);
        workers->open();
        ASSERT_TRUE(waitFor([&] { return arrived == 8; }));
        EXPECT_EQ(workers->mostAtOnce(), 2);
        environment().scheduler = time;
    }
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(store().fetchCount(QStringLiteral("picture%1.png").arg(i)), 1);
}
