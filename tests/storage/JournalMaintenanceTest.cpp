/*
 * Tests the manual backup command, compaction, and the worker thread compaction runs on. A
 * backup's name is built from the date and the shown time text; the tests check the message it
 * shows, that it refuses a name already taken, that a copy killed midway leaves only a hidden work
 * file that the next backup clears, and that the finished file is private. Compaction is checked
 * for its size report, its failures, the journal's mode and inode, and a kill at several moments.
 * MaintenanceTest opens a fresh journal, and each test reads shown messages from ScriptedMessages
 * and busy-cursor calls from RecordingWork. Killing tests fork a child and check the journal on
 * disk from the parent.
 */
#include "JournalFixture.h"

#include "app/messages/JournalMessages.h"
#include "storage/Failures.h"

#include "storage/JournalMaintenance.h"
#include "storage/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <QScopeGuard>

#include <atomic>
#include <new>
#include <thread>

#include <sqlite3.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qlr;
using qlr::test::JournalFixture;
using qlr::test::ScriptedMessages;

namespace {

// Records what the window would be told, in order.
struct RecordingWork final : BusyWork {
    // Records only begin and end, in order; progress is kept as its last values.
    QStringList events;
    // Both stay -1 if progress was never reported.
    qint64 lastDone = -1, lastTotal = -1;
    void begin() override { events.append("begin"); }
    void end() override { events.append("end"); }
    void progress(qint64 done, qint64 total) override
    {
        lastDone = done;
        lastTotal = total;
    }
};

class MaintenanceTest : public JournalFixture {
protected:
    void SetUp() override
    {
        JournalFixture::SetUp();
        ASSERT_TRUE(data->OpenDatabase());
    }
    // Days 20000101 onwards with texts of `size` bytes each.
    void fill(int days, int size)
    {
        Connection& c = data->connection();
        Transaction tx(c);
        for (int i = 0; i < days; ++i)
            c.exec("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (?, ?)",
                   {qlonglong(20000101 + i), QByteArray(size, char('a' + i % 26))});
        tx.commit();
    }
    static mode_t modeOf(const QString& path)
    {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        // Masks off the file type and keeps the permission, set-id and sticky bits.
        return st.st_mode & 07777;
    }
    int entryCount() { return data->connection().scalar("SELECT count(*) FROM Entry").toInt(); }
    // Opens its own connection to the file, so this counts what is on disk, after an integrity
    // check.
    static int rows(const QString& path)
    {
        Connection c;
        c.open(path, true);
        EXPECT_EQ(c.scalar("PRAGMA integrity_check").toString(), "ok");
        return c.scalar("SELECT count(*) FROM Entry").toInt();
    }
    ScriptedMessages messages;
    RecordingWork work;
};

}  // namespace

TEST(BackupName, DateKeyTimeWithoutColonsAndBlanksThenJournalName)
{
    struct Case {
        QDate day;
        QString time;
        QString name;
    };
    const Case cases[] = {
        {QDate(2009, 12, 31), "10:38:17 AM", "20091231103817AMQLR.db"},
        {QDate(2009, 1, 5), "22:05:09", "20090105220509QLR.db"},
        {QDate(2024, 3, 9), QString::fromUtf8("7:01:02\u202fPM"), "2024030970102PMQLR.db"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BackupFileName(c.day, c.time), c.name) << c.time.toStdString();
}

TEST_F(MaintenanceTest, BackupOfTheOpenJournalIsAWholeJournalAndSaysWhere)
{
    fill(50, 3000);
    const QDateTime now(QDate(2009, 12, 31), QTime(10, 38, 17));
    ASSERT_TRUE(BackupEntries(paths, data.get(), now, "10:38:17 AM", work));
    const QString target = paths.folder + "20091231103817AMQLR.db";
    EXPECT_EQ(rows(target), 50);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Backup Entries");
    EXPECT_EQ(messages.last().icon, MsgIcon::Information);
    // The message ends in a run of trailing spaces, which must match exactly.
    EXPECT_EQ(messages.last().text, "Backed up entries to:\r\n" + target + "           ");
    // The cursor is back before the message shows.
    EXPECT_EQ(work.events, QStringList({"begin", "end"}));
    EXPECT_EQ(work.lastDone, work.lastTotal);
    EXPECT_TRUE(data->isReady());
}

TEST_F(MaintenanceTest, SecondBackupInTheSameSecondIsRefusedAndOverwritesNothing)
{
    const QDateTime now(QDate(2009, 12, 31), QTime(10, 38, 17));
    ASSERT_TRUE(BackupEntries(paths, data.get(), now, "10:38:17 AM", work));
    const QString target = paths.folder + "20091231103817AMQLR.db";
    // The first backup was of an empty journal, so zero rows below means that copy was not
    // overwritten with these three.
    fill(3, 10);  // the journal moves on; the first copy must stay as it was
    EXPECT_FALSE(BackupEntries(paths, data.get(), now, "10:38:17 AM", work));
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.last().caption, "Backup Entries Error");
    // The error caption still comes with the Information icon.
    EXPECT_EQ(messages.last().icon, MsgIcon::Information);
    EXPECT_EQ(messages.last().text, "Could not copy: " + paths.database() + "\r\nTo: " + target + "           ");
    EXPECT_EQ(rows(target), 0);
}

