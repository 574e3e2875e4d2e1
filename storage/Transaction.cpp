#include "storage/Transaction.h"

#include "storage/Connection.h"

#include <sqlite3.h>

namespace qlr {

Transaction::Transaction(Connection& connection) : db_(connection)
{
    if (db_.inTransaction()) {
        savepoint_ = QStringLiteral("qlr_tx%1").arg(++db_.transactionDepth_);
        try {
            db_.exec(QStringLiteral("SAVEPOINT ") + savepoint_);
        } catch (...) {
            --db_.transactionDepth_;
            throw;
        }
    } else {
        // Takes the write lock at once, so a second instance waits here
        // rather than failing half-way through the writes.
        db_.exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    open_ = true;
}

Transaction::~Transaction()
{
    if (open_)
        rollback();
}

void Transaction::commit()
{
    if (!open_)
        return;
    db_.exec(savepoint_.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepoint_);
    open_ = false;
    if (!savepoint_.isEmpty())
        --db_.transactionDepth_;
}

void Transaction::rollback() noexcept
{
    open_ = false;
    sqlite3* h = db_.handle();
    if (!savepoint_.isEmpty())
        --db_.transactionDepth_;
    // The engine may already have rolled back on its own (a full disk, an
    // I/O error, a refused commit): then there is nothing left to undo.
    if (!h || sqlite3_get_autocommit(h))
        return;
    if (savepoint_.isEmpty()) {
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        const QByteArray sql = ("ROLLBACK TO " + savepoint_ + "; RELEASE " + savepoint_).toUtf8();
        sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr);
    }
}

}  // namespace qlr
