#pragma once
#include <QString>

namespace qlr {

class Connection;

// All or nothing for the writes made while it lives: begun on construction,
// committed by commit(), rolled back when it goes out of scope uncommitted
// (an exception, an early return). Inside another transaction it becomes a
// savepoint, so a service can be called from a larger unit of work.
//
//     Transaction tx(connection);
//     ...writes...
//     tx.commit();
class Transaction {
public:
    explicit Transaction(Connection& connection);  // throws DbError
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Makes the writes permanent; throws DbError, and the writes are then
    // rolled back when the guard goes.
    void commit();

private:
    void rollback() noexcept;

    Connection& db_;
    QString savepoint_;  // empty for the outermost transaction
    bool open_ = false;
};

}  // namespace qlr
