#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// Reading and writing the two font tables that say which characters a face has ("cmap") and
// what the face is called ("name"). Each reader takes the table's bytes as a font file holds
// them and reads nothing outside them.
namespace FontTables {

// Unicode code points with their glyph numbers, in code point order.
using CharacterMap = std::vector<std::pair<char32_t, quint32>>;

// The Unicode characters of a "cmap" table: its full-range subtable (format 12) when it has
// one, else its basic-plane one (format 4). Empty when it has neither or they do not read.
CharacterMap readCharacterMap(const QByteArray& cmap);

// A "cmap" table holding the map as one Windows full-range Unicode subtable (format 12).
QByteArray characterMapTable(const CharacterMap& map);

// A Windows Unicode name of the "name" table (1 family, 2 style, 4 full name, 6 PostScript
// name…), English first; empty when there is none.
QString readName(const QByteArray& name, int nameId);

// A "name" table that calls the face `family` in the style `style`.
QByteArray nameTable(const QString& family, const QString& style);

}  // namespace FontTables