TEST_F(MaintenanceTest, BackupIntoAFolderThatIsGoneLeavesNothingBehind)
{
    Connection& c = data->connection();
    const QString target = paths.folder + "no such folder/copy.db";
    // Copying into a missing folder throws DbError and leaves no file at the target.
    EXPECT_THROW(BackupDatabaseTo(c, target, work), DbError);
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(MaintenanceTest, KilledBackupLeavesNothingUnderABackupsNameAndTheNextOneClearsUp)
{
    fill(300, 8000);  // several copy steps
    const QString name = "20091231103817AMQLR.db";
    const QString target = paths.folder + name;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child opens its own connection to the journal, apart from the fixture's.
    if (child == 0) {
        // Killed as soon as part of the journal is copied.
        struct KillMidway final : BusyWork {
            void progress(qint64 done, qint64 total) override
            {
                // Dies on the first report that some but not all of the copy is done.
                if (done > 0 && done < total)
                    ::raise(SIGKILL);
            }
        } midway;
        Connection c;
        c.open(paths.database(), true);
        BackupDatabaseTo(c, target, midway);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the copy was not cut short";

    const QDir folder(paths.folder);
    auto names = [&](const QString& mask) {
        return folder.entryList({mask}, QDir::Files | QDir::Hidden | QDir::System);
    };
    EXPECT_FALSE(QFileInfo::exists(target));
    // Nothing that looks like a backup, and no engine journal of a copy.
    EXPECT_EQ(names("*QLR.db"), QStringList({"QLR.db"}));
    EXPECT_EQ(names("*-journal"), QStringList());
    const QStringList unfinished = names("*unfinished*");
    ASSERT_EQ(unfinished.size(), 1);
    // The work file is hidden: a dot, the backup's name, ".unfinished-" and six word characters.
    EXPECT_TRUE(QRegularExpression("^\\." + QRegularExpression::escape(name) + "\\.unfinished-\\w{6}$")
                    .match(unfinished.first())
                    .hasMatch())
        << unfinished.first().toStdString();
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(folder.filePath(unfinished.first())).constData(), &st), 0);
    // Even unfinished, the work file is readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The same name succeeds now, holds all 300 rows and removes the leftover work file.
    ASSERT_TRUE(
        BackupEntries(paths, data.get(), QDateTime(QDate(2009, 12, 31), QTime(10, 38, 17)), "10:38:17 AM", work));
    EXPECT_EQ(rows(target), 300);
    EXPECT_TRUE(names("*unfinished*").isEmpty());
    // Finished, the backup is as private as the journal.
    struct stat journal = {};
    ASSERT_EQ(::stat(QFile::encodeName(paths.database()).constData(), &journal), 0);
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, journal.st_mode & 0777);
}

