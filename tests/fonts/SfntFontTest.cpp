#include "FontFixtures.h"
#include "platform/fonts/SfntFont.h"

#include <QtEndian>

#include <algorithm>

#include <gtest/gtest.h>
#include <sys/mman.h>

using FontFixtures::TableRecord;

namespace {

constexpr quint32 kCmap = SfntFont::tag("cmap");
constexpr quint32 kGlyf = SfntFont::tag("glyf");
constexpr quint32 kName = SfntFont::tag("name");

}  // namespace

// A table is written again whole for each record that points at it: tables that share bytes
// made a copy many times the size of the face (1,500 records over a 768 KB file asked for more
// than a gigabyte). Each table lies past the directory and within the file, apart from the
// others; a table of no bytes lies anywhere.
TEST(SfntFontTest, TablesThatOverlapOrLieOutsideTheirPlaceDoNotRead)
{
    std::vector<TableRecord> overWholeFile;
    for (quint32 tag = 1; tag <= 1500; ++tag)
        overWholeFile.push_back({tag, 12 + 1500 * 16, 768 * 1024 - (12 + 1500 * 16)});
    struct Case {
        const char* what;
        std::vector<TableRecord> records;
        qsizetype size;
        bool reads;
    };
    const Case cases[] = {
        {"tables apart", {{kCmap, 100, 10}, {kName, 120, 10}}, 200, true},
        {"tables touching, out of the directory's order", {{kCmap, 110, 10}, {kName, 100, 10}}, 120, true},
        {"a table to the file's end", {{kCmap, 44, 156}}, 200, true},
        {"tables of no bytes, anywhere", {{kCmap, 0, 0}, {kGlyf, 100, 10}, {kName, 105, 0}}, 200, true},
        {"tables overlapping in part", {{kCmap, 100, 10}, {kName, 109, 10}}, 200, false},
        {"a table within another", {{kCmap, 100, 50}, {kName, 120, 10}}, 200, false},
        {"two records of the same bytes", {{kCmap, 100, 10}, {kName, 100, 10}}, 200, false},
        {"1,500 records over the whole file", overWholeFile, 768 * 1024, false},
        {"a table within the directory", {{kCmap, 20, 10}, {kName, 100, 10}}, 200, false},
        {"a table past the file's end", {{kCmap, 100, 10}, {kName, 195, 10}}, 200, false},
        {"a table longer than the file", {{kCmap, 100, 10}, {kName, 120, 0xFFFFFFFF}}, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto font = SfntFont::parse(FontFixtures::directoryFile(c.records, c.size));
        EXPECT_EQ(font.has_value(), c.reads);
        if (font) {  // written again within the file's size, each table padded to four bytes
            EXPECT_LE(font->toFile()->size(), c.size + 3 * qsizetype(c.records.size()));
        }
    }
}

// The directory counts tables in 16 bits, and places them in 32: a copy that would need more
// is not written, where its numbers would wrap and point into other bytes.
TEST(SfntFontTest, ACopyWhoseDirectoryCannotHoldItsTablesIsNotWritten)
{
    // 65,535 tables, as many as a directory holds: one more is one too many.
    std::vector<TableRecord> records;
    for (quint32 tag = 1; tag <= 0xFFFF; ++tag)
        records.push_back({tag, 0, 0});
    auto full = SfntFont::parse(FontFixtures::directoryFile(records, 12 + 0xFFFF * 16));
    ASSERT_TRUE(full.has_value());
    full->setTable(1, "replaced");
    const auto written = full->toFile();
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(qFromBigEndian<quint16>(written->constData() + 4), 0xFFFF);
    full->setTable(kName, "one more");
    EXPECT_EQ(full->toFile(), std::nullopt);

    // Two tables of 2 GiB each: the second would end past 4 GiB. The file is zeros the system
    // maps without memory behind them, and nothing reads the tables' bytes.
    constexpr qsizetype kHalf = qsizetype(1) << 31;
    constexpr qsizetype kSize = 2 * kHalf + 4096;
    void* mapped = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    const QByteArray directory =
        FontFixtures::directoryFile({{kCmap, 4096, quint32(kHalf)}, {kGlyf, quint32(4096 + kHalf), quint32(kHalf)}}, 44);
    std::copy(directory.begin(), directory.end(), static_cast<char*>(mapped));
    {
        const auto large = SfntFont::parse(QByteArray::fromRawData(static_cast<const char*>(mapped), kSize));
        ASSERT_TRUE(large.has_value());
        EXPECT_EQ(large->toFile(), std::nullopt);
    }
    munmap(mapped, kSize);
}
