#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <map>
#include <optional>

// The tables of a TrueType or OpenType font file (one face, not a collection), to be changed
// and written out again as a font file. Glyph data is kept as it is.
class SfntFont {
public:
    // Four-character table tag ("cmap", "name"…) as the big-endian number the file stores.
    static constexpr quint32 tag(const char (&name)[5])
    {
        return quint32(quint8(name[0])) << 24 | quint32(quint8(name[1])) << 16 | quint32(quint8(name[2])) << 8
             | quint32(quint8(name[3]));
    }

    // Whether a file's first four bytes, as a big-endian number, begin a single TrueType or
    // OpenType face (not a collection, whose file begins "ttcf", nor a Type 1 or bitmap face).
    static bool isFaceVersion(quint32 version);

    // The three numbers that speed a binary search, written before a sorted list of `count`
    // entries of `size` bytes (the table directory, the segments of a character map): the
    // largest power of two not above the count times the size, its base-2 logarithm, and the
    // rest of the list's size.
    static void appendSearchFields(QByteArray& out, quint16 count, quint16 size);

    // Reads the table directory; nothing for bytes that are not such a file, whose tables lie
    // outside it or within its directory, or whose tables overlap (a table of no bytes lies
    // anywhere). So the file written again is the size of the one read at most (with each table
    // padded to four bytes), plus the tables set in it.
    static std::optional<SfntFont> parse(const QByteArray& file);

    QByteArray table(quint32 tag) const;
    void setTable(quint32 tag, QByteArray data);

    // A font file of the tables: directory, tables four-byte aligned, the checksums of the
    // tables set and the head table's whole-file checksum adjustment computed anew. Nothing
    // when the directory cannot hold them: more than 65,535 tables, or a table that would start
    // or end past what 32 bits count.
    std::optional<QByteArray> toFile() const;

private:
    struct Table {
        qsizetype offset = 0;  // in the file read
        qsizetype length = 0;
        quint32 checksum = 0;  // as the directory holds it (for "head", without the adjustment)
        std::optional<QByteArray> replaced;
    };
    QByteArrayView bytes(const Table& table) const;

    QByteArray m_file;
    quint32 m_version = 0;
    std::map<quint32, Table> m_tables;  // in tag order, the order of the directory
};
