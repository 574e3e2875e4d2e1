/*
 * Checks the Transaction guard and Statement over a Connection to the journal. Writes stay only
 * after commit, and leaving the scope any other way rolls them back. Nested guards undo only their
 * own writes, and a refused commit leaves nothing behind. The fixture opens one Connection per
 * test, and put and rows write and count Entry rows through it.
 */
#include "JournalFixture.h"

#include "storage/Transaction.h"

#include <sqlite3.h>

#include <stdexcept>

using namespace qlr;
using qlr::test::JournalFixture;

namespace {

class TransactionTest : public JournalFixture {
protected:
    void SetUp() override
    {
        JournalFixture::SetUp();
        db.open(paths.database());
    }
    // Only the key column is given; the other Entry columns are left to the table's defaults.
    void put(int key) { db.exec("INSERT INTO Entry (sYYYYMMDD) VALUES (?)", {key}); }
    int rows() { return db.scalar("SELECT count(*) FROM Entry").toInt(); }

    Connection db;
};

}  // namespace

TEST_F(TransactionTest, CommittedWritesStayAndAnyOtherExitUndoesThem)
{
    {
        Transaction tx(db);
        put(20090101);
        tx.commit();
    }
    EXPECT_EQ(rows(), 1);
    EXPECT_FALSE(db.inTransaction());

    // The exception unwinds the guard before commit, so 20090102 is undone; the scope after it
    // ends without commit as well, and rows stays at 1.
    EXPECT_THROW(
        {
            Transaction tx(db);
            put(20090102);
            throw std::runtime_error("between two writes");
        },
        std::runtime_error);
    {
        Transaction tx(db);
        put(20090103);
    }  // left without commit
    EXPECT_EQ(rows(), 1);
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(TransactionTest, InnerGuardUndoesOnlyItsOwnWrites)
{
    // The first inner guard ends uncommitted and undoes only 20090102, while the second commits
    // 20090103 into the outer guard. The outer commit then keeps 20090101 and 20090103, two rows.
    Transaction outer(db);
    put(20090101);
    {
        Transaction inner(db);
        put(20090102);
    }
    {
        Transaction inner(db);
        put(20090103);
        inner.commit();
    }
    EXPECT_TRUE(db.inTransaction());
    outer.commit();
    EXPECT_EQ(db.query("SELECT sYYYYMMDD FROM Entry ORDER BY 1").size(), 2u);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Entry WHERE sYYYYMMDD = 20090102").toInt(), 0);
}

TEST_F(TransactionTest, RefusedCommitLeavesNothingAndCanBeRetried)
{
    // A commit hook that returns nonzero makes SQLite turn the COMMIT into a rollback, so
    // tx.commit must throw DbError.
    sqlite3_commit_hook(
        db.handle(), [](void*) { return 1; }, nullptr);
    {
        Transaction tx(db);
        put(20090101);
        EXPECT_THROW(tx.commit(), DbError);
    }
    EXPECT_EQ(rows(), 0);
    // With the hook removed, the same key is written and committed again, which shows the refused
    // attempt left no row and no open transaction behind.
    sqlite3_commit_hook(db.handle(), nullptr, nullptr);
    Transaction tx(db);
    put(20090101);
    tx.commit();
    EXPECT_EQ(rows(), 1);
}

TEST_F(TransactionTest, StatementRunsAgainWithNewValuesAndReportsEngineCodes)
{
    Statement insert(db, "INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (?, ?)");
    EXPECT_EQ(insert.run({20090101, "one"}), 1);
    // A null QVariant binds NULL, which reads back as an empty string in "20090102=".
    EXPECT_EQ(insert.run({20090102, QVariant()}), 1);
    try {
        insert.run({20090101, "again"});  // the key is unique
        FAIL() << "a duplicate key was stored";
    } catch (const DbError& e) {
        // Extended result codes keep the primary code in the low byte, so masking with 0xff gives
        // SQLITE_CONSTRAINT.
        EXPECT_EQ(e.code & 0xff, SQLITE_CONSTRAINT);
    }
    Statement read(db, "SELECT sYYYYMMDD, Entry FROM Entry ORDER BY sYYYYMMDD");
    QStringList seen;
    while (read.step())
        seen.append(read.value(0).toString() + "=" + read.value(1).toString());
    EXPECT_EQ(seen, (QStringList{"20090101=one", "20090102="}));
}
