/*
 * Reads and writes two OpenType font tables as raw big-endian bytes. readCharacterMap picks a
 * Unicode subtable of a cmap, preferring format 12 to format 4, and returns a character-to-glyph
 * list sorted by character with one entry per character. characterMapTable writes such a list back
 * as a cmap with a single format 12 subtable. readName takes one Windows Unicode string from a
 * name table, and nameTable builds a name table holding four names for a family and style.
 */
#include "platform/ui/FontTables.h"

#include "platform/ui/BigEndianBytes.h"

#include <algorithm>
#include <optional>

namespace FontTables {

using BigEndianBytes::append16;
using BigEndianBytes::append32;
using BigEndianBytes::read16;
using BigEndianBytes::read32;

namespace {

// Format 12 groups are cut off at the highest Unicode code point, so no group adds characters
// beyond it.
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr quint16 kWindows = 3;
constexpr quint16 kUnicodePlatform = 0;
constexpr quint16 kWindowsBasicPlane = 1;
constexpr quint16 kWindowsFullRange = 10;
constexpr quint16 kEnglishUnitedStates = 0x409;

CharacterMap readFormat12(const QByteArray& cmap, qsizetype at)
{
    CharacterMap map;
    const auto groups = read32(cmap, at + 12);
    // A group takes 12 bytes after a 16-byte header. With a 100-byte table and the subtable at 12,
    // at most (100 - 12 - 16) / 12 = 6 groups fit, and a larger count is refused.
    if (!groups || *groups > quint32((cmap.size() - at - 16) / 12))
        return {};
    for (quint32 g = 0; g < *groups; ++g) {
        const qsizetype group = at + 16 + qsizetype(g) * 12;
        const quint32 first = *read32(cmap, group);
        const quint32 last = std::min<quint32>(*read32(cmap, group + 4), kLastCodePoint);
        const quint32 glyph = *read32(cmap, group + 8);
        // A group maps consecutive characters to consecutive glyphs. First 65, last 67 and glyph
        // 10 give 65→10, 66→11 and 67→12.
        for (quint32 c = first; c <= last; ++c)
            map.emplace_back(c, glyph + (c - first));
    }
    return map;
}

CharacterMap readFormat4(const QByteArray& cmap, qsizetype at)
{
    CharacterMap map;
    // The segment count is stored doubled. The arrays of ends, starts, deltas and range offsets
    // follow it, with two padding bytes after the ends.
    const auto doubled = read16(cmap, at + 6);
    if (!doubled)
        return {};
    const qsizetype segments = *doubled / 2;
    const qsizetype ends = at + 14;
    const qsizetype starts = ends + segments * 2 + 2;
    const qsizetype deltas = starts + segments * 2;
    const qsizetype rangeOffsets = deltas + segments * 2;
    if (rangeOffsets + segments * 2 > cmap.size())
        return {};
    for (qsizetype s = 0; s < segments; ++s) {
        const quint16 last = *read16(cmap, ends + s * 2);
        const quint16 first = *read16(cmap, starts + s * 2);
        const quint16 delta = *read16(cmap, deltas + s * 2);
        const quint16 rangeOffset = *read16(cmap, rangeOffsets + s * 2);
        // Character 0xFFFF is never mapped, which also stops the final segment that ends there.
        for (quint32 c = first; c <= last && c != 0xFFFF; ++c) {
            quint16 glyph = 0;
            if (rangeOffset == 0) {
                // The sum wraps at 16 bits: character 65 with delta 65508 gives (65 + 65508) mod
                // 65536 = 37.
                glyph = quint16(c + delta);
            } else {
                // The offset counts from the place of the segment's own range offset.
                const auto index = read16(cmap, rangeOffsets + s * 2 + rangeOffset + qsizetype(c - first) * 2);
                // An entry beyond the table ends this segment's characters; those already read
                // stay.
                if (!index)
                    break;
                glyph = *index == 0 ? 0 : quint16(*index + delta);
            }
            // Characters on glyph 0 are left out of the map.
            if (glyph != 0)
                map.emplace_back(c, glyph);
        }
    }
    return map;
}

}  // namespace

CharacterMap readCharacterMap(const QByteArray& cmap)
{
    const auto subtables = read16(cmap, 2);
    if (!subtables)
        return {};
    std::optional<qsizetype> fullRange;
    std::optional<qsizetype> basicPlane;
    for (int i = 0; i < *subtables; ++i) {
        const qsizetype record = 4 + qsizetype(i) * 8;
        const auto platform = read16(cmap, record);
        const auto encoding = read16(cmap, record + 2);
        const auto offset = read32(cmap, record + 4);
        if (!platform || !encoding || !offset)
            return {};
        // Only Unicode encodings count: any subtable of the Unicode platform, or a Windows one for
        // the basic plane or the full range.
        const bool unicode = *platform == kUnicodePlatform
                          || (*platform == kWindows && (*encoding == kWindowsBasicPlane || *encoding == kWindowsFullRange));
        const auto format = read16(cmap, qsizetype(*offset));
        if (!unicode || !format)
            continue;
        // The first format 12 and the first format 4 subtable are remembered; format 12 is used
        // when both exist.
        if (*format == 12 && !fullRange)
            fullRange = qsizetype(*offset);
        else if (*format == 4 && !basicPlane)
            basicPlane = qsizetype(*offset);
    }
    CharacterMap map = fullRange ? readFormat12(cmap, *fullRange) : basicPlane ? readFormat4(cmap, *basicPlane) : CharacterMap();
    // Groups and segments come in order in a well-made table; keep the first glyph of a
    // character that a badly made one lists twice.
    const auto byCharacter = [](const auto& a, const auto& b) { return a.first < b.first; };
    // The stable sort keeps equal characters in listed order, so unique then keeps the first:
    // (65,3) then (65,7) leaves 65→3.
    if (!std::is_sorted(map.begin(), map.end(), byCharacter))
        std::stable_sort(map.begin(), map.end(), byCharacter);
    map.erase(std::unique(map.begin(), map.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              map.end());
    return map;
}

QByteArray characterMapTable(const CharacterMap& map)
{
    // Runs of consecutive characters on consecutive glyphs make one group each.
    struct Group {
        quint32 first, last, glyph;
    };
    std::vector<Group> groups;
    for (const auto& [c, glyph] : map) {
        // For example, (65,10), (66,11) and (68,12) give two groups: 65–66 from glyph 10, and 68
        // from glyph 12.
        if (!groups.empty() && groups.back().last + 1 == c && groups.back().glyph + (c - groups.back().first) == glyph)
            groups.back().last = c;
        else
            groups.push_back({c, c, glyph});
    }
    QByteArray out;
    append16(out, 0);  // version
    append16(out, 1);  // one subtable
    append16(out, kWindows);
    append16(out, kWindowsFullRange);
    // The header is four bytes plus one eight-byte record, so the subtable starts at 12.
    append32(out, 12);  // it follows this header
    append16(out, 12);  // format
    append16(out, 0);
    // The subtable length is its 16-byte header plus 12 per group, so two groups give 40.
    append32(out, quint32(16 + groups.size() * 12));
    append32(out, 0);  // language
    append32(out, quint32(groups.size()));
    for (const Group& group : groups) {
        append32(out, group.first);
        append32(out, group.last);
        append32(out, group.glyph);
    }
    return out;
}

QString readName(const QByteArray& name, int nameId)
{
    const auto count = read16(name, 2);
    const auto strings = read16(name, 4);
    // Records begin at 6, 12 bytes each, and string offsets count from the storage start read
    // here.
    if (!count || !strings)
        return {};
    QString found;
    for (int i = 0; i < *count; ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        const auto platform = read16(name, record);
        const auto encoding = read16(name, record + 2);
        const auto language = read16(name, record + 4);
        const auto id = read16(name, record + 6);
        const auto length = read16(name, record + 8);
        const auto offset = read16(name, record + 10);
        // A record cut off by the end of the table makes the whole lookup give nothing.
        if (!platform || !encoding || !language || !id || !length || !offset)
            return {};
        if (*platform != kWindows || *encoding != kWindowsBasicPlane || *id != nameId)
            continue;
        const qsizetype at = qsizetype(*strings) + *offset;
        // A string that would run past the end of the table is skipped.
        if (at + *length > name.size())
            continue;
        QString text;
        // Strings are big-endian UTF-16; an odd final byte is dropped.
        for (qsizetype c = 0; c + 1 < *length; c += 2)
            text.append(QChar(*read16(name, at + c)));
        // An English (United States) string is returned at once. Otherwise the first match in
        // another language is kept.
        if (*language == kEnglishUnitedStates)
            return text;
        if (found.isEmpty())
            found = text;
    }
    return found;
}

QByteArray nameTable(const QString& family, const QString& style)
{
    // Family My Sans and style Bold Italic give the name MySans-BoldItalic.
    const QString postScript = QString(family + QLatin1Char('-') + style).remove(QLatin1Char(' '));
    // Sorted by name number, as the records must be.
    const std::vector<std::pair<quint16, QString>> names = {
        {1, family}, {2, style}, {4, family + QLatin1Char(' ') + style}, {6, postScript}};
    QByteArray strings;
    QByteArray out;
    append16(out, 0);  // format
    append16(out, quint16(names.size()));
    // The string storage follows the 6-byte header and the four 12-byte records: 6 + 4 × 12 = 54.
    append16(out, quint16(6 + names.size() * 12));
    for (const auto& [id, text] : names) {
        append16(out, kWindows);
        append16(out, kWindowsBasicPlane);
        append16(out, kEnglishUnitedStates);
        append16(out, id);
        // The length is in bytes, two per UTF-16 unit. Each offset is the size of the storage
        // written so far, so the strings follow one another in record order.
        append16(out, quint16(text.size() * 2));
        append16(out, quint16(strings.size()));
        for (const QChar c : text)
            append16(strings, c.unicode());
    }
    out.append(strings);
    return out;
}

}  // namespace FontTables
