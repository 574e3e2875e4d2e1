#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qlr {

// A database error; the text is the engine's message.
struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Row = QVariantList;

// One SQLite connection. Every value reaches SQL as a bound parameter.
class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens an existing file; never creates one. Throws DbError.
    void open(const QString& path, bool readOnly = false);
    // Creates a new file (it must not exist yet). Throws DbError.
    void create(const QString& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    bool isReadOnly() const;

    // Runs one statement with positional ('?') parameters; returns rows changed.
    int exec(const QString& sql, const QVariantList& params = {});
    // Runs a script of statements without parameters (schema).
    void execScript(const QString& sql);
    std::vector<Row> query(const QString& sql, const QVariantList& params = {});
    // The first column of the first row, or a null QVariant.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    qint64 lastInsertRowId() const;
    bool hasTable(const QString& name);

    void begin();
    void commit();
    void rollback();

    sqlite3* handle() const { return db_; }

private:
    sqlite3_stmt* prepare(const QString& sql, const QVariantList& params);
    [[noreturn]] void fail(const char* what) const;
    sqlite3* db_ = nullptr;
};

// A table opened by name, walked in a sort order, with one current row in a
// record buffer that is edited and posted. No statement stays open between
// calls: the current row is remembered by its rowid and sort values only.
class TTable {
public:
    enum class State { Inactive, Browse, Edit, Insert };

    TTable(Connection& connection, QString tableName, QStringList columns);

    const QString& tableName() const { return name_; }
    const QStringList& columns() const { return columns_; }

    void Open();
    void Close();
    bool Active() const { return state_ != State::Inactive; }
    State state() const { return state_; }

    // Sort columns separated by ';' or ','; empty walks in insertion order.
    void SetSort(const QString& columns);

    bool First();
    bool Last();
    bool Next();   // false and Eof() at the end
    bool Prior();  // false and Bof() at the start
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool HasRow() const { return rowid_ != 0 || state_ == State::Insert; }

    // Exact-match locate on one or more columns (';'-separated); values are
    // compared as the column stores them. Loads the row found.
    bool Locate(const QString& columns, const QVariantList& values);

    QVariant FieldByName(const QString& column) const;
    QString FieldText(const QString& column) const { return FieldByName(column).toString(); }
    void SetField(const QString& column, const QVariant& value);

    void Insert();  // an empty record buffer, posted as a new row
    void Edit();
    void Post();    // throws DbError; the buffer stays in its edit state then
    void Cancel();
    void Delete();  // deletes the current row and moves to the next
    int RecordCount() const;

    qint64 rowId() const { return rowid_; }

private:
    int columnIndex(const QString& column) const;
    QString selectList() const;
    QString orderBy(bool descending) const;
    bool loadFirst(const QString& where, const QVariantList& params, bool descending);
    bool step(bool forward);
    bool loadRowId(qint64 rowid);
    void requireActive() const;

    Connection& db_;
    QString name_;
    QStringList columns_;
    QStringList sort_;
    State state_ = State::Inactive;
    qint64 rowid_ = 0;
    Row buffer_;
    std::vector<bool> dirty_;
    bool eof_ = true;
    bool bof_ = true;
};

}  // namespace qlr
