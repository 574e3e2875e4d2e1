/*
 * Wraps one SQLite connection and the statements run on it, and builds on them a table cursor that
 * holds one current row. Connection::open and create register the NAMEFOLD collation and a
 * case-folding like() on every new handle. Statement prepares one statement, binds QVariants by
 * their type and steps it; exec, query and scalar each use a short-lived Statement. TTable keeps
 * the current row only as its rowid and a buffer of column values, and every move runs a fresh
 * SELECT … LIMIT 1 ordered by the sort columns and then rowid. Edit or Insert fills that buffer
 * and marks columns dirty; Post writes only the dirty columns and reads the row back.
 */
#include "storage/Table.h"

#include "core/NameOrder.h"

#include <sqlite3.h>

#include <QList>
#include <QRegularExpression>

#include <optional>

namespace qlr {

namespace {

QString textOf(sqlite3_value* v)
{
    // sqlite3_value_text must come before sqlite3_value_bytes, so that the byte count is the
    // length of the UTF-8 form just produced.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

int compareNames(void*, int aBytes, const void* a, int bBytes, const void* b)
{
    // The collation keys are not NUL-terminated, so each is read with its given byte length.
    return CompareNames(QString::fromUtf8(static_cast<const char*>(a), aBytes),
                        QString::fromUtf8(static_cast<const char*>(b), bBytes));
}

// like(pattern, text [, escape]), as the engine's own but with letter case
// folded beyond A to Z.
void likeNames(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    // Returning without setting a result gives NULL, as the built-in LIKE does for any null
    // operand.
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return;  // a null result, as the engine gives
    // A limit of -1 only reads the connection's current limit and leaves it unchanged.
    const int limit = sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
    if (sqlite3_value_bytes(argv[0]) > limit) {
        sqlite3_result_error(context, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    std::optional<char32_t> escape;
    if (argc == 3) {
        // The escape is counted in code points, so a character outside the BMP (two UTF-16 units)
        // still counts as one; "ab" has two and is refused.
        const QList<uint> e = textOf(argv[2]).toUcs4();
        if (e.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.front();
    }
    // SQL's X LIKE Y ESCAPE Z calls like(Y, X, Z), so argv[0] is the pattern and argv[1] the text.
    sqlite3_result_int(context, NameLikeMatches(textOf(argv[0]), textOf(argv[1]), escape) ? 1 : 0);
}

}  // namespace

// ---- Connection -------------------------------------------------------------

Connection::~Connection()
{
    close();
}

// With a handle, the message and extended code come from its last error; without one, they come
// from rc. It always throws.
void Connection::fail(const char* what, int rc) const
{
    const char* msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
    throw DbError(std::string(what) + ": " + msg, code);
}

void Connection::open(const QString& path, bool readOnly)
{
    close();
    // No SQLITE_OPEN_CREATE here, so a missing file fails instead of creating an empty database.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can return a handle even when it fails, so the message is read from it
        // before close releases it.
        const std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
        close();
        throw DbError(msg, code);
    }
    // A second instance waits for the first one's write instead of failing at once.
    sqlite3_busy_timeout(db_, 3000);
    // Extended codes let DbError tell apart cases such as a busy snapshot and a plain busy error.
    sqlite3_extended_result_codes(db_, 1);
    registerNameRules();
}

void Connection::registerNameRules()
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // Stops at the first registration that fails, and then closes the handle, so no connection
    // stays open without the name rules. Overriding like() for two and three arguments changes how
    // the LIKE operator matches.
    int rc = sqlite3_create_collation_v2(db_, "NAMEFOLD", SQLITE_UTF8, nullptr, compareNames, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db_, "like", 2, flags, nullptr, likeNames, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db_, "like", 3, flags, nullptr, likeNames, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const std::string msg = sqlite3_errmsg(db_);
        close();
        throw DbError("name rules: " + msg, rc);
    }
}

void Connection::create(const QString& path)
{
    close();
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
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
        // sqlite3_close_v2 waits to close until any statements still open on the handle are
        // finalized.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    // The savepoint depth is reset, since a closed connection holds no transaction.
    transactionDepth_ = 0;
}

bool Connection::isReadOnly() const
{
    return db_ && sqlite3_db_readonly(db_, "main") == 1;
}

bool Connection::inTransaction() const
{
    // With autocommit off, a transaction is open on this handle.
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
    // sqlite3_exec runs each ';'-separated statement in turn and stops at the first error. Its
    // error text is allocated by SQLite, so it is copied before sqlite3_free.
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
    // All rows are read into memory, and the statement is finalized when st goes out of scope, on
    // return or on throw.
    std::vector<Row> rows;
    while (st.step())
        rows.push_back(st.row());
    return rows;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params)
{
    Statement st(*this, sql);
    st.bind(params);
    // Only the first row is stepped; any further rows are never read.
    return st.step() ? st.value(0) : QVariant();
}

qint64 Connection::lastInsertRowId() const
{
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

bool Connection::hasTable(const QString& name)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"),
                  {name}).toInt() > 0;
}

// ---- Statement --------------------------------------------------------------

Statement::Statement(Connection& connection, const QString& sql) : db_(connection)
{
    if (!db_.handle())
        throw DbError("database is not open");
    const QByteArray text = sql.toUtf8();
    // Only the first statement in the text is compiled; the tail pointer is not asked for.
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
    // Reset and clear the bindings first, so the statement can run again and any parameter not
    // listed here is NULL. Parameter positions are 1-based.
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(st_, i + 1);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                // Bool binds as 0 or 1; all these integer types bind as 64-bit integers.
                rc = sqlite3_bind_int64(st_, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(st_, i + 1, v.toDouble());
                break;
            // A QByteArray is bound as TEXT, not BLOB. SQLITE_TRANSIENT makes SQLite copy the
            // bytes, because b goes out of scope at the end of this case.
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_text64(st_, i + 1, b.constData(), sqlite3_uint64(b.size()),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            default: {
                // Any other type is bound as the UTF-8 of its toString().
                const QByteArray b = v.toString().toUtf8();
                rc = sqlite3_bind_text64(st_, i + 1, b.constData(), sqlite3_uint64(b.size()),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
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
    // Reset puts the statement back so it can run again. fail never returns; "query" marks a
    // read-only statement, "exec" any other.
    sqlite3_reset(st_);
    db_.fail(sqlite3_stmt_readonly(st_) ? "query" : "exec", rc);
}

int Statement::run(const QVariantList& values)
{
    bind(values);
    // Rows are stepped through and dropped. sqlite3_changes counts the rows of the last INSERT,
    // UPDATE or DELETE completed on this connection.
    while (step()) {
    }
    return sqlite3_changes(db_.handle());
}

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(st_, column)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st_, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st_, column));
    case SQLITE_NULL: return QVariant();
    // TEXT and BLOB columns both come back as a QByteArray. sqlite3_column_text is called before
    // sqlite3_column_bytes so that the length matches.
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
    r.reserve(n);
    for (int i = 0; i < n; ++i)
        r.append(value(i));
    return r;
}

int Statement::columnCount() const
{
    return sqlite3_column_count(st_);
}

// ---- TTable -----------------------------------------------------------------

namespace {
QString quoteIdent(const QString& id)
{
    // Identifiers cannot be bound, so they are quoted, with inner quotes doubled: a"b becomes
    // "a""b".
    QString q = id;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}
}  // namespace

TTable::TTable(Connection& connection, QString tableName, QStringList columns)
    : db_(connection), name_(std::move(tableName)), columns_(std::move(columns)),
      dirty_(columns_.size(), false)
{
}

void TTable::requireActive() const
{
    if (state_ == State::Inactive)
        throw DbError(("table " + name_ + " is not open").toStdString());
}

void TTable::Open()
{
    // Already open: the position is kept.
    if (state_ != State::Inactive)
        return;
    if (!db_.hasTable(name_))
        throw DbError(("no table " + name_).toStdString());
    state_ = State::Browse;
    First();
}

void TTable::Close()
{
    state_ = State::Inactive;
    rowid_ = 0;
    buffer_.clear();
    eof_ = bof_ = true;
}

// A name that is not in columns_ throws; the rest are stored in columns_' own spelling. Example:
// "name; Date" gives ["Name", "Date"] when columns_ has Name and Date. After the change the cursor
// goes back to the first row, but only in Browse state.
void TTable::SetSort(const QString& columns)
{
    sort_.clear();
    for (QString c : columns.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) {
        c = c.trimmed();
        if (columnIndex(c) < 0)
            throw DbError(("no column " + c + " in " + name_).toStdString());
        sort_.append(columns_[columnIndex(c)]);
    }
    if (Active() && state_ == State::Browse)
        First();
}

int TTable::columnIndex(const QString& column) const
{
    // Linear and case-insensitive; the first match wins.
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TTable::selectList() const
{
    QStringList q;
    for (const QString& c : columns_)
        q.append(quoteIdent(c));
    // rowid comes first so loadFirst can split it off, and buffer indices then line up with
    // columns_.
    return QStringLiteral("rowid, ") + q.join(QStringLiteral(", "));
}

QString TTable::orderBy(bool descending) const
{
    QStringList parts;
    const QString dir = descending ? QStringLiteral(" DESC") : QString();
    for (const QString& c : sort_)
        parts.append(quoteIdent(c) + dir);
    // rowid as the last key makes the order total. Rows with equal sort values still have a strict
    // next row, which step relies on.
    parts.append(QStringLiteral("rowid") + dir);
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

// The dirty flags are cleared even when no row is found. rowid_ and buffer_ change only on a hit;
// each caller handles a miss itself.
bool TTable::loadFirst(const QString& where, const QVariantList& params, bool descending)
{
    const QString sql = QStringLiteral("SELECT ") + selectList() + QStringLiteral(" FROM ")
                      + quoteIdent(name_) + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where)
                      + orderBy(descending) + QStringLiteral(" LIMIT 1");
    const std::vector<Row> rows = db_.query(sql, params);
    std::fill(dirty_.begin(), dirty_.end(), false);
    if (rows.empty())
        return false;
    rowid_ = rows[0][0].toLongLong();
    buffer_ = rows[0].mid(1);
    return true;
}

bool TTable::First()
{
    requireActive();
    state_ = State::Browse;
    const bool found = loadFirst({}, {}, false);
    if (!found) {
        rowid_ = 0;
        buffer_.clear();
    }
    // On an empty table both Eof and Bof are true and there is no current row.
    eof_ = bof_ = !found;
    return found;
}

bool TTable::Last()
{
    requireActive();
    state_ = State::Browse;
    const bool found = loadFirst({}, {}, true);
    if (!found) {
        rowid_ = 0;
        buffer_.clear();
    }
    eof_ = bof_ = !found;
    return found;
}

bool TTable::step(bool forward)
{
    requireActive();
    state_ = State::Browse;
    // rowid 0 means no current row, so there is nothing to step from.
    if (rowid_ == 0) {
        eof_ = bof_ = true;
        return false;
    }
    // The row after the current one in (sort columns, rowid) order.
    QStringList lhs;
    QVariantList params;
    for (const QString& c : sort_) {
        lhs.append(quoteIdent(c));
        params.append(buffer_.value(columnIndex(c)));
    }
    lhs.append(QStringLiteral("rowid"));
    params.append(rowid_);
    QStringList marks;
    for (int i = 0; i < params.size(); ++i)
        marks.append(QStringLiteral("?"));
    // The row-value comparison is lexicographic, like the ORDER BY. Example: sort [Date], with the
    // current row at Date 5 and rowid 9, gives ("Date",rowid) > (?,?) with (5, 9), ORDER BY
    // "Date", rowid LIMIT 1. Going backward uses < and DESC.
    const QString where = QLatin1Char('(') + lhs.join(QLatin1Char(',')) + QStringLiteral(") ")
                        + (forward ? QLatin1Char('>') : QLatin1Char('<')) + QStringLiteral(" (")
                        + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    const qint64 keepRow = rowid_;
    const Row keepBuffer = buffer_;
    if (loadFirst(where, params, !forward)) {
        eof_ = bof_ = false;
        return true;
    }
    // Off the end: stay on the last row, as a dataset does.
    rowid_ = keepRow;
    buffer_ = keepBuffer;
    (forward ? eof_ : bof_) = true;
    return false;
}

bool TTable::Next() { return step(true); }
bool TTable::Prior() { return step(false); }

bool TTable::loadRowId(qint64 rowid)
{
    return loadFirst(QStringLiteral("rowid = ?"), {rowid}, false);
}

bool TTable::Locate(const QString& columns, const QVariantList& values)
{
    requireActive();
    state_ = State::Browse;
    // Columns are split on ';' only, unlike SetSort. Each value is compared with '=' as a bound
    // parameter.
    const QStringList cols = columns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (cols.size() != values.size())
        throw DbError("locate: columns and values differ in number");
    QStringList conds;
    for (const QString& c : cols) {
        if (columnIndex(c.trimmed()) < 0)
            throw DbError(("no column " + c + " in " + name_).toStdString());
        conds.append(quoteIdent(c.trimmed()) + QStringLiteral(" = ?"));
    }
    const qint64 keepRow = rowid_;
    const Row keepBuffer = buffer_;
    // The first match in the current sort order is loaded. On a miss the position is kept and Eof
    // and Bof are unchanged.
    if (loadFirst(conds.join(QStringLiteral(" AND ")), values, false)) {
        eof_ = bof_ = false;
        return true;
    }
    rowid_ = keepRow;
    buffer_ = keepBuffer;
    return false;
}

QVariant TTable::FieldByName(const QString& column) const
{
    const int i = columnIndex(column);
    if (i < 0)
        throw DbError(("no column " + column + " in " + name_).toStdString());
    // When there is no current row, value() on an empty buffer gives a null QVariant.
    return buffer_.value(i);
}

void TTable::SetField(const QString& column, const QVariant& value)
{
    if (state_ != State::Edit && state_ != State::Insert)
        throw DbError(("table " + name_ + " is not in edit or insert state").toStdString());
    const int i = columnIndex(column);
    if (i < 0)
        throw DbError(("no column " + column + " in " + name_).toStdString());
    // The buffer is padded so the index is valid even if it is shorter than the column list.
    while (buffer_.size() < columns_.size())
        buffer_.append(QVariant());
    buffer_[i] = value;
    // Only dirty columns reach the INSERT or UPDATE in Post. A field set to the value it already
    // had is still written.
    dirty_[size_t(i)] = true;
}

void TTable::Insert()
{
    requireActive();
    state_ = State::Insert;
    // rowid_ is kept, so Cancel can go back to the row that was current before.
    buffer_ = Row(columns_.size());
    std::fill(dirty_.begin(), dirty_.end(), false);
}

void TTable::Edit()
{
    requireActive();
    // Calling again while editing keeps the pending changes.
    if (state_ == State::Insert || state_ == State::Edit)
        return;
    if (rowid_ == 0)
        throw DbError(("no current row in " + name_).toStdString());
    // Edit what is stored now, not what was read earlier.
    if (!loadRowId(rowid_))
        throw DbError(("the current row of " + name_ + " no longer exists").toStdString());
    // loadRowId also cleared the dirty flags, so the edit starts from the stored values.
    state_ = State::Edit;
}

void TTable::Post()
{
    if (state_ == State::Insert) {
        QStringList cols, marks;
        QVariantList params;
        for (int i = 0; i < columns_.size(); ++i) {
            // Columns not set are left out, so they take their column defaults. With none set,
            // DEFAULT VALUES is used.
            if (!dirty_[size_t(i)])
                continue;
            cols.append(quoteIdent(columns_[i]));
            marks.append(QStringLiteral("?"));
            params.append(buffer_[i]);
        }
        const QString sql = cols.isEmpty()
            ? QStringLiteral("INSERT INTO ") + quoteIdent(name_) + QStringLiteral(" DEFAULT VALUES")
            : QStringLiteral("INSERT INTO ") + quoteIdent(name_) + QStringLiteral(" (")
                  + cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                  + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        db_.exec(sql, params);
        rowid_ = db_.lastInsertRowId();
    } else if (state_ == State::Edit) {
        QStringList sets;
        QVariantList params;
        for (int i = 0; i < columns_.size(); ++i) {
            if (!dirty_[size_t(i)])
                continue;
            sets.append(quoteIdent(columns_[i]) + QStringLiteral(" = ?"));
            params.append(buffer_[i]);
        }
        // With nothing dirty no UPDATE runs, but the row is still read back below.
        if (!sets.isEmpty()) {
            params.append(rowid_);
            db_.exec(QStringLiteral("UPDATE ") + quoteIdent(name_) + QStringLiteral(" SET ")
                         + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE rowid = ?"),
                     params);
        }
    } else {
        return;
    }
    // If exec throws, this line is not reached and the state stays Edit or Insert, with the buffer
    // intact.
    state_ = State::Browse;
    loadRowId(rowid_);  // read back what the engine stored (auto numbers, affinity)
    eof_ = bof_ = false;
}

void TTable::Cancel()
{
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    state_ = State::Browse;
    // This returns to the row that was current before Insert, or to the stored form of the edited
    // row. If there was none, or it is gone, there is no current row. Eof and Bof are left as they
    // were.
    if (rowid_ == 0 || !loadRowId(rowid_)) {
        rowid_ = 0;
        buffer_.clear();
        std::fill(dirty_.begin(), dirty_.end(), false);
    }
}

void TTable::Delete()
{
    requireActive();
    if (state_ == State::Insert) {
        Cancel();
        return;
    }
    if (rowid_ == 0)
        throw DbError(("no current row in " + name_).toStdString());
    // Pending changes from Edit are dropped.
    state_ = State::Browse;
    const qint64 gone = rowid_;
    // Moving first, while the row still exists, uses its sort values from the buffer to find the
    // next row. Example: with rows 1, 2, 3, deleting 3 fails Next, then deletes, then Prior from
    // 3's values finds 2, and Eof is set.
    const bool hasNext = Next();
    db_.exec(QStringLiteral("DELETE FROM ") + quoteIdent(name_) + QStringLiteral(" WHERE rowid = ?"),
             {gone});
    if (!hasNext && !Prior()) {
        // Nothing before either: the table is empty now.
        rowid_ = 0;
        buffer_.clear();
        eof_ = bof_ = true;
    } else if (!hasNext) {
        eof_ = true;
    }
}

int TTable::RecordCount() const
{
    requireActive();
    // Counts every row of the table, whatever the sort order.
    return db_.scalar(QStringLiteral("SELECT count(*) FROM ") + quoteIdent(name_)).toInt();
}

}  // namespace qlr
