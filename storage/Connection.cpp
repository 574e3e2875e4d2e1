/*
 * Wraps one SQLite connection and its prepared statements, so storage code runs SQL with
 * positional parameters and receives engine failures as DbError carrying the extended result code.
 * Opening or creating a file also registers the NAMEFOLD collation and a two- and three-argument
 * like(); both compare names through CompareNames and NameLikeMatches. Connection's exec, query
 * and scalar each build a short-lived Statement. The Statement prepares against the connection's
 * handle, binds QVariants by position, steps through rows and is finalized when it goes out of
 * scope.
 */
#include "storage/Connection.h"

#include "core/NameOrder.h"

#include <sqlite3.h>

#include <QList>

#include <optional>

namespace qlr {

namespace {

QString textOf(sqlite3_value* v)
{
    // The length comes from the engine's byte count, so a zero byte inside the text does not cut
    // it short.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// The engine passes both texts with byte lengths and no terminating zero, so the lengths must be
// used. The unnamed pointer is the collation's user data, registered as nullptr.
int compareNames(void*, int aBytes, const void* a, int bBytes, const void* b)
{
    return CompareNames(QString::fromUtf8(static_cast<const char*>(a), aBytes),
                        QString::fromUtf8(static_cast<const char*>(b), bBytes));
}

// like(pattern, text [, escape]), as the engine's own but with letter case
// folded beyond A to Z.
void likeNames(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    // Leaving the result unset makes the call return SQL NULL.
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return;  // a null result, as the engine gives
    // Passing -1 reads the current limit without changing it.
    const int limit = sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
    if (sqlite3_value_bytes(argv[0]) > limit) {
        sqlite3_result_error(context, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    std::optional<char32_t> escape;
    if (argc == 3) {
        // The escape is counted in code points, so a character outside the BMP still counts as
        // one, while "ab" gives two and fails.
        const QList<uint> e = textOf(argv[2]).toUcs4();
        if (e.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.front();
    }
    sqlite3_result_int(context, NameLikeMatches(textOf(argv[0]), textOf(argv[1]), escape) ? 1 : 0);
}

}  // namespace

// ---- Connection -------------------------------------------------------------

Connection::~Connection()
{
    close();
}

void Connection::fail(const char* what, int rc) const
{
    // Before open() succeeds there is no handle, so the message and code come from `rc` alone.
    const char* msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
    throw DbError(std::string(what) + ": " + msg, code);
}

void Connection::open(const QString& path, bool readOnly)
{
    close();
    // Neither mode includes SQLITE_OPEN_CREATE, so a missing file fails here instead of being
    // created empty.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails; its message is read before
        // close() releases it.
        const std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
        close();
        throw DbError(msg, code);
    }
    // A second instance waits for the first one's write instead of failing at once.
    sqlite3_busy_timeout(db_, 3000);
    // With extended codes, DbError::code can tell apart cases such as the different kinds of busy
    // or I/O error.
    sqlite3_extended_result_codes(db_, 1);
    registerNameRules();
}

void Connection::registerNameRules()
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // Registering like() for two and three arguments replaces the engine's LIKE operator, because
    // `x LIKE p` calls like(p, x) and `ESCAPE e` adds the third argument.
    int rc = sqlite3_create_collation_v2(db_, "NAMEFOLD", SQLITE_UTF8, nullptr, compareNames, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db_, "like", 2, flags, nullptr, likeNames, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db_, "like", 3, flags, nullptr, likeNames, nullptr, nullptr, nullptr);
    // Each registration runs only if the one before succeeded, so `rc` holds the first failure.
    if (rc != SQLITE_OK) {
        const std::string msg = sqlite3_errmsg(db_);
        close();
        throw DbError("name rules: " + msg, rc);
    }
}

void Connection::create(const QString& path)
{
    close();
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
        close();
        throw DbError(msg, code);
    }
    registerNameRules();
}

void Connection::close()
{
    if (db_) {
        // sqlite3_close_v2 defers the real close until every statement still open on the handle is
        // finalized.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    // Transaction's nesting count is meaningless without a connection, so it starts again from
    // zero.
    transactionDepth_ = 0;
}

bool Connection::isReadOnly() const
{
    return db_ && sqlite3_db_readonly(db_, "main") == 1;
}

bool Connection::inTransaction() const
{
    // SQLite leaves autocommit mode only while a transaction is open.
    return db_ && !sqlite3_get_autocommit(db_);
}

int Connection::exec(const QString& sql, const QVariantList& params)
{
    return Statement(*this, sql).run(params);
}

void Connection::execScript(const QString& sql)
{
    if (!db_)
        throw DbError("database is not open");
    char* err = nullptr;
    // sqlite3_exec runs the statements one by one and stops at the first failure; statements that
    // already ran stay applied unless the script wraps them in a transaction.
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const std::string msg = err ? err : "script failed";
        sqlite3_free(err);
        throw DbError(msg, sqlite3_extended_errcode(db_));
    }
}

std::vector<Row> Connection::query(const QString& sql, const QVariantList& params)
{
    Statement st(*this, sql);
    st.bind(params);
    std::vector<Row> rows;
    // Every row is held in memory at once.
    while (st.step())
        rows.push_back(st.row());
    return rows;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params)
{
    Statement st(*this, sql);
    st.bind(params);
    // Only the first row is stepped; the statement is finalized when `st` leaves scope.
    return st.step() ? st.value(0) : QVariant();
}

qint64 Connection::lastInsertRowId() const
{
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

bool Connection::hasTable(const QString& name)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"), {name}).toInt()
           > 0;
}

// ---- Statement --------------------------------------------------------------

Statement::Statement(Connection& connection, const QString& sql) : db_(connection)
{
    if (!db_.handle())
        throw DbError("database is not open");
    const QByteArray text = sql.toUtf8();
    // With no tail pointer, only the first statement in `sql` is compiled; any text after it is
    // ignored.
    const int rc = sqlite3_prepare_v2(db_.handle(), text.constData(), int(text.size()), &st_, nullptr);
    if (rc != SQLITE_OK)
        db_.fail("prepare", rc);
}

Statement::~Statement()
{
    sqlite3_finalize(st_);
}

Statement& Statement::bind(const QVariantList& values)
{
    // The reset lets a finished statement run again. Clearing the bindings means any '?' mark left
    // without a value binds as NULL.
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        int rc = SQLITE_OK;
        if (v.isNull()) {
            // SQLite numbers parameters from 1.
            rc = sqlite3_bind_null(st_, i + 1);
        } else {
            switch (v.typeId()) {
                case QMetaType::Bool:
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::ULongLong:
                    rc = sqlite3_bind_int64(st_, i + 1, v.toLongLong());
                    break;
                case QMetaType::Double:
                    rc = sqlite3_bind_double(st_, i + 1, v.toDouble());
                    break;
                // A byte array is bound as text, not as a blob, so reading it back returns the
                // same bytes.
                case QMetaType::QByteArray: {
                    const QByteArray b = v.toByteArray();
                    // SQLITE_TRANSIENT makes the engine copy the bytes, because `b` is destroyed
                    // at the end of the case.
                    rc = sqlite3_bind_text64(st_, i + 1, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT,
                                             SQLITE_UTF8);
                    break;
                }
                default: {
                    const QByteArray b = v.toString().toUtf8();
                    rc = sqlite3_bind_text64(st_, i + 1, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT,
                                             SQLITE_UTF8);
                    break;
                }
            }
        }
        if (rc != SQLITE_OK)
            db_.fail("bind", rc);
    }
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The reset returns the statement to a state where bind() can start it again after the error.
    sqlite3_reset(st_);
    db_.fail(sqlite3_stmt_readonly(st_) ? "query" : "exec", rc);
}

int Statement::run(const QVariantList& values)
{
    bind(values);
    while (step()) {
    }
    // This is the count SQLite keeps for the connection's most recent INSERT, UPDATE or DELETE.
    return sqlite3_changes(db_.handle());
}

QVariant Statement::value(int column) const
{
    // The type is that of the value stored in this row, which can differ from row to row in the
    // same column.
    switch (sqlite3_column_type(st_, column)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(st_, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(st_, column));
        case SQLITE_NULL:
            return QVariant();
        default: {
            // Texts come back as their stored bytes; toString() reads them as UTF-8.
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
            return QVariant(QByteArray(p, sqlite3_column_bytes(st_, column)));
        }
    }
}

Row Statement::row() const
{
    const int n = columnCount();
    Row r;
    // The column count is fixed for a prepared statement, so reserving it once covers every
    // append.
    r.reserve(n);
    for (int i = 0; i < n; ++i)
        r.append(value(i));
    return r;
}

int Statement::columnCount() const
{
    return sqlite3_column_count(st_);
}

}  // namespace qlr
