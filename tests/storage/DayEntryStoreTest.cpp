/*
 * Exercises the day-entry store on a freshly opened journal and checks that each day's Entry row
 * and its month's day list in MonthLookup stay in agreement through ensure, load, save and delete.
 * The fixture opens the database before each test and exposes the store and the raw connection.
 * Two checks compare states: a text snapshot of both tables and the verdict of the companion
 * tool's check command. Faults are injected part way through an operation, either with a trigger
 * that aborts one statement or with a commit hook that refuses the commit.
 */
#include "JournalFixture.h"

#include "storage/DayEntryStore.h"
#include "tools/QlrTool.h"

#include <sqlite3.h>

#include <functional>

using namespace qlr;
using qlr::test::JournalFixture;

namespace {

class DayEntryStoreTest : public JournalFixture {
protected:
    void SetUp() override
    {
        JournalFixture::SetUp();
        // Every test needs an open journal, and ASSERT stops the test here if opening fails.
        ASSERT_TRUE(data->OpenDatabase());
    }
    DayEntryStore& days() { return data->DayEntries(); }
    Connection& db() { return data->connection(); }

    // Both tables as text, to see that a failed operation changed nothing.
    QString snapshot()
    {
        QStringList s;
        // Entry rows are sorted by key and MonthLookup rows by rowid, so two snapshots of the same
        // contents compare equal and duplicate month rows keep their order.
        for (const Row& r : db().query("SELECT sYYYYMMDD, Entry FROM Entry ORDER BY 1"))
            s.append(r[0].toString() + "=" + r[1].toString());
        for (const Row& r : db().query("SELECT YearMonth, Days FROM MonthLookup ORDER BY rowid"))
            s.append(r[0].toString() + ":" + r[1].toString());
        return s.join(' ');
    }
    // What the companion tool finds: "OK" when rows and day lists agree.
    QByteArray toolCheck()
    {
        ToolIo io;
        RunQlrTool({"check", "--db", paths.database()}, io);
        // Returns the last complete line of output: for "x\nOK\n" there are two newlines, the
        // split gives ["x", "OK", ""], and value(1) is "OK". Output without a newline gives
        // value(-1), which is an empty array.
        return io.out.split('\n').value(io.out.count('\n') - 1);
    }
};

}  // namespace

TEST_F(DayEntryStoreTest, EnsureLoadSaveDeleteKeepRowsAndListsTogether)
{
    EXPECT_FALSE(days().Load("20090105"));
    EXPECT_TRUE(days().Ensure("20090105"));
    // Ensure reports true only when it wrote a new row.
    EXPECT_FALSE(days().Ensure("20090105"));  // already there: nothing written twice
    EXPECT_TRUE(days().Ensure("20090117"));
    // A month's list holds two-digit days between semicolons, with a semicolon at each end.
    EXPECT_EQ(days().MonthDays("200901"), ";05;17;");

    const std::optional<DayEntry> fresh = days().Load("20090105");
    ASSERT_TRUE(fresh);
    // A row made by Ensure has empty stored text and an empty modification time.
    EXPECT_TRUE(fresh->stored.isEmpty());
    EXPECT_TRUE(fresh->modified.isEmpty());

    EXPECT_TRUE(days().Save("20090105", "{\\rtf1 hi}", "01/05/2009 10:00:00"));
    const std::optional<DayEntry> saved = days().Load("20090105");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->stored, "{\\rtf1 hi}");
    EXPECT_EQ(saved->modified, "01/05/2009 10:00:00");

    EXPECT_TRUE(days().Delete("20090105"));
    EXPECT_FALSE(days().Load("20090105"));
    // Deleting day 05 blanks its slot and leaves both semicolons, so ";05;17;" becomes ";;17;".
    EXPECT_EQ(days().MonthDays("200901"), ";;17;");
    // Deleting a day that has no row reports false.
    EXPECT_FALSE(days().Delete("20090105"));
    EXPECT_EQ(toolCheck(), "OK");
}

TEST_F(DayEntryStoreTest, SaveOfAVanishedRowWritesNothingAndSaysSo)
{
    // Save never creates the row: without Ensure first it reports false and the table stays empty.
    EXPECT_FALSE(days().Save("20090105", "{\\rtf1 lost?}", "01/05/2009 10:00:00"));
    EXPECT_FALSE(days().Load("20090105"));
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Entry").toInt(), 0);
}

