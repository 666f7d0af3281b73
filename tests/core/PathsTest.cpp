#include "platform/core/Paths.h"
#include "platform/core/PlistFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

int modeOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}

// Any process default (a permissive one included) must not decide what the client writes.
class PermissiveUmask {
public:
    PermissiveUmask() : m_previous(::umask(0)) {}
    ~PermissiveUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

}  // namespace

TEST(PathsTest, TheDataDirectoryAndItsFoldersAreTheUsersAlone)
{
    PermissiveUmask umask;
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const int rootMode = modeOf(root.path());
    const QString data = root.filePath("new/nested/data");
    Paths paths(data);
    EXPECT_EQ(modeOf(root.filePath("new")), 0700) << "folders made on the way";
    EXPECT_EQ(modeOf(data), 0700);
    for (const QString& folder : {paths.documentsDir(), paths.cachesDir(), paths.albumDir()}) {
        EXPECT_TRUE(folder.startsWith(data + "/")) << folder.toStdString();
        EXPECT_EQ(modeOf(folder), 0700) << folder.toStdString();
    }

    // Folders an earlier version left open are closed.
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(data + "/Caches").constData(), 0777), 0);
    Paths again(data);
    EXPECT_EQ(modeOf(data), 0700);
    EXPECT_EQ(modeOf(again.cachesDir()), 0700);
    // Folders above the data directory that were there before are left as they were.
    EXPECT_EQ(modeOf(root.path()), rootMode);
}

TEST(PathsTest, AFolderCannotBeMadeWhereAFileStands)
{
    QTemporaryDir root;
    QFile blocker(root.filePath("taken"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(Paths::makePrivateFolder(root.filePath("taken")));
    EXPECT_FALSE(Paths::makePrivateFolder(root.filePath("taken/below")));
    EXPECT_TRUE(Paths::makePrivateFolder(root.filePath("free")));
}

TEST(PathsTest, PropertyListFilesAreTheUsersAloneUnlessToldOtherwise)
{
    PermissiveUmask umask;
    QTemporaryDir root;
    const QString file = root.filePath("test.plist");
    ASSERT_TRUE(PlistFile::write(file, QVariantMap{{"serverTimeMinusLocalTime", "5d"}}));
    EXPECT_EQ(modeOf(file), 0600);
    // Written again over a file that others could read: the new content is the user's alone.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    ASSERT_TRUE(PlistFile::write(file, QVariantMap{{"serverTimeMinusLocalTime", "6d"}}));
    EXPECT_EQ(modeOf(file), 0600);
    ASSERT_TRUE(PlistFile::write(file, QVariantMap{}, 0644));
    EXPECT_EQ(modeOf(file), 0644);
}