TEST(CompactText, SizesInMegabytesAndDecreaseRoundedHalfToEven)
{
    struct Case {
        qint64 oldSize, newSize;
        const char* text;
    };
    const Case cases[] = {
        {1234567, 987654, "Compacted 1.23 MB to 0.99 MB - decreased by 20%.      "},
        {1005000, 1015000, "Compacted 1 MB to 1.02 MB - decreased by -1%.      "},
        {2000000, 2000000, "Compacted 2 MB to 2 MB - decreased by 0%.      "},
        {50331648, 41943040, "Compacted 50.33 MB to 41.94 MB - decreased by 16.7%.      "},
        {0, 12288, "Compacted 0 MB to 0.01 MB - decreased by 0%.      "},
        {8000, 4000, "Compacted 0.01 MB to 0 MB - decreased by 50%.      "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompactCompleteText(c.oldSize, c.newSize, QLocale::c()), c.text) << c.oldSize;
}

// The compaction's worker: whatever it throws comes back to the caller; an
// exception left on the thread would end the program.
TEST(RunOffThread, WhateverTheJobThrowsComesBackAndTheWaitGoesOnUntilItEnds)
{
    struct Case {
        const char* name;
        std::function<void()> job;
        std::function<void(std::exception_ptr)> check;
    };
    // Checks only the type of what is rethrown; the value is a placeholder for decltype, so
    // rethrows(0) expects an int.
    const auto rethrows = [](auto expected) {
        return [expected](std::exception_ptr thrown) {
            ASSERT_TRUE(thrown);
            EXPECT_THROW(std::rethrow_exception(thrown), decltype(expected));
        };
    };
    const Case cases[] = {
        {"finishes", [] {}, [](std::exception_ptr thrown) { EXPECT_FALSE(thrown); }},
        {"engine error", [] { throw DbError("disk I/O error", SQLITE_IOERR); }, rethrows(DbError(""))},
        {"other exception", [] { throw std::bad_alloc(); }, rethrows(std::bad_alloc())},
        {"not an exception", [] { throw 42; }, rethrows(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> release{false};
        int waited = 0;
        // The job spins until the waiting callback has run twice, so RunOffThread must keep
        // calling that callback while the job runs, and return what the job threw as an
        // exception_ptr.
        const std::exception_ptr thrown = RunOffThread(
            [&] {
                while (!release)
                    std::this_thread::yield();
                c.job();
            },
            [&] { release = ++waited >= 2; });
        EXPECT_GE(waited, 2);
        c.check(thrown);
    }
}

TEST_F(MaintenanceTest, CompactionShrinksKeepsEveryRowAndReopensTheTables)
{
    fill(400, 4000);
    // Deletes even keys, 200 of 400; 20000101 is odd, so it stays the smallest.
    data->connection().exec("DELETE FROM Entry WHERE sYYYYMMDD % 2 = 0");
    const qint64 before = QFileInfo(paths.database()).size();
    // A work file left by a killed compaction does not stand in the way.
    QFile stale(paths.database() + "x");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();

    const CompactResult r = CompactDatabaseCommand(*data, work);
    EXPECT_TRUE(r.ok()) << DescribeFailure(r.error).toStdString();
    EXPECT_EQ(r.oldSize, before);
    EXPECT_EQ(r.newSize, QFileInfo(paths.database()).size());
    // Half the rows are gone, so the file must shrink below 60 % of its old size.
    EXPECT_LT(r.newSize, before * 6 / 10);
    EXPECT_FALSE(QFile::exists(paths.database() + "x"));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Compact Complete");
    EXPECT_EQ(messages.last().text, CompactCompleteText(r.oldSize, r.newSize));
    EXPECT_EQ(work.events, QStringList({"begin", "end"}));

    EXPECT_TRUE(data->isReady());
    EXPECT_EQ(entryCount(), 200);
    EXPECT_EQ(data->connection().scalar("SELECT min(sYYYYMMDD) FROM Entry").toString(), "20000101");
    // After compaction the journal is open again with its lock file and takes writes.
    EXPECT_TRUE(QFile::exists(paths.lockFile()));
    data->AddDayToMonthLookup("20000101");  // the journal takes writes again
}

TEST_F(MaintenanceTest, CompactionThatCannotWriteItsCopySaysSoAndKeepsTheJournal)
{
    fill(20, 100);
    // A folder under the work file's name makes the copy impossible to write.
    ASSERT_TRUE(QDir().mkdir(paths.database() + "x"));  // the work file's name is taken
    const CompactResult r = CompactDatabaseCommand(*data, work);
    EXPECT_FALSE(r.ok());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Compact Database Error");
    EXPECT_EQ(messages.last().icon, MsgIcon::Error);
    EXPECT_EQ(rows(paths.database()), 20);
    EXPECT_EQ(entryCount(), 20);
}

// A journal the user made private stays private through compaction, whatever
// the process's umask would give a new file; its backups are its owner's only.
TEST_F(MaintenanceTest, BackupAndCompactionKeepTheJournalsMode)
{
    // Umask 022 would leave new files group- and other-readable; the guard puts the old mask back.
    const mode_t oldMask = ::umask(022);
    auto restoreMask = qScopeGuard([oldMask] { ::umask(oldMask); });
    fill(20, 100);
    int second = 0;
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0664)}) {
        ASSERT_EQ(::chmod(QFile::encodeName(paths.database()).constData(), mode), 0);
        // A new second each round, so each backup gets a new name instead of being refused.
        const QDateTime now(QDate(2009, 12, 31), QTime(10, 38, second));
        const QString time = now.time().toString("hh:mm:ss");
        ASSERT_TRUE(BackupEntries(paths, data.get(), now, time, work));
        // A backup keeps only the owner's read and write bits, so each of 0600, 0640 and 0664
        // gives 0600.
        EXPECT_EQ(modeOf(paths.folder + BackupFileName(now.date(), time)), mode & 0600) << std::oct << mode;
        ++second;

        const CompactResult r = CompactDatabaseCommand(*data, work);
        EXPECT_TRUE(r.ok()) << DescribeFailure(r.error).toStdString();
        // Compaction gives the journal back its exact mode.
        EXPECT_EQ(modeOf(paths.database()), mode) << std::oct << mode;
    }
    EXPECT_EQ(entryCount(), 20);
}

