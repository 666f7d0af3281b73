/*
 * Checks GetUrl's request signing. It sets a timestamp from the test clock plus the stored server
 * time offset, writes it into the caller's dictionary, sorts the keys by plain comparison,
 * percent-encodes the values and appends sig. The offset is kept in a plist file as a text such as
 * "12d", which ServerTimeOffset reads and writes. Each test fixes the clock first, so the expected
 * timestamps follow from that one value.
 */
#include "platform/core/PlistFile.h"
#include "shell/GetUrl.h"
#include "shell/ServerTimeOffset.h"
#include "support/AppTest.h"

#include <QFile>

class GetUrlTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The fraction is not kept, so timestamps below start from 1700000000.
        clock().set(1700000000.2);
    }
    const QString base = "https://api.example.test/index.php/";
};

// Signatures below were computed independently of this code base, from the literal texts.
TEST_F(GetUrlTest, SignsWorkedVectors)
{
    QVariantMap params{{"mission_id", 12}};
    EXPECT_EQ(GetUrl().getRequestWithUrL(base + "v3/vkt/api/user", &params),
              base + "v3/vkt/api/user?mission_id=12&timestamp=1700000000&sig=e3db04dc3a0bfa15e0638abadb1555a4");
    // The caller's own dictionary now holds the timestamp.
    EXPECT_EQ(params.value("timestamp").toString(), "1700000000");

    // No dictionary at all: only the timestamp is signed.
    EXPECT_EQ(GetUrl().getRequestWithUrL(base + "v3/vkt/login", nullptr),
              base + "v3/vkt/login?timestamp=1700000000&sig=66a26cd58319d481094ded43edcbad92");
}

TEST_F(GetUrlTest, ReservedAndChineseCharactersAreSignedRawAndSentEncoded)
{
    // An offset of -3 moves the timestamp to 1700000000 - 3 = 1699999997.
    ServerTimeOffset::write(-3);
    QVariantMap params{{"token", "tok"}, {"mission_id", 7}, {"content", QString::fromUtf8("好 a&mission_id=9#x")}};
    const QString url = GetUrl().getRequestWithUrL(base + "v3/mission/add_comment", &params);
    EXPECT_EQ(url, base + "v3/mission/add_comment?content=%E5%A5%BD%20a%26mission_id%3D9%23x"
                          "&mission_id=7&timestamp=1699999997&token=tok&sig=a73a51dd1f03022dd096080c6a4d6333");
}

TEST_F(GetUrlTest, CallingAgainReplacesTheTimestamp)
{
    // A timestamp already in the dictionary is overwritten rather than added twice, so the size
    // stays 2; advancing 60 seconds then gives 1700000060.
    QVariantMap params{{"timestamp", "1"}, {"page", 2}};
    GetUrl().getRequestWithUrL(base + "x", &params);
    EXPECT_EQ(params.value("timestamp").toString(), "1700000000");
    clock().advance(60);
    const QString again = GetUrl().getRequestWithUrL(base + "x", &params);
    EXPECT_EQ(params.value("timestamp").toString(), "1700000060");
    EXPECT_EQ(params.size(), 2);
    EXPECT_TRUE(again.contains("page=2&timestamp=1700000060&sig="));
}

TEST_F(GetUrlTest, KeysSortByPlainComparison)
{
    // Plain comparison puts mission_id before mission_type_id ('i' before 't' after "mission_"),
    // and taker_user_id, timestamp and token follow in the order "ta", "ti", "to".
    QVariantMap params{{"token", "t"}, {"taker_user_id", 1}, {"mission_type_id", 2}, {"mission_id", 3}};
    const QString url = GetUrl().getRequestWithUrL("https://h/x", &params);
    EXPECT_TRUE(url.startsWith("https://h/x?mission_id=3&mission_type_id=2&taker_user_id=1&timestamp=1700000000&token=t&sig="))
        << url.toStdString();
}

TEST_F(GetUrlTest, ServerTimeOffsetFile)
{
    struct Case {
        const char* stored;  // nullptr: no file at all
        qint64 expected;
    };
    const Case cases[] = {
        {"12d", 12}, {"-3d", -3}, {"d", 0}, {"", 0}, {"x12d", 0}, {" 7d", 7}, {nullptr, 0},
    };
    for (const auto& c : cases) {
        // Removing the file first keeps each case from seeing the previous case's offset.
        QFile::remove(ServerTimeOffset::filePath());
        if (c.stored) {
            ASSERT_TRUE(PlistFile::write(ServerTimeOffset::filePath(),
                                         QVariantMap{{"serverTimeMinusLocalTime", QString::fromUtf8(c.stored)}}));
        }
        EXPECT_EQ(ServerTimeOffset::read(), c.expected) << (c.stored ? c.stored : "(no file)");
        QVariantMap params;
        GetUrl().getRequestWithUrL("https://h/x", &params);
        // The offset that was read is the one signing uses: timestamp = 1700000000 + offset.
        EXPECT_EQ(params.value("timestamp").toString(), QString::number(1700000000 + c.expected));
    }
    // A file without the key reads as 0 too.
    ASSERT_TRUE(PlistFile::write(ServerTimeOffset::filePath(), QVariantMap{{"other", "5d"}}));
    EXPECT_EQ(ServerTimeOffset::read(), 0);
}

TEST_F(GetUrlTest, OffsetTextFormat)
{
    EXPECT_EQ(ServerTimeOffset::format(12), "12d");
    EXPECT_EQ(ServerTimeOffset::format(-3), "-3d");
    // Zero is written as a bare "d", which reads back as 0 in the file cases above.
    EXPECT_EQ(ServerTimeOffset::format(0), "d");
    ASSERT_TRUE(ServerTimeOffset::write(-3));
    EXPECT_EQ(PlistFile::readDictionary(ServerTimeOffset::filePath())->value("serverTimeMinusLocalTime").toString(), "-3d");
    EXPECT_EQ(ServerTimeOffset::read(), -3);
}

TEST(GetUrlMd5Test, DigestIsLowercaseHexOfTheTextUpToAZeroByte)
{
    EXPECT_EQ(GetUrl::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(GetUrl::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The digest stops at a zero character, so "abc" followed by a NUL and more text hashes as
    // "abc" alone.
    EXPECT_EQ(GetUrl::md5(QString("abc") + QChar(0) + "def"), "900150983cd24fb0d6963f7d28e17f72");
}
