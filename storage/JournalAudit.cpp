/*
 * Reads a journal that may be damaged, for checking and export. rows() first tries one ordered
 * walk of a table. When the engine fails, it probes each rowid on its own, keeps a per-row error,
 * and sorts the result by key text. It then fetches each row's text on a statement of its own.
 * MonthLists and IntegrityProblems pass any engine failure on to the caller.
 */
#include "storage/JournalAudit.h"

#include <algorithm>

namespace qlr {

std::vector<StoredRow> JournalAudit::Entries()
{
    return rows(QStringLiteral("Entry"), QStringLiteral("sYYYYMMDD"), QStringLiteral("sYYYYMMDD"));
}

std::vector<StoredRow> JournalAudit::Documents(DocumentOrder order)
{
    return rows(QStringLiteral("OtherDocs"), QStringLiteral("Category, Name"),
                order == DocumentOrder::AsListed
                    ? QStringLiteral("Category") + kNameCollation + QStringLiteral(", Name") + kNameCollation
                    : QStringLiteral("Category, Name"));
}

std::vector<StoredRow> JournalAudit::rows(const QString& table, const QString& keys, const QString& order)
{
    std::vector<StoredRow> rows;
    const QString byRow = QStringLiteral("SELECT rowid, ") + keys + QStringLiteral(" FROM ") + table;
    try {
        // mid(1) drops the leading rowid column, so keys holds only the key columns.
        for (const Row& r : db_.query(byRow + QStringLiteral(" ORDER BY ") + order))
            rows.push_back({r.mid(1), r[0].toLongLong(), {}, {}});
    } catch (const DbError&) {
        // The table's own pages are damaged: each row number on its own.
        rows.clear();
        // When even this query fails, DbError leaves the function; that is the case of nothing at
        // all being readable. An empty table gives a null maximum, which reads as 0, so no row is
        // probed.
        const qint64 last = db_.scalar(QStringLiteral("SELECT max(rowid) FROM ") + table).toLongLong();
        for (qint64 id = 1; id <= last && id <= kMaxProbedRows; ++id) {
            try {
                const auto r = db_.query(byRow + QStringLiteral(" WHERE rowid = ?"), {id});
                if (!r.empty())
                    rows.push_back({r[0].mid(1), id, {}, {}});
            } catch (const DbError& e) {
                rows.push_back({{}, id, {}, QString::fromUtf8(e.what())});
            }
        }
        // Compares key texts column by column. When the shared columns are equal, the row with
        // more keys comes first, so a row whose keys failed, ("A") against (), sorts after the
        // keyed one. stable_sort keeps rowid order among equal rows.
        std::stable_sort(rows.begin(), rows.end(), [](const StoredRow& a, const StoredRow& b) {
            for (qsizetype i = 0; i < std::min(a.keys.size(), b.keys.size()); ++i)
                if (a.keys[i].toString() != b.keys[i].toString())
                    return a.keys[i].toString() < b.keys[i].toString();
            return a.keys.size() > b.keys.size();
        });
    }
    // Each text on its own statement: a row whose text cannot be read
    // spoils nothing for the next.
    const QString text = QStringLiteral("SELECT Entry FROM ") + table + QStringLiteral(" WHERE rowid = ?");
    for (StoredRow& r : rows) {
        // A row that already failed in the probe has no text to fetch.
        if (!r.error.isEmpty())
            continue;
        try {
            r.text = db_.scalar(text, {r.rowid}).toByteArray();
        } catch (const DbError& e) {
            r.error = QString::fromUtf8(e.what());
        }
    }
    return rows;
}

std::vector<std::pair<QString, QString>> JournalAudit::MonthLists()
{
    std::vector<std::pair<QString, QString>> lists;
    for (const Row& r : db_.query(QStringLiteral("SELECT YearMonth, Days FROM MonthLookup")))
        lists.emplace_back(r[0].toString(), r[1].toString());
    return lists;
}

QStringList JournalAudit::IntegrityProblems()
{
    QStringList problems;
    // A sound file answers with the single row "ok", so skipping that row leaves the list empty.
    for (const Row& r : db_.query(QStringLiteral("PRAGMA integrity_check(100)")))
        if (r[0].toString() != QLatin1String("ok"))
            problems.append(r[0].toString());
    return problems;
}

}  // namespace qlr
