#include "platform/core/Paths.h"
#include "platform/device/LocalPhotoAlbum.h"
#include "support/AppTest.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

#include <optional>

namespace {

class PhotoAlbumTest : public AppTest {
protected:
    std::optional<QString> save(LocalPhotoAlbum& album, const QImage& picture)
    {
        std::optional<QString> result;
        album.save(picture, [&](const QString& error) { result = error; });
        EXPECT_FALSE(result.has_value()) << "answered inside the call";
        scheduler().runPending();
        return result;
    }

    QStringList albumFiles() const
    {
        return QDir(dataDir() + "/Album").entryList(QDir::Files, QDir::Name);
    }
};

QImage picture(const QColor& colour)
{
    QImage image(12, 9, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

}  // namespace

TEST_F(PhotoAlbumTest, EachSaveIsANewPngInTheAlbum)
{
    LocalPhotoAlbum album;
    EXPECT_EQ(save(album, picture(Qt::red)), QString());
    // A file left by someone else under the next name is not overwritten.
    QFile taken(dataDir() + "/Album/IMG_0002.png");
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("someone else's");
    taken.close();
    EXPECT_EQ(save(album, picture(Qt::blue)), QString());

    const QStringList files = albumFiles();
    ASSERT_EQ(files.size(), 3);
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), "someone else's");

    QList<QRgb> found;
    for (const QString& name : files) {
        if (name == "IMG_0002.png")
            continue;
        QImageReader reader(dataDir() + "/Album/" + name);
        EXPECT_EQ(reader.format(), "png") << name.toStdString();
        const QImage read = reader.read();
        EXPECT_EQ(read.size(), QSize(12, 9));
        found.append(read.pixel(0, 0));
    }
    EXPECT_EQ(found, (QList<QRgb>{QColor(Qt::red).rgb(), QColor(Qt::blue).rgb()}));
}

TEST_F(PhotoAlbumTest, ReportsAnErrorForAnEmptyPictureOrAFailedWrite)
{
    LocalPhotoAlbum album;
    const auto empty = save(album, QImage());
    ASSERT_TRUE(empty.has_value());
    EXPECT_FALSE(empty->isEmpty());
    EXPECT_TRUE(albumFiles().isEmpty());

    // The album folder cannot be made: a file stands in its place.
    QDir(dataDir() + "/Album").removeRecursively();
    QFile blocker(dataDir() + "/Album");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto failed = save(album, picture(Qt::red));
    ASSERT_TRUE(failed.has_value());
    EXPECT_FALSE(failed->isEmpty());
}
