#include "FontFixtures.h"

#include "platform/core/BigEndianBytes.h"
#include "platform/fonts/FontTables.h"
#include "platform/fonts/SfntFont.h"

#include <QFile>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace FontFixtures {

using BigEndianBytes::append16;
using BigEndianBytes::append32;

namespace {

constexpr quint16 kUnitsPerEm = 1000;
constexpr quint16 kAdvance = 600;

// A CFF INDEX: a count, then offsets (four bytes each, counted from 1), then the data.
QByteArray cffIndex(const std::vector<QByteArray>& items)
{
    QByteArray out;
    append16(out, quint16(items.size()));
    if (items.empty())
        return out;
    out.append(char(4));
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
    constexpr qsizetype kTopDictSize = 23;
    const qsizetype topIndexSize = cffIndex({QByteArray(kTopDictSize, '\0')}).size();
    const qint32 charsetAt = qint32(header.size() + nameIndex.size() + topIndexSize + stringIndex.size() + globalSubroutines.size());
    const qint32 charStringsAt = charsetAt + qint32(charset.size());
    const qint32 privateAt = charStringsAt + qint32(charStringIndex.size());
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
        const auto glyph = quint16(i + 1);
        if (c < 0xFFFF)
            segments.push_back({quint16(c), quint16(c), quint16(glyph - c)});
        groups.push_back({c, c, glyph});
    }
    const auto byFirst = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::sort(segments.begin(), segments.end(), byFirst);
    std::sort(groups.begin(), groups.end(), byFirst);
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
    append16(out, quint16(16 + count * 8));
    append16(out, 0);  // language
    append16(out, quint16(count * 2));
    SfntFont::appendSearchFields(out, count, 2);
    for (const Segment& segment : all)
        append16(out, segment.last);
    append16(out, 0);
    for (const Segment& segment : all)
        append16(out, segment.first);
    for (const Segment& segment : all)
        append16(out, segment.delta);
    return out + QByteArray(count * 2, '\0');  // no glyph lists
}

QByteArray format12(const std::vector<Group>& groups)
{
    QByteArray out;
    append16(out, 12);
    append16(out, 0);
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
    quint32 at = 4;
    for (const auto& [pointing, subtable] : subtables)
        at += quint32(pointing.size() * 8);
    QByteArray data;
    for (const auto& [pointing, subtable] : subtables) {
        for (const Record& record : pointing)
            records.emplace_back(record, at + quint32(data.size()));
        data += subtable;
    }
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

QByteArray cffFace(const QString& family, const std::vector<NamedGlyph>& glyphs)
{
    const auto glyphCount = quint16(glyphs.size() + 1);
    QByteArray head;
    append32(head, 0x00010000);  // version
    append32(head, 0x00010000);  // revision
    append32(head, 0);           // checksum adjustment, set when written
    append32(head, 0x5F0F3CF5);  // magic number
    append16(head, 3);           // flags: baseline and left side bearing at 0
    append16(head, kUnitsPerEm);
    head.append(16, '\0');  // created, modified
    for (const int bound : {0, 0, 500, 500})
        append16(head, quint16(bound));
    for (const int field : {0, 8, 2, 0, 0})  // style, smallest size, direction, location and glyph formats
        append16(head, quint16(field));

    QByteArray hhea;
    append32(hhea, 0x00010000);
    for (const int field : {800, -200, 0, int(kAdvance), 100, 100, 500, 1, 0, 0, 0, 0, 0, 0, 0})
        append16(hhea, quint16(field));
    append16(hhea, glyphCount);

    QByteArray hmtx;
    for (quint16 glyph = 0; glyph < glyphCount; ++glyph) {
        append16(hmtx, kAdvance);
        append16(hmtx, 100);
    }
    QByteArray maxp;
    append32(maxp, 0x00005000);  // version 0.5, for CFF outlines
    append16(maxp, glyphCount);

    QByteArray empty;
    append32(empty, SfntFont::tag("OTTO"));
    empty.append(8, '\0');
    auto font = SfntFont::parse(empty);
    Q_ASSERT(font);
    font->setTable(SfntFont::tag("CFF "), cffTable(glyphs));
    font->setTable(SfntFont::tag("cmap"), characterMapOf(glyphs));
    font->setTable(SfntFont::tag("head"), head);
    font->setTable(SfntFont::tag("hhea"), hhea);
    font->setTable(SfntFont::tag("hmtx"), hmtx);
    font->setTable(SfntFont::tag("maxp"), maxp);
    font->setTable(SfntFont::tag("name"), FontTables::nameTable(family, QStringLiteral("Regular")));
    return font->toFile();
}

std::vector<Record> characterMapRecords(const QByteArray& cmap)
{
    std::vector<Record> records;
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
    return QString::fromUcs4(&c, 1);
}

QStringList drawnFrom(const QString& text, const QFont& font)
{
    QStringList families;
    for (const char32_t c : text.toUcs4()) {
        QTextLayout layout(character(c), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        families << (runs.size() == 1 ? runs.first().rawFont().familyName() : QStringLiteral("(%1 runs)").arg(runs.size()));
    }
    return families;
}

}  // namespace FontFixtures
