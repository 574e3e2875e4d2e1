#pragma once
#include "legacy/LegacyJournal.h"  // LegacyError, JetDateTime

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace qlr {

enum class MdbColumnType { Text, Memo, DateTime, Long, Boolean, Other };

struct MdbColumnInfo {
    QString name;
    MdbColumnType type = MdbColumnType::Other;
};

class MdbTableReader;

// A Jet 3 or Jet 4 data file opened read-only through libmdb. Values are
// taken from the pages as they are stored, not through libmdb's text
// conversion: texts and memos of any length as their UTF-16 characters,
// dates as their doubles, so nothing is rounded, cut or replaced. A database
// password guards only the engine's own access; the file is read without it.
// On a damaged file libmdb can loop for ever or take memory without bound,
// so only the helper process qlr-mdbreader uses this (see LegacyReader.h).
class MdbFile {
public:
    explicit MdbFile(const QString& path);  // throws LegacyError
    ~MdbFile();
    MdbFile(const MdbFile&) = delete;
    MdbFile& operator=(const MdbFile&) = delete;

    // The user tables (not the engine's own MSys tables).
    QStringList tableNames() const;
    // Throws LegacyError when there is no such table.
    std::unique_ptr<MdbTableReader> openTable(const QString& name);

private:
    struct Handle;
    std::unique_ptr<Handle> h_;
};

class MdbTableReader {
public:
    ~MdbTableReader();
    MdbTableReader(const MdbTableReader&) = delete;
    MdbTableReader& operator=(const MdbTableReader&) = delete;

    const std::vector<MdbColumnInfo>& columns() const { return columns_; }
    int columnIndex(const QString& name) const;  // -1 when absent
    // The row count the table's definition holds.
    qint64 rowCount() const;
    // The next row in table order, one value per column: QString for texts
    // and memos, double (the stored value) for dates, int for longs, bool for
    // yes/no, a null QVariant for an empty value or another type. False after
    // the last row.
    // Throws LegacyError on a value whose pages cannot be followed.
    bool next(QVariantList& row);

private:
    friend class MdbFile;
    struct Table;
    explicit MdbTableReader(std::unique_ptr<Table> t);
    std::unique_ptr<Table> t_;
    std::vector<MdbColumnInfo> columns_;
};

}  // namespace qlr
