/*
 * Tests a photo album that saves each picture as a new PNG file in the data directory's Album
 * folder and reports the outcome through a callback, where an empty string means success. The
 * fixture's save helper checks that the callback has not run during the call itself. It then runs
 * the scheduler's pending work so the answer arrives, and returns that answer. The tests check
 * naming around a file name already taken, the saved pixels and sizes, owner-only permissions on
 * the folder and files, and the error texts for a null image, a folder that cannot be made and a
 * folder that takes no file.
 */
#include "platform/core/Paths.h"
#include "platform/device/LocalPhotoAlbum.h"
#include "support/AppTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <optional>

namespace {

class PhotoAlbumTest : public AppTest {
protected:
    std::optional<QString> save(LocalPhotoAlbum& album, const QImage& picture)
    {
        // Stays empty unless the callback runs, so a missing answer compares unequal to QString()
        // in the callers' checks and fails them.
        std::optional<QString> result;
        album.save(picture, [&](const QString& error) { result = error; });
        EXPECT_FALSE(result.has_value()) << "answered inside the call";
        scheduler().runPending();
        return result;
    }

    QStringList albumFiles() const
    {
        // Only regular files, sorted by name, so IMG_0001, IMG_0002 and IMG_0003 come in numbered
        // order.
        return QDir(dataDir() + "/Album").entryList(QDir::Files, QDir::Name);
    }
};

// All nine read, write and execute bits for owner, group and others, used as a mask so each check
// compares exactly these bits.
constexpr QFileDevice::Permissions kAnyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                             | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                             | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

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
    // Three files: the red save as IMG_0001, the foreign IMG_0002, and the blue save moved on to
    // IMG_0003.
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
    // Name order puts IMG_0001 before IMG_0003, so red comes before blue, matching the order of
    // the saves.
    EXPECT_EQ(found, (QList<QRgb>{QColor(Qt::red).rgb(), QColor(Qt::blue).rgb()}));

    // The album and what the client put in it are the user's alone.
    EXPECT_EQ(QFileInfo(dataDir() + "/Album").permissions() & kAnyone,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const QString& name : {QString("IMG_0001.png"), QString("IMG_0003.png")})
        EXPECT_EQ(QFileInfo(dataDir() + "/Album/" + name).permissions() & kAnyone,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner) << name.toStdString();
}

TEST_F(PhotoAlbumTest, ErrorsAreTheAlbumsChineseTexts)
{
    LocalPhotoAlbum album;
    // A null image fails before any file is written.
    EXPECT_EQ(save(album, QImage()), QString("数据不可用"));
    EXPECT_TRUE(albumFiles().isEmpty());

    // The album folder cannot be made: a file stands in its place.
    QDir(dataDir() + "/Album").removeRecursively();
    QFile blocker(dataDir() + "/Album");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(save(album, picture(Qt::red)), QString("无法访问相簿"));

    // The folder is there but takes no file, whoever the user is.
    EXPECT_EQ(LocalPhotoAlbum::writeNewFile("/proc", picture(Qt::red)), QString("写入失败"));
}
