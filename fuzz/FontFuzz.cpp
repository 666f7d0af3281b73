// Font files through the font set-up's readers: a face as fontconfig names it can be any file
// in the user's own font folder. `font_file` reads a whole file as the set-up copies it;
// `font_tables` reads the bytes as a character map ("cmap") and as a name table ("name").
#include "FuzzBodies.h"

#include "platform/fonts/EmojiFreeFace.h"
#include "platform/fonts/FontTables.h"
#include "platform/fonts/SfntFont.h"

#include <algorithm>

namespace FuzzBodies {

namespace {

using FontTables::CharacterMap;

constexpr char32_t kLastCodePoint = 0x10FFFF;

quint64 lastGlyph(const FontTables::CharacterRange& range)
{
    return quint64(range.glyph) + (range.last - range.first);
}

quint64 characterCount(const CharacterMap& map)
{
    quint64 count = 0;
    for (const auto& range : map)
        count += range.last - range.first + 1;
    return count;
}

// A map as the reader promises it: ranges within Unicode, in order, apart, none that could be
// joined to the one before, and no more of them than the bytes can describe.
void checkShape(const CharacterMap& map, qsizetype bytes)
{
    check(qsizetype(map.size()) <= std::max<qsizetype>(bytes / 12, 0xFFFF), "a map has no more ranges than its bytes describe");
    for (std::size_t i = 0; i < map.size(); ++i) {
        check(map[i].first <= map[i].last && map[i].last <= kLastCodePoint, "a range lies within Unicode");
        check(lastGlyph(map[i]) <= 0xFFFFFFFF, "a range's glyphs are numbers of 32 bits");
        if (i == 0)
            continue;
        check(map[i - 1].last < map[i].first, "ranges are in order and apart");
        check(map[i - 1].last + 1 < map[i].first || lastGlyph(map[i - 1]) + 1 != map[i].glyph,
              "a range that goes on from the one before is joined to it");
    }
}

// The emoji of every range the rules of EmojiFreeFace can take out (a superset).
template <class Each>
void forEachEmojiCandidate(Each each)
{
    for (char32_t c = 0x2300; c <= 0x2BFF; ++c)
        each(c);
    for (char32_t c = 0x3297; c <= 0x3299; ++c)
        each(c);
    for (char32_t c = 0x1F000; c <= 0x1FAFF; ++c)
        each(c);
}

}  // namespace

void fontFile(const QByteArray& input)
{
    const auto font = SfntFont::parse(input);
    if (font) {
        const auto written = font->toFile();
        check(written.has_value(), "a font file read is written again");
        check(written->size() <= input.size() + 3 * 0xFFFF, "a font file written is the size of the one read");
        const auto again = SfntFont::parse(*written);
        check(again.has_value(), "a font file written reads again");
        for (const quint32 tag : {SfntFont::tag("cmap"), SfntFont::tag("name"), SfntFont::tag("glyf")})
            check(again->table(tag) == font->table(tag), "a table is written as it was read");
    }
    // Every other emoji in colour, so that some stay.
    const auto inColour = [](char32_t c) { return c % 2 == 0; };
    const EmojiFreeFace::Copy copy = EmojiFreeFace::make(input, QStringLiteral("Fuzz Sans"), inColour);
    if (!copy.file) {
        check(!copy.whyNot.isEmpty(), "a face not copied says why");
        return;
    }
    check(font.has_value(), "only a font file is copied");
    const auto made = SfntFont::parse(*copy.file);
    check(made.has_value(), "a copy is a font file");
    // Each table padded to four bytes, and a record for the names where the face had none.
    const qsizetype newTables = made->table(SfntFont::tag("cmap")).size() + made->table(SfntFont::tag("name")).size();
    check(copy.file->size() <= input.size() + 3 * 0x10000 + 16 + newTables, "a copy is the size of the face, its new map and names");
    const CharacterMap before = FontTables::readCharacterMap(font->table(SfntFont::tag("cmap")));
    const CharacterMap after = FontTables::readCharacterMap(made->table(SfntFont::tag("cmap")));
    checkShape(after, made->table(SfntFont::tag("cmap")).size());
    check(characterCount(after) + quint64(copy.takenOut) == characterCount(before), "a copy loses what it takes out");
    forEachEmojiCandidate([&](char32_t c) {
        if (EmojiFreeFace::leftToColourFont(c) && inColour(c))
            check(!FontTables::glyphOf(after, c), "a copy has no emoji the colour font draws");
        else
            check(FontTables::glyphOf(after, c) == FontTables::glyphOf(before, c), "a copy keeps every other character");
    });
    check(FontTables::readName(made->table(SfntFont::tag("name")), 1) == QLatin1String("Fuzz Sans"), "a copy is renamed");
}

void fontTables(const QByteArray& input)
{
    const CharacterMap map = FontTables::readCharacterMap(input);
    checkShape(map, input.size());
    check(FontTables::readCharacterMap(FontTables::characterMapTable(map)) == map, "a map reads back as it was written");
    // Each range's ends, and without them.
    std::vector<char32_t> gone;
    for (const auto& range : map) {
        check(FontTables::glyphOf(map, range.first) == range.glyph, "a range's first character is on its glyph");
        check(FontTables::glyphOf(map, range.last) == quint32(lastGlyph(range)), "a range's last character is on its glyph");
        gone.push_back(range.last);
    }
    const CharacterMap rest = FontTables::without(map, gone);
    checkShape(rest, input.size());
    check(characterCount(rest) + gone.size() == characterCount(map), "what is taken out is gone, and only that");

    // The names the bytes hold as a name table, written and read again.
    const QString family = FontTables::readName(input, 1).left(200);
    const QString style = FontTables::readName(input, 2).left(200);
    FontTables::readName(input, 4);
    const auto names = FontTables::nameTable(family, style);
    check(names.has_value(), "names of 200 characters are written");
    check(FontTables::readName(*names, 1) == family && FontTables::readName(*names, 2) == style,
          "names read back as they were written");
}

}  // namespace FuzzBodies
