#include "FontFixtures.h"
#include "platform/fonts/FontTables.h"

#include <gtest/gtest.h>

using FontTables::CharacterMap;
using FontTables::CharacterRange;

namespace FontTables {

// How a failing test shows a range.
void PrintTo(const CharacterRange& range, std::ostream* out)
{
    *out << std::hex << "U+" << quint32(range.first) << "..U+" << quint32(range.last) << " on " << std::dec << range.glyph;
}

}  // namespace FontTables

namespace {

const std::vector<FontFixtures::Record> kBasicPlane{{3, 1}};
const std::vector<FontFixtures::Record> kFullRange{{0, 4}, {3, 10}};

}  // namespace

// The table written holds the map as it was, under the records every outline format reads as
// Unicode: a basic-plane subtable where everything fits one, else a full-range one.
TEST(FontTablesTest, ACharacterMapReadsBackAsWrittenUnderRecordsEveryFaceReads)
{
    CharacterMap manyRuns;  // consecutive characters on every other glyph: a segment each
    for (char32_t c = 0x100; c < 0x100 + 9000; ++c)
        manyRuns.push_back({c, c, quint32(2 * c)});
    struct Case {
        const char* what;
        CharacterMap map;
        std::vector<FontFixtures::Record> records;
    };
    const Case cases[] = {
        {"nothing", {}, kBasicPlane},
        {"letters", {{0x20, 0x7E, 3}}, kBasicPlane},
        {"letters about a character taken out", {{'A', 'C', 36}, {'E', 'Z', 40}, {0xFFFE, 0xFFFE, 2}}, kBasicPlane},
        {"an emoji past the plane", {{'A', 'A', 5}, {0x1F600, 0x1F64F, 100}}, kFullRange},
        {"a run across the plane's end", {{0xFFF0, 0x10010, 7}}, kFullRange},
        {"U+FFFF itself", {{0xFFFF, 0xFFFF, 9}}, kFullRange},
        {"a glyph number past 16 bits", {{'A', 'A', 70000}}, kFullRange},
        {"more segments than a basic-plane subtable holds", manyRuns, kFullRange},
        {"the whole of Unicode", {{0, 0x10FFFF, 1}}, kFullRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray table = FontTables::characterMapTable(c.map);
        EXPECT_EQ(FontFixtures::characterMapRecords(table), c.records);
        EXPECT_EQ(FontTables::readCharacterMap(table), c.map);
    }
}

// Font renderers pass over a full-range subtable whose groups are out of order or overlap, and
// read the basic-plane one instead; expanded character by character, 40 groups of all of
// Unicode in 508 bytes took seconds and half a gigabyte.
TEST(FontTablesTest, AFullRangeSubtableOutOfOrderIsPassedOverForTheBasicPlaneOne)
{
    const QByteArray basicPlane = FontFixtures::format4({{'A', 'Z', quint16(1 - 'A')}});
    const CharacterMap basicPlaneMap{{'A', 'Z', 1}};
    const std::vector<FontFixtures::Group> wholeUnicode(40, FontFixtures::Group{0, 0x10FFFF, 1});
    struct Case {
        const char* what;
        std::vector<FontFixtures::Group> groups;
        CharacterMap expected;
    };
    const Case cases[] = {
        {"groups in order, touching", {{'a', 'm', 1}, {'n', 'z', 14}, {0x1F600, 0x1F600, 30}}, {{'a', 'z', 1}, {0x1F600, 0x1F600, 30}}},
        {"a group's first character on the missing glyph", {{'`', 'z', 0}}, {{'a', 'z', 1}}},
        {"a group past Unicode's end", {{0x10FFF0, 0x1100FF, 3}, {0x7FFFFFFF, 0x80000000, 1}}, {{0x10FFF0, 0x10FFFF, 3}}},
        {"40 groups of all of Unicode", wholeUnicode, basicPlaneMap},
        {"groups out of order", {{0x100, 0x1FF, 1}, {'a', 'z', 300}}, basicPlaneMap},
        {"groups overlapping", {{'a', 'm', 1}, {'m', 'z', 14}}, basicPlaneMap},
        {"a group that ends before it starts", {{'z', 'a', 1}}, basicPlaneMap},
        {"glyph numbers past 32 bits", {{'a', 'z', 0xFFFFFFF0}}, basicPlaneMap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray fullRange = FontFixtures::format12(c.groups);
        EXPECT_EQ(FontTables::readCharacterMap(FontFixtures::characterMap({{{{3, 1}}, basicPlane}, {{{3, 10}}, fullRange}})),
                  c.expected);
    }
    EXPECT_EQ(FontFixtures::characterMap({{{{3, 10}}, FontFixtures::format12(wholeUnicode)}}).size(), 508);
}

// Basic-plane segments may overlap when they come in order (some widely used faces have such),
// and the first segment that has a character gives its glyph, as a renderer reads it; each
// character is read once, however many segments cover it.
TEST(FontTablesTest, OverlappingSegmentsGiveTheFirstGlyphAndSegmentsOutOfOrderDoNotRead)
{
    struct Case {
        const char* what;
        std::vector<FontFixtures::Segment> segments;
        CharacterMap expected;
    };
    const Case cases[] = {
        {"apart", {{'A', 'C', quint16(1 - 'A')}, {'X', 'Z', quint16(10 - 'X')}}, {{'A', 'C', 1}, {'X', 'Z', 10}}},
        {"overlapping", {{'A', 'P', quint16(1 - 'A')}, {'H', 'Z', quint16(100 - 'H')}}, {{'A', 'P', 1}, {'Q', 'Z', 109}}},
        {"one within another", {{'A', 'Z', quint16(1 - 'A')}, {'A', 'Z', quint16(50 - 'A')}}, {{'A', 'Z', 1}}},
        {"a character on the missing glyph", {{'A', 'C', quint16(0 - 'B')}}, {{'A', 'A', 0xFFFF}, {'C', 'C', 1}}},
        {"out of order", {{'X', 'Z', 1}, {'A', 'C', 1}}, {}},
        {"a segment that ends before it starts", {{'Z', 'A', 1}, {'a', 'c', 1}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FontTables::readCharacterMap(FontFixtures::characterMap({{{{3, 1}}, FontFixtures::format4(c.segments)}})),
                  c.expected);
    }
}

TEST(FontTablesTest, CharactersTakenOutSplitTheirRanges)
{
    const CharacterMap map{{0, 2, 5}, {'A', 'E', 10}, {'G', 'G', 20}, {0x1F600, 0x1F602, 30}, {0x10FFFF, 0x10FFFF, 40}};
    EXPECT_EQ(FontTables::glyphOf(map, 'C'), 12u);
    EXPECT_EQ(FontTables::glyphOf(map, 'G'), 20u);
    EXPECT_EQ(FontTables::glyphOf(map, 0x1F602), 32u);
    for (const char32_t missing : {U'@', U'F', U'H', U'\U0001F603'})
        EXPECT_EQ(FontTables::glyphOf(map, missing), std::nullopt) << quint32(missing);

    EXPECT_EQ(FontTables::without(map, {0, 'A', 'C', 'C', 'E', 'G', 0x1F601, 0x1F700, 0x10FFFF}),
              (CharacterMap{{1, 2, 6}, {'B', 'B', 11}, {'D', 'D', 13}, {0x1F600, 0x1F600, 30}, {0x1F602, 0x1F602, 32}}));
    EXPECT_EQ(FontTables::without(map, {}), map);
}

// Each name's length and place are 16-bit numbers: names past them are refused, not cut short
// or placed where another one's bytes are read.
TEST(FontTablesTest, NamesPastTheTablesSixteenBitNumbersAreRefused)
{
    const QString family = QStringLiteral("Test Sans");
    struct Case {
        const char* what;
        qsizetype styleLength;
        bool written;
    };
    const Case cases[] = {
        {"a short style", 7, true},
        {"the longest the four names hold", 10'000, true},
        {"a name placed past 64 KB", 16'500, false},
        {"a full name longer than 64 KB", 32'758, false},
        {"a style longer than 64 KB", 40'000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString style(c.styleLength, QLatin1Char('b'));
        const auto table = FontTables::nameTable(family, style);
        EXPECT_EQ(table.has_value(), c.written);
        if (table) {
            EXPECT_EQ(FontTables::readName(*table, 1), family);
            EXPECT_EQ(FontTables::readName(*table, 2), style);
            EXPECT_EQ(FontTables::readName(*table, 4), family + QLatin1Char(' ') + style);
        }
    }
}
