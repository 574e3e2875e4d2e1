#include "storage/SearchReader.h"

#include "storage/Table.h"

namespace qlr {

std::vector<QString> TSearchReader::EntryKeysNewestFirst()
{
    std::vector<QString> keys;
    for (const Row& r : db_.query(QStringLiteral("SELECT sYYYYMMDD FROM Entry ORDER BY sYYYYMMDD DESC")))
        keys.push_back(r[0].toString());
    return keys;
}

std::vector<TSearchReader::Document> TSearchReader::DocumentsByName()
{
    std::vector<Document> docs;
    for (const Row& r : db_.query(QStringLiteral("SELECT rowid, Name, Category FROM OtherDocs ORDER BY Name, Category")))
        docs.push_back({r[0].toLongLong(), r[1].toString(), r[2].toString()});
    return docs;
}

QByteArray TSearchReader::EntryText(const QString& dateKey)
{
    return db_.scalar(QStringLiteral("SELECT Entry FROM Entry WHERE sYYYYMMDD = ?"), {dateKey.toLongLong()})
        .toByteArray();
}

QByteArray TSearchReader::DocumentText(qint64 rowId)
{
    return db_.scalar(QStringLiteral("SELECT Entry FROM OtherDocs WHERE rowid = ?"), {rowId}).toByteArray();
}

}  // namespace qlr
