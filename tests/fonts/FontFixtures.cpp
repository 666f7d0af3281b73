/*
 * Builds font files in memory for the font tests and reads results back from them: CFF and
 * variable sfnt faces, collections, a BDF bitmap face, bare table directories, plus probes for
 * cmap records and for the family Qt draws each character from. The face builders begin in
 * faceTables, which adds cmap, head, hhea, hmtx and name to an SfntFont parsed from an empty
 * directory; each builder then adds its outline tables and serializes with toFile. The cmap pieces
 * combine as characterMapOf sorting the entries, format4 and format12 encoding the subtables, and
 * characterMap placing records and offsets. collection and withTableOver patch the table records
 * of finished files, which sit at offset 12 plus 16 per record.
 */
#include "FontFixtures.h"

#include "platform/core/BigEndianBytes.h"
#include "platform/fonts/FontTables.h"
#include "platform/fonts/SfntFont.h"

#include <QFile>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QtEndian>

#include <algorithm>

// Quoting the text as a std::string lets Google Test show a QString in a failed expectation
// instead of its raw bytes.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace FontFixtures {

using BigEndianBytes::append16;
using BigEndianBytes::append32;

namespace {

// Units per em in head; the 400 × 500 squares and the head bounds of 0..500 are in these units.
constexpr quint16 kUnitsPerEm = 1000;
// Every glyph's advance in hmtx and the hhea maximum advance, so the two agree.
constexpr quint16 kAdvance = 600;

// A CFF INDEX: a count, then offsets (four bytes each, counted from 1), then the data.
QByteArray cffIndex(const std::vector<QByteArray>& items)
{
    QByteArray out;
    append16(out, quint16(items.size()));
    // An empty INDEX is only its two-byte count of 0, with no offset size and no offsets.
    if (items.empty())
        return out;
    out.append(char(4));
    // Offsets count from 1, so items of 3 and 5 bytes give the offsets 1, 4 and 9.
    quint32 offset = 1;
    append32(out, offset);
    for (const QByteArray& item : items)
        append32(out, offset += quint32(item.size()));
    for (const QByteArray& item : items)
        out.append(item);
    return out;
}

// A number of a CFF DICT in its five-byte form, so that a DICT's size does not depend on it.
QByteArray dictNumber(qint32 value)
{
    // Operator 29 takes a 32-bit integer, so every number is 5 bytes whatever its value.
    QByteArray out(1, char(29));
    append32(out, quint32(value));
    return out;
}

QByteArray cffTable(const std::vector<NamedGlyph>& glyphs)
{
    // A square of 400 × 500 units, drawn in Type 2 charstring operators.
    const QByteArray square = QByteArray::fromHex("ef8b15" "f82406" "f88807" "fc2406" "0e");
    constexpr char kEndChar = 14;
    std::vector<QByteArray> names;
    QByteArray charset(1, '\0');  // format 0: the name of each glyph after .notdef
    // Glyph 0 (.notdef) is a charstring of endchar alone and draws nothing.
    std::vector<QByteArray> charStrings{QByteArray(1, kEndChar)};
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        names.push_back(glyphs[i].name);
        append16(charset, quint16(391 + i));  // the names after the standard strings
        charStrings.push_back(square);
    }
    const QByteArray privateDict = QByteArray::fromHex("8b14");  // defaultWidthX 0

    const QByteArray header = QByteArray::fromHex("01000404");
    const QByteArray nameIndex = cffIndex({"TestCff"});
    const QByteArray stringIndex = cffIndex(names);
    const QByteArray globalSubroutines = cffIndex({});
    const QByteArray charStringIndex = cffIndex(charStrings);
    // The Top DICT holds offsets that depend on its own INDEX's size. Fixed-width numbers break
    // that circle: 4 numbers × 5 bytes + 3 operator bytes = 23.
    constexpr qsizetype kTopDictSize = 23;
    // A placeholder of the same length gives the Top INDEX's size before the real offsets are
    // known.
    const qsizetype topIndexSize = cffIndex({QByteArray(kTopDictSize, '\0')}).size();
    // The charset follows the header and the Name, Top, String and Global Subr INDEXes, in the
    // order the return statement concatenates them.
    const qint32 charsetAt = qint32(header.size() + nameIndex.size() + topIndexSize + stringIndex.size() + globalSubroutines.size());
    const qint32 charStringsAt = charsetAt + qint32(charset.size());
    const qint32 privateAt = charStringsAt + qint32(charStringIndex.size());
    // Operators 15, 17 and 18 give the charset, CharStrings and Private offsets; Private takes its
    // size, then its offset.
    const QByteArray topDict = dictNumber(charsetAt) + char(15) + dictNumber(charStringsAt) + char(17)
                             + dictNumber(qint32(privateDict.size())) + dictNumber(privateAt) + char(18);
    Q_ASSERT(topDict.size() == kTopDictSize);
    return header + nameIndex + cffIndex({topDict}) + stringIndex + globalSubroutines + charset + charStringIndex
         + privateDict;
}