TEST_F(MaintenanceTest, CompactionRefusesAReadOnlyJournalAndLeavesItAsItWas)
{
    fill(20, 100);
    data->connection().exec("DELETE FROM Entry WHERE sYYYYMMDD % 2 = 0");
    // A journal with read access only, for owner, group and others alike.
    ASSERT_EQ(::chmod(QFile::encodeName(paths.database()).constData(), 0444), 0);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(paths.database()).constData(), &before), 0);

    const CompactResult r = CompactDatabaseCommand(*data, work);
    EXPECT_FALSE(r.ok());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Compact Database Error");
    EXPECT_EQ(messages.last().icon, MsgIcon::Error);
    EXPECT_EQ(messages.last().text, "Could not compact " + paths.database()
                                        + ".\r\n\r\nThe database file (QLR.db) or its folder has read access only.");
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(paths.database()).constData(), &after), 0);
    // The refusal must not swap in another file or change the mode, and must leave no work file.
    EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, not a replacement
    EXPECT_EQ(after.st_mode & 07777, mode_t(0444));
    EXPECT_FALSE(QFile::exists(paths.database() + "x"));
    EXPECT_EQ(entryCount(), 10);
}

TEST_F(MaintenanceTest, KilledCompactionAlwaysLeavesAJournalThatOpens)
{
    fill(600, 8000);
    // Keys of the form 20000101 + i are multiples of 3 for i = 1, 4, ... 598, so 200 go and 400
    // remain.
    data->connection().exec("DELETE FROM Entry WHERE sYYYYMMDD % 3 = 0");
    const int expected = entryCount();
    // The parent lets go of the journal so that each child is its only user.
    data->CloseDatabase();
    for (int delayMs : {0, 5, 15, 30, 60, 120, 400}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TLbBlowfish a, b;
            TDataModule1 d(paths, CipherKeys{a, b});
            d.connection().open(paths.database());
            BusyWork quiet;
            d.CompactJournalDatabase(paths.database(), quiet);
            _exit(0);
        }
        usleep(useconds_t(delayMs) * 1000);
        // Kills the child at a later moment each round, or after it has finished, in which case
        // the kill only ends a process already exiting.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Whenever the kill came, the journal on disk passes the integrity check and holds every
        // row.
        EXPECT_EQ(rows(paths.database()), expected) << "killed after " << delayMs << " ms";
    }
}
