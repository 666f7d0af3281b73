/*
 * Reads the table directory of a single-face font file into records by tag that point into the
 * kept file bytes, lets tables be replaced, and writes a new file. parse checks bounds, duplicate
 * tags and overlap once, so later slices of the original bytes need no checks. setTable keeps the
 * replacement bytes and their checksum. toFile writes the directory in tag order, then the tables
 * padded to four bytes, and writes the head table's checksum adjustment last, once the whole-file
 * sum is known.
 */
#include "platform/fonts/SfntFont.h"

#include "platform/core/BigEndianBytes.h"

#include <QtEndian>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

using BigEndianBytes::append16;
using BigEndianBytes::append32;

namespace {

constexpr int kHeaderSize = 12;
constexpr int kRecordSize = 16;
constexpr quint32 kTrueType = 0x00010000;
constexpr quint32 kOpenTypeCff = SfntFont::tag("OTTO");
constexpr quint32 kAppleTrueType = SfntFont::tag("true");
// Byte position, within the head table, of the whole-file checksum adjustment.
constexpr int kChecksumAdjustmentOffset = 8;

// The directory's numbers, within the sizes parse has checked.
quint32 read32(const QByteArray& bytes, qsizetype at)
{
    return BigEndianBytes::read32(bytes, at).value_or(0);
}

quint16 read16(const QByteArray& bytes, qsizetype at)
{
    return BigEndianBytes::read16(bytes, at).value_or(0);
}

// The sum of the data as big-endian 32-bit words, the last one padded with zeros.
quint32 checksum(const char* data, qsizetype size)
{
    quint32 sum = 0;
    qsizetype at = 0;
    for (; at + 4 <= size; at += 4)
        sum += qFromBigEndian<quint32>(data + at);
    // A partial last word is packed high: for size 6, bytes 4 and 5 become the top two bytes of
    // `last` and the low two are zero.
    quint32 last = 0;
    for (qsizetype i = 0; i < 4; ++i)
        last = last << 8 | (at + i < size ? quint8(data[at + i]) : 0);
    return at < size ? sum + last : sum;
}

}  // namespace

// For count 5 and size 16: power 4 and log2 2, so the fields are 64, 2 and 16. For count 0 the
// loop does not run, so the fields are `size`, 0 and 0.
void SfntFont::appendSearchFields(QByteArray& out, quint16 count, quint16 size)
{
    quint16 power = 1;
    quint16 log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    append16(out, quint16(power * size));
    append16(out, log2);
    append16(out, quint16(count > power ? (count - power) * size : 0));
}

bool SfntFont::isFaceVersion(quint32 version)
{
    return version == kTrueType || version == kOpenTypeCff || version == kAppleTrueType;
}

std::optional<SfntFont> SfntFont::parse(const QByteArray& file)
{
    if (file.size() < kHeaderSize)
        return std::nullopt;
    SfntFont font;
    font.m_file = file;
    font.m_version = read32(file, 0);
    if (!isFaceVersion(font.m_version))
        return std::nullopt;
    const int count = read16(file, 4);
    const qsizetype directoryEnd = kHeaderSize + qsizetype(count) * kRecordSize;
    if (file.size() < directoryEnd)
        return std::nullopt;
    std::vector<std::pair<qsizetype, qsizetype>> spans;  // each table's bytes, from and to
    spans.reserve(count);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = kHeaderSize + qsizetype(i) * kRecordSize;
        const quint32 tag = read32(file, record);
        const qsizetype offset = read32(file, record + 8);
        const qsizetype length = read32(file, record + 12);
        // Comparing length with the room left after offset never overflows, unlike offset +
        // length. A tag listed twice is refused.
        if (offset > file.size() || length > file.size() - offset || font.m_tables.count(tag))
            return std::nullopt;
        // Empty tables are left out of the overlap check and the directory check.
        if (length > 0) {
            if (offset < directoryEnd)
                return std::nullopt;
            spans.emplace_back(offset, offset + length);
        }
        font.m_tables[tag] = {offset, length, read32(file, record + 4), std::nullopt};
    }
    // Tables that share bytes would be written again each, the file many times over: refused,
    // as no font maker writes them.
    std::sort(spans.begin(), spans.end());
    // Because the spans are sorted by start, comparing neighbours is enough: (100,200) then
    // (150,180) is refused because 150 < 200.
    for (std::size_t i = 1; i < spans.size(); ++i) {
        if (spans[i].first < spans[i - 1].second)
            return std::nullopt;
    }
    return font;
}

