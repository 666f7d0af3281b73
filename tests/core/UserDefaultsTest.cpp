/*
 * Tests UserDefaults, a key-value store kept in a property-list file, and PlistFile, which reads
 * and writes those files. A fresh UserDefaults on the same path is used to show what reached the
 * disk, and PlistFile is used to edit the file as an outside writer would. The tests cover which
 * kinds of value come back after reloading, typed reads of values stored as another kind, the
 * file's mode and format, clamping of oversized numbers, concurrent writers, and reading lists
 * from other writers in XML and binary form.
 */
#include "platform/core/PlistFile.h"
#include "platform/core/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <limits>
#include <thread>
#include <vector>

// Each test gets its own temporary folder; file() only names defaults.plist inside it, and the
// file exists only once something has been written.
class UserDefaultsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return dir.filePath("defaults.plist"); }
};

TEST_F(UserDefaultsTest, ValuesSurviveARestartWithTheirKinds)
{
    {
        // This object is destroyed at the end of the scope, so the checks below read only what a
        // new object finds in the file.
        UserDefaults defaults(file());
        defaults.set("KTOKEN", "abc123");
        defaults.set("user_id", 42);
        defaults.set("latitude", 31.2304);
        defaults.set("flag", true);
        defaults.set("list", QVariantList{"a", 2});
        defaults.set("dict", QVariantMap{{"k", "v"}});
        defaults.set("negative", -3);
        defaults.setNull("nickname");
    }
    UserDefaults again(file());
    EXPECT_EQ(again.string("KTOKEN"), "abc123");
    EXPECT_EQ(again.integer("user_id"), 42);
    // An integer read as a string gives its decimal text.
    EXPECT_EQ(again.string("user_id"), "42");
    EXPECT_DOUBLE_EQ(again.number("latitude"), 31.2304);
    EXPECT_TRUE(again.boolean("flag"));
    // Whole numbers come back as qint64 after the round trip, so the 2 stored as int is compared
    // as qint64(2).
    EXPECT_EQ(again.array("list"), (QVariantList{"a", qint64(2)}));
    EXPECT_EQ(again.dictionary("dict").value("k").toString(), "v");
    EXPECT_EQ(again.integer("negative"), -3);

    // A stored null is not a missing key.
    EXPECT_TRUE(again.contains("nickname"));
    EXPECT_TRUE(again.isNull("nickname"));
    // Reading a null as a string gives an empty string, not an error.
    EXPECT_EQ(again.string("nickname"), "");
    EXPECT_FALSE(again.contains("address"));
    // object() tells a missing key apart from a present one by returning no value at all.
    EXPECT_FALSE(again.object("address").has_value());
    EXPECT_FALSE(again.isNull("address"));
}

TEST_F(UserDefaultsTest, FileIsPrivateXmlAndOutsideChangesAreReadAtStart)
{
    {
        UserDefaults defaults(file());
        defaults.set("KTOKEN", "secret-token");
    }
    struct stat st {};
    ASSERT_EQ(::stat(file().toLocal8Bit().constData(), &st), 0);
    // Only the owner may read and write the file: mode 0600.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    f.close();
    // The file is written as XML, not in binary form.
    EXPECT_TRUE(xml.startsWith("<?xml"));

    // Someone edits the file while the application is not running.
    QVariantMap edited = PlistFile::readDictionary(file()).value();
    // An empty token is kept as a present key, not dropped.
    edited["KTOKEN"] = "";
    edited["IP"] = "https://10.1.2.3/index.php/";
    // The edit is made while no UserDefaults exists; a new one picks it up when it is constructed.
    ASSERT_TRUE(PlistFile::write(file(), edited));
    UserDefaults again(file());
    EXPECT_EQ(again.string("KTOKEN"), "");
    EXPECT_TRUE(again.contains("KTOKEN"));
    EXPECT_EQ(again.string("IP"), "https://10.1.2.3/index.php/");
}

