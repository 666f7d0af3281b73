#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// Reading and writing the two font tables that say which characters a face has ("cmap") and
// what the face is called ("name"). Each reader takes the table's bytes as a font file holds
// them, reads nothing outside them, and does work in proportion to their size.
namespace FontTables {

// Consecutive characters on consecutive glyphs: `first` on `glyph`, `first + 1` on `glyph + 1`,
// up to `last`.
struct CharacterRange {
    char32_t first = 0;
    char32_t last = 0;
    quint32 glyph = 0;
    friend bool operator==(const CharacterRange&, const CharacterRange&) = default;
};

// Unicode characters with their glyph numbers: ranges in character order, none overlapping,
// and none that could be joined to the one before it. Kept as ranges, never character by
// character: one group of a table covers up to all of Unicode.
using CharacterMap = std::vector<CharacterRange>;

// The Unicode characters of a "cmap" table, as a font renderer reads them: its full-range
// subtable (format 12) when it has one that reads, else its basic-plane one (format 4). Empty
// when it has neither. A format-12 subtable whose groups are out of order or overlap does not
// read; of format-4 segments that overlap (in order) the first one listed maps a character, and
// segments out of order do not read.
CharacterMap readCharacterMap(const QByteArray& cmap);

// The glyph of a character; nothing when the map does not have it.
std::optional<quint32> glyphOf(const CharacterMap& map, char32_t c);

// The map without the characters `gone` (in character order).
CharacterMap without(const CharacterMap& map, const std::vector<char32_t>& gone);

// A "cmap" table holding the map with the records that every outline format reads as Unicode:
// one Windows basic-plane subtable (format 4) when every character and glyph fits it, else
// one full-range subtable (format 12) that a Unicode-platform and a Windows full-range record
// share. (A face with CFF outlines reads its characters from a Windows basic-plane or a
// Unicode-platform record only, and makes a map of its glyph names otherwise.)
QByteArray characterMapTable(const CharacterMap& map);

// A Windows Unicode name of the "name" table (1 family, 2 style, 4 full name, 6 PostScript
// name…), English first; empty when there is none.
QString readName(const QByteArray& name, int nameId);

// A "name" table that calls the face `family` in the style `style`; nothing when the names
// together pass 64 KB (about 32,000 characters), past which the table's 16-bit lengths and
// offsets would wrap.
std::optional<QByteArray> nameTable(const QString& family, const QString& style);

}  // namespace FontTables
