#pragma once
// Reading a journal that may be damaged, for the companion tool's check and
// export: every stored text row by row, so that a damaged row costs only
// itself, the month day lists as stored, and the engine's own verdict on its
// pages. Reads only; every value is bound.
#include "storage/Connection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace qlr {

// How many row numbers a table that cannot be walked is probed for, one by one.
inline constexpr qint64 kMaxProbedRows = 10'000'000;

// One row of a table of stored texts.
struct StoredRow {
    Row keys;  // the key columns; empty when not even they could be read
    qint64 rowid = 0;
    QByteArray text;
    QString error;  // why the row could not be read, in the engine's words
};

class JournalAudit {
public:
    explicit JournalAudit(Connection& connection) : db_(connection) {}

    // The entries by day; keys: sYYYYMMDD. When the table cannot be walked,
    // each row number up to the largest is tried on its own. Throws DbError
    // only when nothing at all can be read.
    std::vector<StoredRow> Entries();
    // The documents; keys: Category, Name. AsListed: the document list's
    // order (letter case ignored, core/NameOrder.h); Stored: the engine's
    // plain order of the stored values. Throws as Entries().
    enum class DocumentOrder { AsListed, Stored };
    std::vector<StoredRow> Documents(DocumentOrder order);
    // Every row of the month day lists: (YearMonth, Days). Throws DbError.
    std::vector<std::pair<QString, QString>> MonthLists();
    // What the engine finds wrong with the file's pages and indexes, at most
    // 100 findings; empty when it is sound. Throws DbError.
    QStringList IntegrityProblems();

private:
    std::vector<StoredRow> rows(const QString& table, const QString& keys, const QString& order);

    Connection& db_;
};

}  // namespace qlr