QByteArray characterMapOf(const std::vector<NamedGlyph>& glyphs)
{
    std::vector<Segment> segments;
    std::vector<Group> groups;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const char32_t c = glyphs[i].character;
        // Glyph 0 is .notdef, so glyphs[i] is glyph i + 1.
        const auto glyph = quint16(i + 1);
        // U+FFFF is left out because format4 appends a closing segment on U+FFFF itself.
        if (c < 0xFFFF)
            segments.push_back({quint16(c), quint16(c), quint16(glyph - c)});
        groups.push_back({c, c, glyph});
    }
    const auto byFirst = [](const auto& a, const auto& b) { return a.first < b.first; };
    // Format 4 segments must ascend, and the glyphs may come in any character order.
    std::sort(segments.begin(), segments.end(), byFirst);
    std::sort(groups.begin(), groups.end(), byFirst);
    // Equal counts mean every character fits the basic plane, so only format 4 is written.
    // Otherwise format 12 is added under the full-range records.
    if (segments.size() == groups.size())
        return characterMap({{{{0, 3}, {3, 1}}, format4(segments)}});
    return characterMap({{{{0, 3}, {3, 1}}, format4(segments)}, {{{0, 4}, {3, 10}}, format12(groups)}});
}

}  // namespace

QByteArray format4(const std::vector<Segment>& segments)
{
    std::vector<Segment> all = segments;
    all.push_back({0xFFFF, 0xFFFF, 1});  // U+FFFF on glyph 0
    const auto count = quint16(all.size());
    QByteArray out;
    append16(out, 4);
    // A 14-byte header plus the 2-byte pad is 16 bytes; each segment takes 8 bytes across its four
    // arrays.
    append16(out, quint16(16 + count * 8));
    append16(out, 0);  // language
    append16(out, quint16(count * 2));
    SfntFont::appendSearchFields(out, count, 2);
    for (const Segment& segment : all)
        append16(out, segment.last);
    // The reserved pad between the end codes and the start codes.
    append16(out, 0);
    for (const Segment& segment : all)
        append16(out, segment.first);
    for (const Segment& segment : all)
        append16(out, segment.delta);
    // All idRangeOffsets are 0, so each glyph is its character plus the delta, modulo 65536.
    return out + QByteArray(count * 2, '\0');  // no glyph lists
}

