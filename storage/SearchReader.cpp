/*
 * Runs the search's read-only queries against the Entry and OtherDocs tables, binding every key as
 * a value. Date keys travel as strings but are bound as numbers through toLongLong, to match the
 * numeric sYYYYMMDD column. Single lookups go through Connection::query or scalar. StoredTexts
 * keeps one Statement per table, prepares it when first needed, and resets it after each fetch, so
 * a long walk reuses it without leaving a read open.
 */
#include "storage/SearchReader.h"

#include "storage/Connection.h"

namespace qlr {

std::vector<QString> TSearchReader::EntryKeysNewestFirst()
{
    std::vector<QString> keys;
    for (const Row& r : db_.query(QStringLiteral("SELECT sYYYYMMDD FROM Entry ORDER BY sYYYYMMDD DESC")))
        keys.push_back(r[0].toString());
    return keys;
}

std::vector<QString> TSearchReader::EntryKeysBetween(const QString& fromKey, const QString& toKey)
{
    // Keys are stored as numbers, so numeric order is date order and the
    // key's index serves the range.
    std::vector<QString> keys;
    for (const Row& r : db_.query(QStringLiteral("SELECT sYYYYMMDD FROM Entry WHERE sYYYYMMDD BETWEEN ? AND ? "
                                                 "ORDER BY sYYYYMMDD"),
                                  {fromKey.toLongLong(), toKey.toLongLong()}))
        keys.push_back(r[0].toString());
    return keys;
}

std::vector<TSearchReader::Document> TSearchReader::DocumentsByName()
{
    std::vector<Document> docs;
    // kNameCollation follows both sort columns, so name and category are compared the same way.
    for (const Row& r : db_.query(QStringLiteral("SELECT rowid, Name, Category FROM OtherDocs ORDER BY Name")
                                  + kNameCollation + QStringLiteral(", Category") + kNameCollation))
        docs.push_back({r[0].toLongLong(), r[1].toString(), r[2].toString()});
    return docs;
}

std::optional<int> TSearchReader::FirstEntryYear()
{
    const QVariant first = db_.scalar(QStringLiteral("SELECT MIN(sYYYYMMDD) FROM Entry"));
    // MIN over no rows is NULL, which is how an empty journal shows.
    if (first.isNull())
        return std::nullopt;
    // Keys are YYYYMMDD numbers: the year is all but the last four digits.
    return int(first.toLongLong() / 10000);
}

std::vector<TSearchReader::StoredEntry> TSearchReader::EntriesOf(const std::vector<QString>& dateKeys)
{
    std::vector<StoredEntry> found;
    // Prepared once for the whole list; each key is bound and stepped for one row.
    Statement st(db_, QStringLiteral("SELECT Entry FROM Entry WHERE sYYYYMMDD = ?"));
    for (const QString& k : dateKeys) {
        bool ok = false;
        const qint64 number = k.toLongLong(&ok);
        // A key that is not a number is skipped instead of being bound as the 0 that toLongLong
        // returns on failure.
        if (!ok)
            continue;
        st.bind({number});
        if (st.step())
            found.push_back({k, st.value(0).toByteArray()});
    }
    return found;
}

QByteArray TSearchReader::EntryText(const QString& dateKey)
{
    // A missing row gives a null QVariant and so an empty array, which cannot be told from an
    // empty stored text; EntryTextOf makes that distinction.
    return db_.scalar(QStringLiteral("SELECT Entry FROM Entry WHERE sYYYYMMDD = ?"), {dateKey.toLongLong()})
        .toByteArray();
}

QByteArray TSearchReader::DocumentText(qint64 rowId)
{
    return db_.scalar(QStringLiteral("SELECT Entry FROM OtherDocs WHERE rowid = ?"), {rowId}).toByteArray();
}

std::optional<QByteArray> TSearchReader::DocumentTextOf(const QString& name, const QString& category)
{
    // If several rows share the name and category, only the first one returned is used.
    const std::vector<Row> rows =
        db_.query(QStringLiteral("SELECT Entry FROM OtherDocs WHERE Name = ? AND Category = ?"), {name, category});
    if (rows.empty())
        return std::nullopt;
    return rows.front()[0].toByteArray();
}

std::optional<QByteArray> TSearchReader::EntryTextOf(const QString& dateKey)
{
    const std::vector<Row> rows =
        db_.query(QStringLiteral("SELECT Entry FROM Entry WHERE sYYYYMMDD = ?"), {dateKey.toLongLong()});
    if (rows.empty())
        return std::nullopt;
    return rows.front()[0].toByteArray();
}

namespace {

QByteArray FirstValue(Statement& st, const QVariant& key)
{
    st.bind({key});
    // Gives an empty array when the key has no row.
    const QByteArray text = st.step() ? st.value(0).toByteArray() : QByteArray();
    // Reset at once: no read stays open between records.
    st.bind({});
    return text;
}

}  // namespace

TSearchReader::StoredTexts::StoredTexts(Connection& connection) : db_(connection) {}

TSearchReader::StoredTexts::~StoredTexts() = default;

QByteArray TSearchReader::StoredTexts::entry(const QString& dateKey)
{
    if (!entry_)
        entry_ = std::make_unique<Statement>(db_, QStringLiteral("SELECT Entry FROM Entry WHERE sYYYYMMDD = ?"));
    return FirstValue(*entry_, dateKey.toLongLong());
}

QByteArray TSearchReader::StoredTexts::document(qint64 rowId)
{
    if (!document_)
        document_ = std::make_unique<Statement>(db_, QStringLiteral("SELECT Entry FROM OtherDocs WHERE rowid = ?"));
    return FirstValue(*document_, rowId);
}

}  // namespace qlr
