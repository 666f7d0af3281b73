#include "platform/fonts/FontTables.h"

#include "platform/core/BigEndianBytes.h"
#include "platform/fonts/SfntFont.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace FontTables {

using BigEndianBytes::append16;
using BigEndianBytes::append32;
using BigEndianBytes::read16;
using BigEndianBytes::read32;

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kLastBasicPlane = 0xFFFF;
constexpr quint16 kWindows = 3;
constexpr quint16 kUnicodePlatform = 0;
constexpr quint16 kUnicodeFullRange = 4;
constexpr quint16 kWindowsBasicPlane = 1;
constexpr quint16 kWindowsFullRange = 10;
constexpr quint16 kEnglishUnitedStates = 0x409;

// The glyph of the range's last character, counted past 32 bits.
quint64 lastGlyph(const CharacterRange& range)
{
    return quint64(range.glyph) + (range.last - range.first);
}

// Adds a range after the last one of the map, joined to it where it goes on from it.
void append(CharacterMap& map, const CharacterRange& range)
{
    if (!map.empty() && map.back().last + 1 == range.first && lastGlyph(map.back()) + 1 == range.glyph)
        map.back().last = range.last;
    else
        map.push_back(range);
}

// Groups of characters on consecutive glyphs, each read as one range. Font renderers refuse
// the subtable when a group starts at or before the end of the one before it; so does this.
std::optional<CharacterMap> readFormat12(const QByteArray& cmap, qsizetype at)
{
    const auto groups = read32(cmap, at + 12);
    if (!groups || *groups > quint32((cmap.size() - at - 16) / 12))
        return std::nullopt;
    CharacterMap map;
    map.reserve(*groups);
    for (quint32 g = 0; g < *groups; ++g) {
        const qsizetype group = at + 16 + qsizetype(g) * 12;
        CharacterRange range{*read32(cmap, group), *read32(cmap, group + 4), *read32(cmap, group + 8)};
        if (range.first > range.last || (g > 0 && range.first <= *read32(cmap, group - 8)) || lastGlyph(range) > 0xFFFFFFFF)
            return std::nullopt;
        if (range.first > kLastCodePoint)
            continue;
        range.last = std::min(range.last, kLastCodePoint);
        if (range.glyph == 0) {  // its first character is on the missing glyph
            if (range.first == range.last)
                continue;
            ++range.first;
            range.glyph = 1;
        }
        append(map, range);
    }
    return map;
}

// Segments of the basic plane, read character by character: a segment's glyphs may come from a
// list. Segments in order may overlap, and a character then keeps the glyph of the first that
// has it; the characters read are at most the plane's, however many segments there are.
std::optional<CharacterMap> readFormat4(const QByteArray& cmap, qsizetype at)
{
    const auto doubled = read16(cmap, at + 6);
    if (!doubled)
        return std::nullopt;
    const qsizetype segments = *doubled / 2;
    const qsizetype ends = at + 14;
    const qsizetype starts = ends + segments * 2 + 2;
    const qsizetype deltas = starts + segments * 2;
    const qsizetype rangeOffsets = deltas + segments * 2;
    if (rangeOffsets + segments * 2 > cmap.size())
        return std::nullopt;
    CharacterMap map;
    quint32 previousFirst = 0;
    quint32 previousLast = 0;
    for (qsizetype s = 0; s < segments; ++s) {
        const quint32 last = *read16(cmap, ends + s * 2);
        const quint32 first = *read16(cmap, starts + s * 2);
        const quint16 delta = *read16(cmap, deltas + s * 2);
        const quint16 rangeOffset = *read16(cmap, rangeOffsets + s * 2);
        if (first > last || (s > 0 && (first < previousFirst || last < previousLast)))
            return std::nullopt;
        const quint32 from = s > 0 ? std::max(first, previousLast + 1) : first;
        previousFirst = first;
        previousLast = last;
        for (quint32 c = from; c <= last && c != kLastBasicPlane; ++c) {
            quint16 glyph = 0;
            if (rangeOffset == 0) {
                glyph = quint16(c + delta);
            } else {
                // The offset counts from the place of the segment's own range offset.
                const auto index = read16(cmap, rangeOffsets + s * 2 + rangeOffset + qsizetype(c - first) * 2);
                if (!index)
                    break;
                glyph = *index == 0 ? 0 : quint16(*index + delta);
            }
            if (glyph != 0)
                append(map, {c, c, glyph});
        }
    }
    return map;
}

// The map as a basic-plane subtable (format 4) of one segment a range, each on its glyphs by a
// delta; nothing when a character or a glyph is past the plane, or the subtable past its size.
std::optional<QByteArray> format4Subtable(const CharacterMap& map)
{
    constexpr qsizetype kMostBytes = 0xFFFF;
    const qsizetype segments = qsizetype(map.size()) + 1;  // and the closing one
    const qsizetype length = 16 + segments * 8;
    const bool fits = length <= kMostBytes && std::all_of(map.begin(), map.end(), [](const CharacterRange& range) {
                          return range.last < kLastBasicPlane && lastGlyph(range) <= 0xFFFF;
                      });
    if (!fits)
        return std::nullopt;
    QByteArray out;
    append16(out, 4);  // format
    append16(out, quint16(length));
    append16(out, 0);  // language
    append16(out, quint16(segments * 2));
    SfntFont::appendSearchFields(out, quint16(segments), 2);
    for (const CharacterRange& range : map)
        append16(out, quint16(range.last));
    append16(out, quint16(kLastBasicPlane));
    append16(out, 0);  // reserved
    for (const CharacterRange& range : map)
        append16(out, quint16(range.first));
    append16(out, quint16(kLastBasicPlane));
    for (const CharacterRange& range : map)
        append16(out, quint16(range.glyph - range.first));
    append16(out, 1);  // U+FFFF on glyph 0
    out.append(segments * 2, '\0');  // no glyph lists
    return out;
}