TEST_F(DayEntryStoreTest, ADayWithItsRowOpensInAJournalThatRefusesWrites)
{
    ASSERT_TRUE(days().Ensure("20090105"));
    // With query_only set, Ensure of a day that already has its row reports false without throwing
    // and Load still works. Ensure of a new day throws DbError and leaves the month's list as it
    // was.
    db().exec("PRAGMA query_only = ON");
    EXPECT_FALSE(days().Ensure("20090105"));
    EXPECT_TRUE(days().Load("20090105"));
    EXPECT_THROW(days().Ensure("20090106"), DbError);
    EXPECT_EQ(days().MonthDays("200901"), ";05;");
}

// Every point between two writes where the journal may refuse: the row and
// the month's list are written together or not at all.
TEST_F(DayEntryStoreTest, FailureBetweenTwoWritesLeavesRowsAndListsAgreeing)
{
    // Each point pairs one injected fault with the operation expected to run into it.
    struct FailurePoint {
        const char* name;
        const char* fault;  // a trigger, or "commit" for a refused commit
        std::function<void(DayEntryStore&)> operation;
    };
    // February has no list yet, so ensuring 20090203 must insert into MonthLookup; January already
    // has one, so ensuring 20090117 must update it.
    const auto ensureNewMonth = [](DayEntryStore& s) { s.Ensure("20090203"); };
    const auto ensureListedMonth = [](DayEntryStore& s) { s.Ensure("20090117"); };
    const auto remove = [](DayEntryStore& s) { s.Delete("20090105"); };
    const FailurePoint points[] = {
        {"after the row, before a new month's list",
         "CREATE TRIGGER fault BEFORE INSERT ON MonthLookup BEGIN SELECT RAISE(ABORT, 'disk I/O'); END",
         ensureNewMonth},
        {"after the row, before the month's list grows",
         "CREATE TRIGGER fault BEFORE UPDATE ON MonthLookup BEGIN SELECT RAISE(ABORT, 'disk I/O'); END",
         ensureListedMonth},
        {"after the mark, at the commit", "commit", ensureListedMonth},
        {"during delete, before the row goes",
         "CREATE TRIGGER fault BEFORE DELETE ON Entry BEGIN SELECT RAISE(ABORT, 'disk I/O'); END", remove},
        {"during delete, after the row, before the mark goes",
         "CREATE TRIGGER fault BEFORE UPDATE ON MonthLookup BEGIN SELECT RAISE(ABORT, 'disk I/O'); END", remove},
        {"during delete, at the commit", "commit", remove},
    };
    ASSERT_TRUE(days().Ensure("20090105"));
    ASSERT_TRUE(days().Save("20090105", "{\\rtf1 kept}", "01/05/2009"));
    const QString before = snapshot();
    for (const FailurePoint& p : points) {
        SCOPED_TRACE(p.name);
        // "commit" selects the commit hook, which returns nonzero and so turns every commit into a
        // rollback.
        const bool atCommit = QByteArray(p.fault) == "commit";
        if (atCommit)
            sqlite3_commit_hook(
                db().handle(), [](void*) { return 1; }, nullptr);
        else
            db().exec(p.fault);
        EXPECT_THROW(p.operation(days()), DbError);
        // The fault is removed after each point so the next point meets only its own fault.
        if (atCommit)
            sqlite3_commit_hook(db().handle(), nullptr, nullptr);
        else
            db().exec("DROP TRIGGER fault");
        // After the throw no transaction may remain open, and both tables must match the snapshot
        // taken before any fault.
        EXPECT_FALSE(db().inTransaction());
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(toolCheck(), "OK");
    }
    // And once the journal takes writes again, the same operations go through.
    ensureListedMonth(days());
    remove(days());
    // Ensuring 17 turns ";05;" into ";05;17;", and deleting 05 then blanks it to ";;17;".
    EXPECT_EQ(days().MonthDays("200901"), ";;17;");
    EXPECT_EQ(toolCheck(), "OK");
}

TEST_F(DayEntryStoreTest, MonthAddsToItsFirstListAndRemovesFromEveryList)
{
    // A journal may hold two rows for one month; the calendar reads the first.
    db().exec("INSERT INTO MonthLookup (YearMonth, Days) VALUES (200901, ';05;'), (200901, ';05;09;')");
    db().exec("INSERT INTO Entry (sYYYYMMDD) VALUES (20090105), (20090109)");
    // Only the first list grows: ";05;" becomes ";05;17;" while the second stays ";05;09;".
    ASSERT_TRUE(days().Ensure("20090117"));
    EXPECT_EQ(days().MonthDays("200901"), ";05;17;");
    ASSERT_TRUE(days().Delete("20090105"));
    // Delete blanks 05 in both lists, giving ";;17;" and ";;09;".
    EXPECT_EQ(db().scalar("SELECT group_concat(Days, ' ') FROM MonthLookup").toString(), ";;17; ;;09;");
}
