#pragma once

#include "models/messages/ChatRecordModel.h"

#include <QList>
#include <QString>
#include <QStringList>

// One row of the chat's record table. A text record is one row; a picture message that carries
// several picture keys (joined by ",") is one row per key, in order, all built from that record.
struct ChatRow {
    int record = 0;      // in the screen's records
    bool picture = false;
    QString pictureKey;  // the one key this row shows (picture rows)

    // What the row measures and shows as text: the record's text, or the row's key.
    QString text(const QList<ChatRecordModel>& records) const
    {
        return picture ? pictureKey : records.at(record).content;
    }
};

namespace ChatRows {

// The keys of a picture message, in order; one empty key when it has none, so that the record
// still has its row.
QStringList pictureKeys(const QString& content);
// Picture keys joined for sending as one picture message.
QString joinedKeys(const QStringList& keys);

// The rows of the records, top to bottom.
QList<ChatRow> rowsOf(const QList<ChatRecordModel>& records);

// What the picture viewer pages through: the key of every picture row, in row order.
QStringList viewerKeys(const QList<ChatRow>& rows);
// The viewer's first page for a tapped picture row: its place among the picture rows; -1 when
// the row is not a picture row.
int viewerIndex(const QList<ChatRow>& rows, int row);

}  // namespace ChatRows