QByteArray format12Subtable(const CharacterMap& map)
{
    QByteArray out;
    append16(out, 12);  // format
    append16(out, 0);
    append32(out, quint32(16 + map.size() * 12));
    append32(out, 0);  // language
    append32(out, quint32(map.size()));
    for (const CharacterRange& range : map) {
        append32(out, range.first);
        append32(out, range.last);
        append32(out, range.glyph);
    }
    return out;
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
        const bool unicode = *platform == kUnicodePlatform
                          || (*platform == kWindows && (*encoding == kWindowsBasicPlane || *encoding == kWindowsFullRange));
        const auto format = read16(cmap, qsizetype(*offset));
        if (!unicode || !format)
            continue;
        if (*format == 12 && !fullRange)
            fullRange = qsizetype(*offset);
        else if (*format == 4 && !basicPlane)
            basicPlane = qsizetype(*offset);
    }
    // A subtable that does not read is passed over, as font renderers pass it over.
    if (const auto map = fullRange ? readFormat12(cmap, *fullRange) : std::nullopt)
        return *map;
    return basicPlane ? readFormat4(cmap, *basicPlane).value_or(CharacterMap()) : CharacterMap();
}

std::optional<quint32> glyphOf(const CharacterMap& map, char32_t c)
{
    // The range after the last that starts at or before the character.
    const auto after = std::upper_bound(map.begin(), map.end(), c,
                                        [](char32_t c, const CharacterRange& range) { return c < range.first; });
    if (after == map.begin() || std::prev(after)->last < c)
        return std::nullopt;
    const CharacterRange& range = *std::prev(after);
    return range.glyph + (c - range.first);
}

CharacterMap without(const CharacterMap& map, const std::vector<char32_t>& gone)
{
    CharacterMap out;
    out.reserve(map.size() + gone.size());
    auto next = gone.begin();
    for (const CharacterRange& range : map) {
        // What is left of the range around the characters gone from it: pieces apart from
        // each other and from the pieces of other ranges, so none to join.
        quint64 from = range.first;
        const auto pieceBefore = [&](quint64 end) {
            if (from < end)
                out.push_back({char32_t(from), char32_t(end - 1), quint32(range.glyph + (from - range.first))});
        };
        for (; next != gone.end() && *next <= range.last; ++next) {
            if (*next < from)
                continue;
            pieceBefore(*next);
            from = quint64(*next) + 1;
        }
        pieceBefore(quint64(range.last) + 1);
    }
    return out;
}

QByteArray characterMapTable(const CharacterMap& map)
{
    QByteArray out;
    append16(out, 0);  // version
    if (const auto basicPlane = format4Subtable(map)) {
        append16(out, 1);
        append16(out, kWindows);
        append16(out, kWindowsBasicPlane);
        append32(out, 12);  // it follows this header
        out.append(*basicPlane);
        return out;
    }
    // Two records, in the order of their platforms, on the one subtable that follows them.
    append16(out, 2);
    append16(out, kUnicodePlatform);
    append16(out, kUnicodeFullRange);
    append32(out, 20);
    append16(out, kWindows);
    append16(out, kWindowsFullRange);
    append32(out, 20);
    out.append(format12Subtable(map));
    return out;
}

QString readName(const QByteArray& name, int nameId)
{
    const auto count = read16(name, 2);
    const auto strings = read16(name, 4);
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
        if (!platform || !encoding || !language || !id || !length || !offset)
            return {};
        if (*platform != kWindows || *encoding != kWindowsBasicPlane || *id != nameId)
            continue;
        const qsizetype at = qsizetype(*strings) + *offset;
        if (at + *length > name.size())
            continue;
        QString text;
        for (qsizetype c = 0; c + 1 < *length; c += 2)
            text.append(QChar(*read16(name, at + c)));
        if (*language == kEnglishUnitedStates)
            return text;
        if (found.isEmpty())
            found = text;
    }
    return found;
}

std::optional<QByteArray> nameTable(const QString& family, const QString& style)
{
    const QString postScript = QString(family + QLatin1Char('-') + style).remove(QLatin1Char(' '));
    // Sorted by name number, as the records must be.
    const std::vector<std::pair<quint16, QString>> names = {
        {1, family}, {2, style}, {4, family + QLatin1Char(' ') + style}, {6, postScript}};
    QByteArray strings;
    QByteArray out;
    append16(out, 0);  // format
    append16(out, quint16(names.size()));
    append16(out, quint16(6 + names.size() * 12));
    for (const auto& [id, text] : names) {
        // Each name's length and offset are 16-bit numbers: cut short, they would point into
        // other names. All of them within 64 KB, and every one of those numbers fits.
        const qsizetype length = text.size() * 2;
        if (strings.size() + length > 0xFFFF)
            return std::nullopt;
        append16(out, kWindows);
        append16(out, kWindowsBasicPlane);
        append16(out, kEnglishUnitedStates);
        append16(out, id);
        append16(out, quint16(length));
        append16(out, quint16(strings.size()));
        for (const QChar c : text)
            append16(strings, c.unicode());
    }
    out.append(strings);
    return out;
}

}  // namespace FontTables
