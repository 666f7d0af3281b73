#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QStringList>

#include <ostream>
#include <utility>
#include <vector>

// How a failing test shows a text (and a list of texts).
void PrintTo(const QString& text, std::ostream* out);

// Faces and probes for the font tests.
namespace FontFixtures {

// A glyph of a made face: its PostScript name and the character that maps to it.
struct NamedGlyph {
    QByteArray name;
    char32_t character;
};

// A segment of a basic-plane subtable (format 4): its characters on their glyphs by a delta.
struct Segment {
    quint16 first;
    quint16 last;
    quint16 delta;
};
// A format-4 subtable of the segments as given, and the closing one.
QByteArray format4(const std::vector<Segment>& segments);

// A group of a full-range subtable (format 12).
struct Group {
    quint32 first;
    quint32 last;
    quint32 glyph;
};
QByteArray format12(const std::vector<Group>& groups);

// The platform and encoding of a record of a "cmap" table.
using Record = std::pair<quint16, quint16>;

// A "cmap" table of the subtables, each with the records that point to it.
QByteArray characterMap(const std::vector<std::pair<std::vector<Record>, QByteArray>>& subtables);

// A small OpenType face with CFF outlines (a square for each glyph), called `family`, whose
// glyphs 1, 2… are the ones given. Its character map is as a font maker writes one: a Windows
// basic-plane subtable (format 4, shared with the Unicode platform's record), and a full-range
// one (format 12) beside it when a character lies past the basic plane.
QByteArray cffFace(const QString& family, const std::vector<NamedGlyph>& glyphs, const QString& style = QStringLiteral("Regular"));

// A small variable face with TrueType outlines (each glyph empty): a weight axis from 100 to 900
// about its default weight (Regular below 700, else Bold), and named instances at 400 and 700.
QByteArray variableFace(const QString& family, const std::vector<NamedGlyph>& glyphs, int defaultWeight = 400);

// A collection file ("ttcf") of the faces.
QByteArray collection(const std::vector<QByteArray>& faces);

// The file with the record of table `tag` pointing at the bytes of table `over`.
QByteArray withTableOver(const QByteArray& file, quint32 tag, quint32 over);

// A bitmap face (BDF) of one letter, of the family at a weight ("Medium", "Bold").
QByteArray bitmapFace(const QString& family, const QString& weight);

// A record of a font file's table directory.
struct TableRecord {
    quint32 tag;
    quint32 offset;
    quint32 length;
};
// A TrueType file of `size` bytes: the directory of the records (in the order given), then
// `body`, then zeros.
QByteArray directoryFile(const std::vector<TableRecord>& records, qsizetype size, const QByteArray& body = {});

// The records of a "cmap" table, in the table's order.
std::vector<Record> characterMapRecords(const QByteArray& cmap);

// The bytes of a file; empty when it does not read.
QByteArray fileBytes(const QString& path);

QString character(char32_t c);

// The family each character of the text is drawn from, in the font given.
QStringList drawnFrom(const QString& text, const QFont& font);

}  // namespace FontFixtures
