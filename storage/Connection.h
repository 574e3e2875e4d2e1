#pragma once
#include <QString>
#include <QVariant>

#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qlr {

// A database error. The text is the engine's message, for logs and tests;
// users are shown DescribeFailure() of it instead (storage/Failures.h).
struct DbError : std::runtime_error {
    explicit DbError(const std::string& message, int engineCode = 0) : std::runtime_error(message), code(engineCode) {}
    // The engine's extended result code; 0 for errors of our own.
    int code;
};

using Row = QVariantList;

// Names are ordered with this after the column ("ORDER BY Name" +
// kNameCollation), and LIKE ignores letter case in every script: both follow
// core/NameOrder.h. They live on the connection only, never in the file's
// schema, so the file stays readable without them.
inline const QString kNameCollation = QStringLiteral(" COLLATE NAMEFOLD");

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
    // Each call prepares anew: a statement run many times belongs in a Statement.
    int exec(const QString& sql, const QVariantList& params = {});
    // Runs a script of statements without parameters (schema).
    void execScript(const QString& sql);
    std::vector<Row> query(const QString& sql, const QVariantList& params = {});
    // The first column of the first row, or a null QVariant.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    qint64 lastInsertRowId() const;
    bool hasTable(const QString& name);

    // Whether a transaction is open (see Transaction, the guard to use).
    bool inTransaction() const;

    sqlite3* handle() const { return db_; }

    // Throws DbError with the engine's code and message for `rc`.
    [[noreturn]] void fail(const char* what, int rc) const;

private:
    friend class Transaction;
    // The name collation and LIKE of kNameCollation; closes and throws on failure.
    void registerNameRules();
    sqlite3* db_ = nullptr;
    int transactionDepth_ = 0;
};

// One prepared statement: values bound by position, rows stepped through,
// finalized when it goes. Prepare once and run it for many rows.
class Statement {
public:
    Statement(Connection& connection, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Starts the statement again with these values for its '?' marks.
    Statement& bind(const QVariantList& values);
    // Next row: true while one is ready, false when done. Throws DbError.
    bool step();
    // Runs to the end with these values; returns the rows changed.
    int run(const QVariantList& values = {});
    // Column of the current row (texts come back as their stored bytes).
    QVariant value(int column) const;
    Row row() const;
    int columnCount() const;

private:
    Connection& db_;
    sqlite3_stmt* st_ = nullptr;
};

}  // namespace qlr
