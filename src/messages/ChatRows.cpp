/*
 * Turns chat records into table rows and maps picture rows to the picture viewer's pages. A row
 * refers back to its record by index, so the rows have to be rebuilt with rowsOf whenever the
 * records change.
 */
#include "messages/ChatRows.h"

namespace ChatRows {

QStringList pictureKeys(const QString& content)
{
    // Empty pieces are dropped: "a,,b" gives ["a", "b"], and "" gives no keys at all, which is why
    // one empty key is added below.
    QStringList keys = content.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (keys.isEmpty())
        keys.append(QString());
    return keys;
}

QString joinedKeys(const QStringList& keys)
{
    return keys.join(QLatin1Char(','));
}

QList<ChatRow> rowsOf(const QList<ChatRecordModel>& records)
{
    QList<ChatRow> rows;
    for (int i = 0; i < records.size(); ++i) {
        const ChatRecordModel& record = records.at(i);
        if (!record.isPicture()) {
            rows.append({i, false, {}});
            continue;
        }
        for (const QString& key : pictureKeys(record.content))
            rows.append({i, true, key});
    }
    return rows;
}

QStringList viewerKeys(const QList<ChatRow>& rows)
{
    QStringList keys;
    for (const ChatRow& row : rows) {
        if (row.picture)
            keys.append(row.pictureKey);
    }
    return keys;
}

int viewerIndex(const QList<ChatRow>& rows, int row)
{
    if (row < 0 || row >= rows.size() || !rows.at(row).picture)
        return -1;
    int index = 0;
    // The page is the count of picture rows above this one; for rows text, picture, picture, text,
    // picture, row 4 gives index 2.
    for (int i = 0; i < row; ++i) {
        if (rows.at(i).picture)
            ++index;
    }
    return index;
}

}  // namespace ChatRows