QByteArray format12(const std::vector<Group>& groups)
{
    QByteArray out;
    append16(out, 12);
    append16(out, 0);
    // A 16-byte header, then 12 bytes per group. Groups are written as given, unsorted and
    // unchecked, so tests can pass groups that are disordered or overlapping.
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

QByteArray characterMap(const std::vector<std::pair<std::vector<Record>, QByteArray>>& subtables)
{
    std::vector<std::pair<Record, quint32>> records;
    // Subtables start after the 4-byte header and the 8-byte records. Two subtables with two
    // records each put the first subtable at 4 + 32 = 36.
    quint32 at = 4;
    for (const auto& [pointing, subtable] : subtables)
        at += quint32(pointing.size() * 8);
    QByteArray data;
    for (const auto& [pointing, subtable] : subtables) {
        for (const Record& record : pointing)
            records.emplace_back(record, at + quint32(data.size()));
        data += subtable;
    }
    // The pairs sort by platform, then encoding, as cmap requires; each offset moves with its
    // record.
    std::sort(records.begin(), records.end());
    QByteArray out;
    append16(out, 0);
    append16(out, quint16(records.size()));
    for (const auto& [record, offset] : records) {
        append16(out, record.first);
        append16(out, record.second);
        append32(out, offset);
    }
    return out + data;
}

namespace {

// The tables of a face with a glyph of each character given (after .notdef) but its outlines.
SfntFont faceTables(quint32 version, const QString& family, const QString& style, const std::vector<NamedGlyph>& glyphs)
{
    // The count includes .notdef.
    const auto glyphCount = quint16(glyphs.size() + 1);
    QByteArray head;
    append32(head, 0x00010000);  // version
    append32(head, 0x00010000);  // revision
    append32(head, 0);           // checksum adjustment, set when written
    append32(head, 0x5F0F3CF5);  // magic number
    append16(head, 3);           // flags: baseline and left side bearing at 0
    append16(head, kUnitsPerEm);
    head.append(16, '\0');  // created, modified
    // xMin, yMin, xMax and yMax of the squares.
    for (const int bound : {0, 0, 500, 500})
        append16(head, quint16(bound));
    for (const int field : {0, 8, 2, 0, 0})  // style, smallest size, direction, location and glyph formats
        append16(head, quint16(field));

    QByteArray hhea;
    append32(hhea, 0x00010000);
    // The descender −200 is cast to 16 bits and reads back signed. The last field counts a full
    // metric per glyph, so hmtx needs 4 bytes for each glyph.
    for (const int field : {800, -200, 0, int(kAdvance), 100, 100, 500, 1, 0, 0, 0, 0, 0, 0, 0})
        append16(hhea, quint16(field));
    append16(hhea, glyphCount);

    QByteArray hmtx;
    for (quint16 glyph = 0; glyph < glyphCount; ++glyph) {
        append16(hmtx, kAdvance);
        append16(hmtx, 100);
    }

    // A 12-byte directory with no tables, carrying the version given: "OTTO" for CFF, 0x00010000
    // for TrueType.
    QByteArray empty;
    append32(empty, version);
    empty.append(8, '\0');
    auto font = SfntFont::parse(empty);
    Q_ASSERT(font);
    font->setTable(SfntFont::tag("cmap"), characterMapOf(glyphs));
    font->setTable(SfntFont::tag("head"), head);
    font->setTable(SfntFont::tag("hhea"), hhea);
    font->setTable(SfntFont::tag("hmtx"), hmtx);
    font->setTable(SfntFont::tag("name"), FontTables::nameTable(family, style).value());
    return *font;
}

}  // namespace

QByteArray cffFace(const QString& family, const std::vector<NamedGlyph>& glyphs, const QString& style)
{
    SfntFont font = faceTables(SfntFont::tag("OTTO"), family, style, glyphs);
    QByteArray maxp;
    append32(maxp, 0x00005000);  // version 0.5, for CFF outlines
    // numGlyphs, counting .notdef.
    append16(maxp, quint16(glyphs.size() + 1));
    font.setTable(SfntFont::tag("CFF "), cffTable(glyphs));
    font.setTable(SfntFont::tag("maxp"), maxp);
    return font.toFile().value();
}

QByteArray variableFace(const QString& family, const std::vector<NamedGlyph>& glyphs, int defaultWeight)
{
    const QString style = defaultWeight >= 700 ? QStringLiteral("Bold") : QStringLiteral("Regular");
    const auto glyphCount = quint16(glyphs.size() + 1);
    SfntFont font = faceTables(0x00010000, family, style, glyphs);
    QByteArray maxp;
    append32(maxp, 0x00010000);  // version 1.0, for TrueType outlines
    append16(maxp, glyphCount);
    // The thirteen remaining 16-bit fields of version 1.0, all 0, give 32 bytes.
    maxp.append(26, '\0');
    font.setTable(SfntFont::tag("maxp"), maxp);
    // Every glyph without an outline: the short offsets of its location table all 0.
    font.setTable(SfntFont::tag("glyf"), QByteArray(4, '\0'));
    font.setTable(SfntFont::tag("loca"), QByteArray((glyphCount + 1) * 2, '\0'));

    // One weight axis, 100 to 900 about the default, and two named instances: Regular and Bold.
    QByteArray fvar;
    append32(fvar, 0x00010000);  // version
    // The axes start right after the 16-byte header. An axis is a tag, three 16.16 values, flags
    // and a name ID (20 bytes). An instance is a name ID, flags and one coordinate (8 bytes).
    for (const int field : {16, 2, 1, 20, 2, 8})  // axes' offset, reserved, axes, axis size, instances, instance size
        append16(fvar, quint16(field));
    append32(fvar, SfntFont::tag("wght"));
    // Minimum, default and maximum in 16.16 fixed point; 400 becomes 0x01900000.
    for (const int value : {100, defaultWeight, 900})
        append32(fvar, quint32(value) << 16);
    append16(fvar, 0);    // flags
    append16(fvar, 256);  // the axis's name
    // Name IDs 257 and 258 match the instance names written to the name table below.
    for (const auto& [name, weight] : {std::pair{257, 400}, std::pair{258, 700}}) {
        append16(fvar, quint16(name));
        append16(fvar, 0);
        append32(fvar, quint32(weight) << 16);
    }
    font.setTable(SfntFont::tag("fvar"), fvar);
    // The names of the axis and the instances, after the face's own.
    const std::vector<std::pair<quint16, QString>> names{{1, family}, {2, style}, {4, family + " " + style},
                                                         {256, "Weight"}, {257, "Regular"}, {258, "Bold"}};
    QByteArray name;
    QByteArray strings;
    // Format 0, the count, and the strings' offset after 6 header bytes and 12 per record.
    for (const int field : {0, int(names.size()), int(6 + names.size() * 12)})
        append16(name, quint16(field));
    for (const auto& [id, text] : names) {
        // Windows, Unicode BMP, US English. The length in bytes is twice the UTF-16 units, and the
        // offset is where the text starts in the strings.
        for (const int field : {3, 1, 0x409, int(id), int(text.size() * 2), int(strings.size())})
            append16(name, quint16(field));
        for (const QChar c : text)
            append16(strings, c.unicode());
    }
    font.setTable(SfntFont::tag("name"), name + strings);
    // No glyph varies: the variation data of every glyph is empty.
    QByteArray gvar;
    append32(gvar, 0x00010000);  // version
    append16(gvar, 1);           // axes
    append16(gvar, 0);           // shared tuples
    // The shared tuples and the glyph data both start right after the offset array: for 3 glyphs
    // that is 20 + 4 × 2 = 28.
    append32(gvar, quint32(20 + (glyphCount + 1) * 2));
    append16(gvar, glyphCount);
    append16(gvar, 0);  // flags: short offsets
    append32(gvar, quint32(20 + (glyphCount + 1) * 2));
    // Zero offsets make every glyph's variation data empty.
    gvar.append((glyphCount + 1) * 2, '\0');
    font.setTable(SfntFont::tag("gvar"), gvar);
    return font.toFile().value();
}

QByteArray collection(const std::vector<QByteArray>& faces)
{
    // The header, then each face's directory and tables, its offsets counted from the
    // collection's start.
    QByteArray out;
    append32(out, SfntFont::tag("ttcf"));
    append32(out, 0x00010000);
    append32(out, quint32(faces.size()));
    // The first face starts after the 12-byte header and 4 bytes per face: two faces start at 20.
    qsizetype at = 12 + qsizetype(faces.size()) * 4;
    for (const QByteArray& face : faces) {
        append32(out, quint32(at));
        at += face.size();
    }
    for (const QByteArray& face : faces) {
        QByteArray moved = face;
        const quint16 tables = BigEndianBytes::read16(face, 4).value();
        // Each table offset at +8 counts from the face's own start. Adding out.size(), where this
        // face begins, makes it count from the collection's start, matching the offsets written
        // above.
        for (qsizetype record = 12; record < 12 + tables * 16; record += 16)
            qToBigEndian(BigEndianBytes::read32(face, record + 8).value() + quint32(out.size()), moved.data() + record + 8);
        out += moved;
    }
    return out;
}

QByteArray withTableOver(const QByteArray& file, quint32 tag, quint32 over)
{
    QByteArray out = file;
    const quint16 tables = BigEndianBytes::read16(file, 4).value();
    qsizetype patched = -1;
    qsizetype spanned = -1;
    for (qsizetype record = 12; record < 12 + tables * 16; record += 16) {
        const quint32 found = BigEndianBytes::read32(file, record).value();
        // If a tag appears twice, its last record wins.
        patched = found == tag ? record : patched;
        spanned = found == over ? record : spanned;
    }
    Q_ASSERT(patched >= 0 && spanned >= 0);
    // Copies the offset and length of `over` into the record of `tag`, leaving its tag and
    // checksum as they were, so the two records point at the same bytes.
    out.replace(patched + 8, 8, file.mid(spanned + 8, 8));
    return out;
}

QByteArray bitmapFace(const QString& family, const QString& weight)
{
    QByteArray rows;
    // One row per pixel of the 10-pixel height in BBX.
    for (int row = 0; row < 10; ++row)
        rows += "F0\n";
    // STARTPROPERTIES counts the ten property lines below. Ascent 8 + descent 2 = 10 matches
    // PIXEL_SIZE and the bounding box at y offset −2.
    return "STARTFONT 2.1\n"
           "FONT -Test-" + family.toLatin1() + "-" + weight.toLatin1() + "-R-Normal--10-100-75-75-P-60-ISO10646-1\n"
           "SIZE 10 75 75\n"
           "FONTBOUNDINGBOX 6 10 0 -2\n"
           "STARTPROPERTIES 10\n"
           "FAMILY_NAME \"" + family.toLatin1() + "\"\n"
           "WEIGHT_NAME \"" + weight.toLatin1() + "\"\n"
           "SLANT \"R\"\n"
           "SETWIDTH_NAME \"Normal\"\n"
           "PIXEL_SIZE 10\n"
           "SPACING \"P\"\n"
           "FONT_ASCENT 8\n"
           "FONT_DESCENT 2\n"
           "CHARSET_REGISTRY \"ISO10646\"\n"
           "CHARSET_ENCODING \"1\"\n"
           "ENDPROPERTIES\n"
           "CHARS 1\n"
           "STARTCHAR A\n"
           "ENCODING 65\n"
           "SWIDTH 600 0\n"
           "DWIDTH 6 0\n"
           "BBX 6 10 0 -2\n"
           "BITMAP\n" + rows + "ENDCHAR\n"
           "ENDFONT\n";
}

QByteArray directoryFile(const std::vector<TableRecord>& records, qsizetype size, const QByteArray& body)
{
    QByteArray out;
    append32(out, 0x00010000);
    append16(out, quint16(records.size()));
    SfntFont::appendSearchFields(out, quint16(records.size()), 16);
    for (const TableRecord& record : records) {
        append32(out, record.tag);
        append32(out, 0);  // checksum
        append32(out, record.offset);
        append32(out, record.length);
    }
    // The body follows the 12 + 16 × records directory bytes directly, and record offsets are
    // written unchecked. Two records make a 44-byte directory.
    out += body;
    Q_ASSERT(out.size() <= size);
    // Pads with zeros up to `size`, which must cover the directory and the body.
    return out + QByteArray(size - out.size(), '\0');
}

std::vector<Record> characterMapRecords(const QByteArray& cmap)
{
    std::vector<Record> records;
    // numTables is at byte 2. A table too short to hold it gives no records, and a record cut
    // short reads 0xFFFF for the missing part.
    const quint16 count = BigEndianBytes::read16(cmap, 2).value_or(0);
    for (qsizetype i = 0; i < count; ++i) {
        records.emplace_back(BigEndianBytes::read16(cmap, 4 + i * 8).value_or(0xFFFF),
                             BigEndianBytes::read16(cmap, 6 + i * 8).value_or(0xFFFF));
    }
    return records;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString character(char32_t c)
{
    // One code point becomes one or two UTF-16 units.
    return QString::fromUcs4(&c, 1);
}

QStringList drawnFrom(const QString& text, const QFont& font)
{
    QStringList families;
    for (const char32_t c : text.toUcs4()) {
        // Each character is laid out alone, so its runs show only the fonts that draw it.
        QTextLayout layout(character(c), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // A single run names its font's family. Anything else reads as "(0 runs)" or "(2 runs)",
        // which marks a character not drawn or split across fonts.
        families << (runs.size() == 1 ? runs.first().rawFont().familyName() : QStringLiteral("(%1 runs)").arg(runs.size()));
    }
    return families;
}

}  // namespace FontFixtures