QByteArray SfntFont::table(quint32 tag) const
{
    const auto found = m_tables.find(tag);
    // A missing tag gives an empty array, the same as a table of no bytes.
    return found == m_tables.end() ? QByteArray() : bytes(found->second).toByteArray();
}

QByteArrayView SfntFont::bytes(const Table& table) const
{
    // Replaced bytes take precedence; the slice stays within the file because parse checked it.
    return table.replaced ? QByteArrayView(*table.replaced) : QByteArrayView(m_file).sliced(table.offset, table.length);
}

void SfntFont::setTable(quint32 tag, QByteArray data)
{
    // The adjustment is zeroed before summing, so the stored checksum leaves it out, as toFile
    // needs. A new tag gets a fresh record with no file bytes.
    if (tag == SfntFont::tag("head") && data.size() >= kChecksumAdjustmentOffset + 4)
        data.replace(kChecksumAdjustmentOffset, 4, QByteArray(4, '\0'));
    Table& table = m_tables[tag];
    table.checksum = checksum(data.constData(), data.size());
    table.replaced = std::move(data);
}

std::optional<QByteArray> SfntFont::toFile() const
{
    if (m_tables.size() > std::numeric_limits<quint16>::max())
        return std::nullopt;
    const auto count = quint16(m_tables.size());
    qsizetype size = kHeaderSize + qsizetype(count) * kRecordSize;
    for (const auto& [tag, table] : m_tables) {
        // The table's offset and length, and so its end, are numbers of 32 bits.
        size += bytes(table).size();
        // The end is checked before padding; then it is rounded up to four, so 13 becomes 16.
        if (size > std::numeric_limits<quint32>::max())
            return std::nullopt;
        size = (size + 3) / 4 * 4;
    }
    QByteArray out;
    out.reserve(size);
    append32(out, m_version);
    append16(out, count);
    appendSearchFields(out, count, kRecordSize);

    // The records, then the tables in the same order, each padded to four bytes.
    qsizetype offset = kHeaderSize + qsizetype(count) * kRecordSize;
    // Stays -1 when there is no head table long enough to hold the adjustment.
    qsizetype headAt = -1;
    quint32 tablesSum = 0;
    for (const auto& [tag, table] : m_tables) {
        const QByteArrayView data = bytes(table);
        if (tag == SfntFont::tag("head") && data.size() >= kChecksumAdjustmentOffset + 4)
            headAt = offset + kChecksumAdjustmentOffset;
        append32(out, tag);
        append32(out, table.checksum);
        append32(out, quint32(offset));
        append32(out, quint32(data.size()));
        // Zero padding adds nothing to a sum, so each table's checksum counts exactly as its
        // padded bytes do.
        tablesSum += table.checksum;
        offset += (data.size() + 3) / 4 * 4;
    }
    // The sum of the whole file is the directory's plus the tables' (whose words do not straddle).
    const quint32 fileSum = checksum(out.constData(), out.size()) + tablesSum;
    for (const auto& [tag, table] : m_tables) {
        const QByteArrayView data = bytes(table);
        out.append(data);
        // Pads to a multiple of four: 13 bytes get 3 zeros, 16 bytes get none.
        out.append((4 - data.size() % 4) % 4, '\0');
    }
    if (headAt >= 0)
        qToBigEndian(quint32(0xB1B0AFBA - fileSum), out.data() + headAt);
    return out;
}