TEST_F(UserDefaultsTest, TypedReadsOfOtherKindsAreEmpty)
{
    UserDefaults defaults(file());
    defaults.set("text", "12.5");
    defaults.set("list", QVariantList{1});
    // Text that holds a number is read as that number: "12.5" gives 12.5 as a number and 12 as an
    // integer.
    EXPECT_DOUBLE_EQ(defaults.number("text"), 12.5);
    EXPECT_EQ(defaults.integer("text"), 12);
    // A list cannot be read as text or as a dictionary, so the result is empty; a missing key
    // reads as 0.
    EXPECT_EQ(defaults.string("list"), "");
    EXPECT_TRUE(defaults.dictionary("list").isEmpty());
    EXPECT_EQ(defaults.integer("missing"), 0);
    defaults.remove("text");
    EXPECT_FALSE(defaults.contains("text"));
}

// The file is outside bytes: someone may have written reals and texts of any size into it.
TEST_F(UserDefaultsTest, WholeNumbersFromAnEditedFileAreHeldWithinTheRange)
{
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Written by hand so that the values lie outside qint64: a real of 1e300, and texts of -1e300
    // and 99999999999999999999, which is above the largest qint64 of about 9.22e18.
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<plist version=\"1.0\"><dict>"
            "<key>user_id</key><real>1e300</real>"
            "<key>school_id</key><string>-1e300</string>"
            "<key>page</key><string>99999999999999999999</string>"
            "</dict></plist>\n");
    f.close();
    UserDefaults defaults(file());
    EXPECT_EQ(defaults.integer("user_id"), std::numeric_limits<qint64>::max());
    // The lower bound is minus the maximum, one above numeric_limits<qint64>::min().
    EXPECT_EQ(defaults.integer("school_id"), -std::numeric_limits<qint64>::max());
    EXPECT_EQ(defaults.integer("page"), std::numeric_limits<qint64>::max());
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing)
{
    UserDefaults defaults(file());
    std::vector<std::thread> threads;
    // Four threads each write 25 keys of their own into the same object at once.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i)
                defaults.set(QString("k%1_%2").arg(t).arg(i), i);
        });
    for (auto& th : threads)
        th.join();
    // A new object reads the file, so the last key of each thread (k<t>_24) must have reached the
    // disk.
    UserDefaults again(file());
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(again.integer(QString("k%1_24").arg(t)), 24);
}

TEST(PlistFileTest, ReadsTextsFromOtherWriters)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("test.plist");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file as another writer would produce it, with a DOCTYPE line and date and integer elements
    // that the writing side of these tests does not use.
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\"><dict><key>serverTimeMinusLocalTime</key><string>-3d</string>"
            "<key>when</key><date>2001-01-01T00:01:00Z</date><key>n</key><integer>-7</integer></dict></plist>\n");
    f.close();
    const auto dict = PlistFile::readDictionary(path);
    ASSERT_TRUE(dict.has_value());
    EXPECT_EQ(dict->value("serverTimeMinusLocalTime").toString(), "-3d");
    // A date element is read as a QDateTime.
    EXPECT_EQ(dict->value("when").toDateTime().toSecsSinceEpoch(), 978307260);
    EXPECT_EQ(dict->value("n").toLongLong(), -7);

    // A missing file and content that is not a property list both give no value, rather than an
    // empty dictionary.
    EXPECT_FALSE(PlistFile::readDictionary(dir.filePath("missing.plist")).has_value());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("not a plist");
    f.close();
    EXPECT_FALSE(PlistFile::readDictionary(path).has_value());
}

// Another writer's binary list whose key holds a NUL character (UTF-16 "a", U+0000, "b"): the
// list is read, the key ending at the NUL, rather than the process being stopped.
TEST(PlistFileTest, ABinaryListWithANulInAKeyIsRead)
{
    // The bytes start with the binary property-list header; the rest are the hand-built objects,
    // offset table and trailer.
    const QByteArray bytes = QByteArray("bplist00")
                             + QByteArray::fromHex("d10102" "63006100000062" "5176" "080b12")
                             + QByteArray::fromHex("000000000000" "0101" "0000000000000003"
                                                   "0000000000000000" "0000000000000014");
    // fromBytes parses from memory, with no file involved, and gives an optional QVariant.
    const auto value = PlistFile::fromBytes(bytes);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->toMap(), (QVariantMap{{"a", "v"}}));
}
