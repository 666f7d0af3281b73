/*
 * Tests the photo and camera pickers' shared picture handling and their test doubles. Loading
 * picked files keeps list order, skips unreadable or missing paths and stops at the maximum.
 * Square cropping keeps the centred square of the shorter side. The fixture writes single-colour
 * pictures or junk to temporary paths, and builds two-way gradients whose every pixel differs.
 * Through the fake pickers, the tests also check that answers arrive only after the scheduler runs
 * pending work, and that an empty or cancelled pick ends in the cancel callback.
 */
#include "platform/device/CameraPicker.h"
#include "platform/device/LocalPhotoPicker.h"
#include "support/AppTest.h"
#include "support/FakeCameraPicker.h"
#include "support/FakePhotoPicker.h"

#include <QColor>
#include <QFile>

#include <optional>

namespace {

class PickerTest : public AppTest {
protected:
    // A picture whose single colour tells which file it came from.
    QString writePicture(const QString& name, const QColor& colour, const char* format = "PNG")
    {
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = tempPath(name);
        EXPECT_TRUE(picture.save(path, format));
        return path;
    }

    QString writeJunk(const QString& name)
    {
        const QString path = tempPath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        return path;
    }

    // A gradient both ways: no two columns or rows alike, so a crop off centre shows.
    static QImage striped(int width, int height)
    {
        QImage picture(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.setPixel(x, y, qRgb(x * 255 / std::max(1, width - 1), y * 255 / std::max(1, height - 1), 7));
        return picture;
    }
};

// Top-left pixel of each picture, enough to tell single-colour pictures apart.
QList<QRgb> colours(const QList<QImage>& pictures)
{
    QList<QRgb> out;
    for (const auto& p : pictures)
        out.append(p.pixel(0, 0));
    return out;
}

}  // namespace

TEST_F(PickerTest, ChosenFilesLoadInOrderSkippingUnreadableAndStopAtTheMaximum)
{
    const QStringList files = {
        writePicture("a.png", Qt::red),
        writeJunk("broken.png"),
        writePicture("b.jpg", Qt::blue, "JPEG"),
        tempPath("missing.png"),
        writePicture("c.png", Qt::green),
        writePicture("d.png", Qt::yellow),
    };
    // Of six paths, the junk file and the missing one are skipped, leaving four readable pictures
    // in list order under a limit of 9.
    const auto all = LocalPhotoPicker::loadPictures(files, 9);
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[0].pixel(0, 0), QColor(Qt::red).rgb());
    EXPECT_GT(QColor(all[1].pixel(0, 0)).blue(), 200);  // JPEG is close, not exact
    EXPECT_EQ(all[2].pixel(0, 0), QColor(Qt::green).rgb());
    EXPECT_EQ(all[3].pixel(0, 0), QColor(Qt::yellow).rgb());

    // Four minus the three already held: only the first readable one.
    const auto one = LocalPhotoPicker::loadPictures(files, 1);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].pixel(0, 0), QColor(Qt::red).rgb());

    // A limit of zero loads nothing, and a negative maximum given to the constructor reads back as
    // zero.
    EXPECT_TRUE(LocalPhotoPicker::loadPictures(files, 0).isEmpty());
    EXPECT_EQ(LocalPhotoPicker(-2).maximumCount(), 0);
}

TEST_F(PickerTest, SquareCropKeepsTheMiddleOfThePicture)
{
    struct Case {
        int width, height;
        int left, top, side;
    };
    // Each row gives the picture size, then the expected crop's left, top and side: the side is
    // the shorter dimension and the offset is half the difference, rounded down, so 201x100 gives
    // (201-100)/2 = 50 and 1x5 gives (5-1)/2 = 2.
    const Case cases[] = {
        {300, 200, 50, 0, 200},   // landscape: sides cut
        {200, 300, 0, 50, 200},   // portrait: top and bottom cut
        {201, 100, 50, 0, 100},   // odd margin rounds down on the left
        {64, 64, 0, 0, 64},       // already square
        {1, 5, 0, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const QImage original = striped(c.width, c.height);
        const QImage edited = CameraPicker::squareCrop(original);
        ASSERT_EQ(edited.size(), QSize(c.side, c.side));
        // Equality with the copy of the named region pins both the size and the exact offset.
        EXPECT_EQ(edited, original.copy(c.left, c.top, c.side, c.side));
    }
    // A null picture gives a null crop rather than a failure.
    EXPECT_TRUE(CameraPicker::squareCrop(QImage()).isNull());
}

TEST_F(PickerTest, DoublesAnswerLaterLikeTheRealPickers)
{
    QImage red(4, 4, QImage::Format_RGB32), blue(4, 4, QImage::Format_RGB32), green(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    green.fill(Qt::green);

    // A maximum of 2 over three pictures yields red and blue only, in that order.
    FakePhotoPicker photos(2, {red, blue, green});
    std::optional<QList<QImage>> picked;
    photos.present(nullptr, [&](const QList<QImage>& p) { picked = p; }, [] { FAIL() << "cancelled"; });
    EXPECT_FALSE(picked.has_value());
    scheduler().runPending();
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(colours(*picked), (QList<QRgb>{QColor(Qt::red).rgb(), QColor(Qt::blue).rgb()}));

    FakeCameraPicker camera(striped(30, 10));
    QImage original, edited;
    camera.present(nullptr, [&](const QImage& o, const QImage& e) { original = o; edited = e; },
                   [] { FAIL() << "cancelled"; });
    scheduler().runPending();
    EXPECT_EQ(original.size(), QSize(30, 10));
    // A 30x10 shot crops to its middle 10x10, starting at column (30-10)/2 = 10.
    EXPECT_EQ(edited, original.copy(10, 0, 10, 10));

    // Built with no picture, the camera double answers with the cancellation.
    FakeCameraPicker noShot;
    bool cancelled = false;
    noShot.present(nullptr, [](const QImage&, const QImage&) { FAIL() << "taken"; }, [&] { cancelled = true; });
    scheduler().runPending();
    EXPECT_TRUE(cancelled);
}

TEST_F(PickerTest, TheLibraryPickerWithEditingGivesTheCentredSquareOfTheOnePicturePicked)
{
    // Portrait, landscape: the edited picture is the one the camera picker would give.
    for (const QSize size : {QSize(72, 96), QSize(90, 30)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        const QImage picture = striped(size.width(), size.height());
        // A maximum of 1, so only the first picture is used and the 5x5 one never reaches the
        // editing step.
        FakePhotoPicker photos(1, {picture, striped(5, 5)});
        QImage original, edited;
        photos.presentForEditing(nullptr, [&](const QImage& o, const QImage& e) { original = o; edited = e; },
                                 [] { FAIL() << "cancelled"; });
        EXPECT_TRUE(edited.isNull()) << "answers later, like the picker";
        scheduler().runPending();
        EXPECT_EQ(original, picture);
        EXPECT_EQ(edited, CameraPicker::squareCrop(picture));
        const int side = std::min(size.width(), size.height());
        EXPECT_EQ(edited.size(), QSize(side, side));
    }

    // Nothing picked, or the user gave up: the cancellation, never an empty picture.
    for (const bool cancel : {false, true}) {
        // An empty list without cancelling, and a cancelled pick, must both end in the cancel
        // callback.
        FakePhotoPicker photos(1, {}, cancel);
        bool cancelled = false;
        photos.presentForEditing(nullptr, [](const QImage&, const QImage&) { FAIL() << "edited"; },
                                 [&] { cancelled = true; });
        scheduler().runPending();
        EXPECT_TRUE(cancelled);
    }
}
