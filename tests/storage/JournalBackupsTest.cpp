// Automatic backups: their names, when one is due, which are kept, failures of
// the folder; and restoring one: the checks that refuse a file, and a kill at
// each step, which leaves one whole journal or the other.
#include "JournalFixture.h"

#include "storage/BackupRotation.h"
#include "storage/BusyWork.h"
#include "storage/JournalBackups.h"
#include "storage/JournalKeys.h"
#include "storage/StrongCipher.h"
#include "storage/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qlr;
using qlr::test::JournalFixture;

namespace {

// Used only by the pass-phrase test, where ScopedKeyDerivationLimits holds these limits for that
// test's scope.
constexpr KeyDerivationLimits kFast{1, 64 * 1024};
// Pass phrase set both on the current cipher and as the data module's default in
// BackupFolderTest::SetUp, so any backup made before ReEncryptAll opens under it.
const QString kDefault = QStringLiteral("[bxPanelFrame]");

// Parses "yyyy-MM-dd HH:mm" with seconds zero; text in any other form gives an invalid QDateTime.
QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Sequence 1, the default, gives the name with no "(n)" part, as the first test shows.
QString nameAt(const char* text, int sequence = 1)
{
    return BackupFileNameFor({at(text), sequence});
}

// ---- Names and schedule --------------------------------------------------------

TEST(BackupNames, SayWhenAndSortByTime)
{
    // The time is written as four digits without a colon, so 09:05 becomes 0905, and sequence 1
    // adds nothing.
    EXPECT_EQ(nameAt("2026-12-13 09:05"), "Quillary 2026-12-13 0905.db");
    EXPECT_EQ(nameAt("2026-12-13 09:05", 2), "Quillary 2026-12-13 0905 (2).db");
    // Zero-padded fields, largest first, make plain string order match time order: "2026-01-02"
    // sorts before "2026-01-10".
    EXPECT_LT(nameAt("2026-01-02 23:59"), nameAt("2026-01-10 00:00"));
    // The third field marks the copy a restore makes first; its words come after the sequence,
    // never before it.
    EXPECT_EQ(BackupFileNameFor({at("2026-12-13 09:05"), 2, true}), "Quillary 2026-12-13 0905 (2) before restore.db");
    // Parsing a made name must give back the same stamp, including a two-digit sequence and the
    // before-restore flag.
    for (const BackupStamp& s : {BackupStamp{at("2026-12-13 09:05"), 1}, BackupStamp{at("2030-02-28 23:59"), 12},
                                 BackupStamp{at("2026-12-13 09:05"), 1, true}})
        EXPECT_EQ(ParseBackupFileName(BackupFileNameFor(s)), s);
}

TEST(BackupNames, OnlyTheExactFormIsOurs)
{
    // Each is refused: wrong case, unpadded fields, an explicit "(1)", a padded sequence,
    // impossible dates and times such as February 30 or 24:60, extra words, the manual backup
    // name, the journal itself, a hidden work file, and the restore words in the wrong place or
    // case.
    for (const char* other :
         {"Quillary 2026-12-13 0905.db.bak", "Quillary 2026-12-13 0905 copy.db", "quillary 2026-12-13 0905.db",
          "Quillary 2026-12-13 905.db", "Quillary 2026-2-13 0905.db", "Quillary 2026-12-13 0905 (1).db",
          "Quillary 2026-12-13 0905 (02).db", "Quillary 2026-02-30 0905.db", "Quillary 2026-12-13 2460.db",
          "20091231103817AMQLR.db", ".Quillary 2026-12-13 0905.db.unfinished-Ab12Cd", "QLR.db",
          "Quillary 2026-12-13 0905 before restore (2).db", "Quillary 2026-12-13 0905 Before Restore.db"})
        EXPECT_FALSE(ParseBackupFileName(QString::fromLatin1(other))) << other;
}

// A backup is due unless the last one is dated exactly today, so a last date in the future or an
// invalid QDate also makes one due.
TEST(BackupSchedule, FirstStartOfEachDayEvenWhenTheClockJumps)
{
    const QDate today(2026, 12, 13);
    struct Case {
        std::optional<QDate> last;
        bool due;
        const char* what;
    } cases[] = {
        {std::nullopt, true, "never backed up"},
        {today, false, "already today"},
        {today.addDays(-1), true, "yesterday"},
        {today.addYears(-3), true, "clock jumped forward years"},
        {today.addDays(1), true, "clock set back a day"},
        {QDate(2099, 1, 1), true, "clock was far ahead last time"},
        {QDate(), true, "unreadable date"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DailyBackupDue(c.last, today), c.due) << c.what;
}

// ---- Thinning -----------------------------------------------------------------

TEST(BackupThinning, KeepsTheNewestOfEachDayWeekAndMonth)
{
    // The keep triple is, by these cases, days, weeks and months; a rule counts only periods that
    // hold a backup.
    struct Case {
        const char* what;
        BackupKeep keep;
        std::vector<const char*> made;  // stamps, any order
        std::vector<const char*> kept;
    } cases[] = {
        {"several a day: the last of each day",
         {7, 0, 0},
         {"2026-12-13 09:05", "2026-12-13 14:00", "2026-12-12 08:00", "2026-12-12 20:15"},
         {"2026-12-13 14:00", "2026-12-12 20:15"}},
        {"only the last n days that have one count",
         {3, 0, 0},
         {"2026-12-13 09:00", "2026-12-10 09:00", "2026-12-01 09:00", "2026-11-01 09:00"},
         {"2026-12-13 09:00", "2026-12-10 09:00", "2026-12-01 09:00"}},
        {"weeks are ISO weeks (Monday to Sunday)",
         {1, 2, 0},
         {"2026-12-13 09:00", "2026-12-07 09:00", "2026-12-06 09:00", "2026-12-05 09:00", "2026-11-30 09:00"},
         {"2026-12-13 09:00", "2026-12-06 09:00"}},
        {"months, across a year's end",
         {1, 0, 3},
         {"2027-01-02 09:00", "2026-12-31 09:00", "2026-12-01 09:00", "2026-11-15 09:00", "2026-10-31 09:00"},
         {"2027-01-02 09:00", "2026-12-31 09:00", "2026-11-15 09:00"}},
        {"the defaults over a year of daily backups",
         {},
         {},  // filled below
         {}},
        {"nothing kept by any rule still keeps the newest",
         {0, 0, 0},
         {"2026-12-13 09:00", "2026-12-12 09:00"},
         {"2026-12-13 09:00"}},
        {"a backup dated after now (a wrong clock) is left alone",
         {1, 0, 0},
         {"2031-01-01 09:00", "2026-12-13 09:00", "2026-12-12 09:00"},
         {"2031-01-01 09:00", "2026-12-13 09:00"}},
    };
    // One now for every case; the future-dated case and the year of defaults depend on it.
    const QDateTime now = at("2027-01-02 10:00");
    for (const Case& c : cases) {
        QStringList names;
        QStringList expectedKept;
        for (const char* m : c.made)
            names.append(nameAt(m));
        for (const char* k : c.kept)
            expectedKept.append(nameAt(k));
        // An empty made list marks the defaults case, whose files are generated here rather than
        // listed.
        if (c.made.empty()) {
            // A backup each day of 2026 up to 2027-01-02: the last 7 days, the Sundays
            // that end the two ISO weeks not yet kept among the last 4, and the month
            // ends of the 12 months from February 2026 on.
            for (QDate d(2026, 1, 1); d <= QDate(2027, 1, 2); d = d.addDays(1))
                names.append(BackupFileNameFor({QDateTime(d, QTime(9, 0)), 1}));
            // Nineteen names: seven days, 2026-12-20 and 2026-12-13 for weeks, and ten month ends,
            // February to November, since December and January are already among the days.
            for (const char* k :
                 {"2027-01-02", "2027-01-01", "2026-12-31", "2026-12-30", "2026-12-29", "2026-12-28", "2026-12-27",
                  "2026-12-20", "2026-12-13", "2026-11-30", "2026-10-31", "2026-09-30", "2026-08-31", "2026-07-31",
                  "2026-06-30", "2026-05-31", "2026-04-30", "2026-03-31", "2026-02-28"})
                expectedKept.append(BackupFileNameFor(
                    {QDateTime(QDate::fromString(QString::fromLatin1(k), Qt::ISODate), QTime(9, 0)), 1}));
        }
        // Files of other names are in every folder, and never ours to remove.
        names.append({"notes.db", "Quillary 2026-12-13 0905 copy.db", "QLR.db"});
        // In the weeks case, with one day and two ISO weeks, 12-13 is the newest day and also ends
        // its week, and 12-06 is the newest of the week before; 12-07, 12-05 and 11-30 are
        // removed.
        const QStringList removed = BackupsToRemove(names, now, c.keep);
        QStringList kept;
        // Only names that parse are counted as kept, so the three foreign names are left out here
        // and checked on their own below.
        for (const QString& n : names)
            if (!removed.contains(n) && ParseBackupFileName(n))
                kept.append(n);
        kept.sort();
        expectedKept.sort();
        EXPECT_EQ(kept, expectedKept) << c.what;
        // Every removed name must be one of ours, so the foreign names never appear in the result.
        for (const QString& n : removed)
            EXPECT_TRUE(ParseBackupFileName(n)) << c.what << ": " << n.toStdString();
    }
}

TEST(BackupThinning, NeverTakesTheJournalAsItWasBeforeARestore)
{
    // The copy a restore makes first holds all that was written since the
    // restored backup; a later backup the same day must not thin it away.
    const QString before = BackupFileNameFor({at("2026-12-12 08:00"), 1, true});
    // With one day kept, 09:00 is that day's newest and stays, the before-restore copy at 08:00
    // stays as well, and only 07:00 and 08:05 go.
    const QStringList names{nameAt("2026-12-12 07:00"), before, nameAt("2026-12-12 08:05"), nameAt("2026-12-12 09:00")};
    QStringList removed = BackupsToRemove(names, at("2026-12-12 10:00"), {1, 0, 0});
    removed.sort();
    EXPECT_EQ(removed, (QStringList{nameAt("2026-12-12 07:00"), nameAt("2026-12-12 08:05")}));
}

// ---- The folder -----------------------------------------------------------------

class BackupFolderTest : public JournalFixture {
protected:
    // Opens the fresh journal, puts five enciphered entries in it and points folder at a Backups
    // folder in the application folder, which does not exist yet.
    void SetUp() override
    {
        JournalFixture::SetUp();
        ASSERT_TRUE(data->OpenDatabase());
        current.SetPassPhrase(kDefault);
        data->setDefaultPassPhrase(kDefault);
        addEntries(0, 5);
        folder = paths.folder + "Backups";
    }
    // Keys are 20200101 plus the index as decimal text, so index 100 gives 20200201; all inserts
    // of one call share one committed transaction.
    void addEntries(int from, int count)
    {
        Connection& c = data->connection();
        Transaction tx(c);
        for (int i = from; i < from + count; ++i) {
            const QString key = QString::number(20200101 + i);
            const QByteArray text = "{\\rtf1 day " + QByteArray::number(i) + "}";
            // Each text is enciphered with the journal's text key and its day's identity, the form
            // a backup candidate later has to decipher.
            c.exec("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (?, ?)",
                   {key, *EncipherText(text, data->textKey(), TextIdentity::Day(key))});
        }
        tx.commit();
    }
    // Fails the test when the file is not whole by SQLite's integrity check, then counts its
    // entries.
    static int entriesIn(const QString& file)
    {
        Connection c;
        c.open(file, true);
        EXPECT_EQ(c.scalar("PRAGMA integrity_check").toString(), "ok") << file.toStdString();
        return c.scalar("SELECT count(*) FROM Entry").toInt();
    }
    QStringList folderFiles() const
    {
        // Hidden and system files are listed too, so a leftover hidden work file shows up in every
        // check.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    QString folder;
    // A plain BusyWork passed wherever no progress needs watching.
    BusyWork quiet;
};

TEST_F(BackupFolderTest, DefaultFolderIsMadeAndTwoInOneMinuteGetNumbers)
{
    // Both stamps fall in the 09:05 minute, at 17 and 47 seconds, so the second backup takes
    // sequence 2.
    const QDateTime now = at("2026-12-13 09:05").addSecs(17);
    const QString first = BackupJournalInto(data->connection(), folder, now, quiet, true);
    const QString second = BackupJournalInto(data->connection(), folder, now.addSecs(30), quiet, true);
    EXPECT_EQ(folderFiles(), QStringList({"Quillary 2026-12-13 0905 (2).db", "Quillary 2026-12-13 0905.db"}));
    EXPECT_EQ(QFileInfo(first).fileName(), "Quillary 2026-12-13 0905.db");
    EXPECT_EQ(QFileInfo(second).fileName(), "Quillary 2026-12-13 0905 (2).db");
    EXPECT_EQ(entriesIn(first), 5);
    // A finished backup must not be readable by group or others.
    EXPECT_EQ(QFileInfo(first).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    const std::vector<BackupFileInfo> listed = ListBackups(folder);
    ASSERT_EQ(listed.size(), 2u);
    // ListBackups orders newest first, and the "(2)" file is newer than the first.
    EXPECT_EQ(listed[0].path, second);  // newest first
    EXPECT_GT(listed[0].size, 0);
}

TEST_F(BackupFolderTest, ThinningRemovesOnlyOurOwnSurplus)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList foreign = {"Quillary 2026-12-01 0900 copy.db", "holiday.db", "Quillary 2026-12-01 0900.db.txt"};
    // Three empty files whose names only look like ours.
    for (const QString& n : foreign) {
        QFile f(QDir(folder).filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    for (int day = 1; day <= 10; ++day)
        BackupJournalInto(data->connection(), folder, QDateTime(QDate(2026, 12, day), QTime(9, 0)), quiet);
    // Eleven backups of ours, December 1 to 11; keeping three days leaves the 9th, 10th and 11th
    // and removes eight, while the foreign files stay.
    const BackupRun run =
        BackupJournalFile(paths.database(), folder, false, QDateTime(QDate(2026, 12, 11), QTime(9, 0)), {3, 0, 0});
    ASSERT_TRUE(run.ok()) << run.failure.toStdString();
    EXPECT_EQ(run.removed.size(), 8);
    QStringList expected = foreign;
    expected += {"Quillary 2026-12-09 0900.db", "Quillary 2026-12-10 0900.db", "Quillary 2026-12-11 0900.db"};
    expected.sort();
    EXPECT_EQ(folderFiles(), expected);
}

TEST_F(BackupFolderTest, AChosenFolderThatIsGoneIsAFailureNotMadeAnew)
{
    const QString gone = paths.folder + "unplugged/Backups";
    const BackupRun run = BackupJournalFile(paths.database(), gone, false, at("2026-12-13 09:05"), {});
    EXPECT_FALSE(run.ok());
    // A chosen folder that is missing is reported, and neither it nor its parent is created.
    EXPECT_TRUE(run.failure.contains("does not exist")) << run.failure.toStdString();
    EXPECT_FALSE(QFileInfo::exists(paths.folder + "unplugged"));
    EXPECT_EQ(entriesIn(paths.database()), 5);
}

TEST_F(BackupFolderTest, AFullDiskLeavesNoBackupAndTheJournalAsItWas)
{
    // The journal now holds 405 entries, well past the 16 KiB limit the child sets.
    addEntries(100, 400);  // several hundred kilobytes
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray journalBefore = [&] {
        QFile f(paths.database());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // A file may grow no further than 16 KiB: the disk is full for this process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16 * 1024, 16 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const BackupRun run = BackupJournalFile(paths.database(), folder, false, at("2026-12-13 09:05"), {});
        // Exit 0 only when the run failed and gave a reason; 1 means it claimed success, 2 means
        // it failed without one.
        _exit(run.ok() ? 1 : run.failure.isEmpty() ? 2 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the backup did not report the full disk";
    // The failed copy leaves no file in the folder, hidden work files included, and the journal's
    // bytes are unchanged.
    EXPECT_EQ(folderFiles(), QStringList());
    QFile f(paths.database());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), journalBefore);
}

TEST_F(BackupFolderTest, AReadOnlyFolderIsAFailureWithItsReason)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    // Root writes through permissions; a read-only mount stops it.
    bool mounted = false;
    // Root writes through permission bits, so for root a read-only tmpfs is mounted over the
    // folder; anyone else gets the folder with its write bit removed.
    if (::geteuid() == 0)
        mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_RDONLY, "size=64k") == 0;
    else
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Unmounts and gives the owner full rights again, so the temporary folder can be deleted after
    // the test.
    const auto undo = qScopeGuard([&] {
        if (mounted)
            ::umount(QFile::encodeName(folder).constData());
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    // If a file can still be written, no read-only folder exists here and the test is skipped.
    if (QFile probe(QDir(folder).filePath("probe")); probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        GTEST_SKIP() << "no read-only folder can be made here";
    }
    const BackupRun run = BackupJournalFile(paths.database(), folder, false, at("2026-12-13 09:05"), {});
    EXPECT_FALSE(run.ok());
    // Accepts either reason, a read-only mount or a denied permission, in either capitalisation of
    // its first letter.
    EXPECT_TRUE(run.failure.contains("Read-only") || run.failure.contains("ermission")) << run.failure.toStdString();
    EXPECT_EQ(folderFiles(), QStringList());
    EXPECT_EQ(entriesIn(paths.database()), 5);
}

// ---- Restore --------------------------------------------------------------------

class RestoreTest : public BackupFolderTest {
protected:
    // The backup holds whatever the journal holds when it is called, under a fixed stamp.
    QString backupOfNow() { return BackupJournalInto(data->connection(), folder, at("2026-12-01 09:00"), quiet, true); }
};

TEST_F(RestoreTest, RefusesWhatIsNotAJournal)
{
    const QString text = paths.folder + "letter.txt";
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
    f.close();
    const QString otherDb = paths.folder + "other.db";
    {
        Connection c;
        c.create(otherDb);
        c.exec("CREATE TABLE Entry (x)");
    }
    // Plain bytes, a database with an Entry table of another shape, and a path that does not exist
    // are all NotAJournal, each with a reason.
    for (const QString& file : {text, otherDb, paths.folder + "missing.db"}) {
        BackupCandidate candidate(file);
        EXPECT_EQ(candidate.verdict(), BackupCandidate::Verdict::NotAJournal) << file.toStdString();
        EXPECT_FALSE(candidate.detail().isEmpty());
        EXPECT_FALSE(candidate.opensWith(data->textKey()));
    }
    // A real backup of the five-entry journal is readable and counts five entries and no
    // documents.
    BackupCandidate good(backupOfNow());
    EXPECT_EQ(good.verdict(), BackupCandidate::Verdict::Readable);
    EXPECT_EQ(good.entries(), 5);
    EXPECT_EQ(good.documents(), 0);
}

TEST_F(RestoreTest, RefusesADamagedJournal)
{
    // 205 entries make the file larger than 32 KiB, so the middle third lies past the header.
    addEntries(100, 200);
    const QString copy = backupOfNow();
    // Garbage over pages in the middle of the file: the tables' pages, not the header.
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    ASSERT_GT(size, 32 * 1024);
    // The middle third is overwritten with one repeated byte; the header still reads, so the
    // verdict is Damaged, not NotAJournal.
    f.seek(size / 3);
    f.write(QByteArray(size / 3, '\x5a'));
    f.close();
    BackupCandidate candidate(copy);
    EXPECT_EQ(candidate.verdict(), BackupCandidate::Verdict::Damaged);
    EXPECT_FALSE(candidate.detail().isEmpty());
}

TEST_F(RestoreTest, TextsMustDecipherUnderTheBackupsOwnPassPhrase)
{
    const ScopedKeyDerivationLimits fastKeys{kFast};
    const QString standard = backupOfNow();
    // After this the current text key is no longer the one standard was made under.
    data->ReEncryptAll(kDefault, "secret", kDefault);
    const QString strong = BackupJournalInto(data->connection(), folder, at("2026-12-02 09:00"), quiet);

    // The backup made before re-encryption is not in the strong form and opens only with kDefault.
    BackupCandidate underDefault(standard);
    EXPECT_FALSE(underDefault.strongForm());
    EXPECT_FALSE(underDefault.opensWith(data->textKey()));  // the password in force now is another
    EXPECT_FALSE(underDefault.opensWithPassPhrase("secret"));
    EXPECT_TRUE(underDefault.opensWithPassPhrase(kDefault));

    // The later backup is in the strong form and opens with the current key or "secret", and with
    // nothing else tried.
    BackupCandidate underSecret(strong);
    EXPECT_TRUE(underSecret.strongForm());
    EXPECT_TRUE(underSecret.opensWith(data->textKey()));
    EXPECT_FALSE(underSecret.opensWithPassPhrase("wrong"));
    EXPECT_FALSE(underSecret.opensWithPassPhrase(kDefault));
    EXPECT_TRUE(underSecret.opensWithPassPhrase("secret"));
}

TEST_F(RestoreTest, PutsTheBackupInPlaceAndKeepsTheJournalAsItWas)
{
    const QString old = backupOfNow();
    // Seven more entries, 20200151 to 20200157, make the live journal twelve.
    addEntries(50, 7);
    // Closes the journal through the callback, puts the five-entry backup in its place and returns
    // the path of the before-restore copy, which holds all twelve.
    const QString before = RestoreJournal(
        data->connection(), paths.database(), [&] { data->CloseDatabase(); }, old, folder, true, at("2026-12-13 09:05"),
        quiet);
    EXPECT_EQ(entriesIn(paths.database()), 5);
    EXPECT_EQ(entriesIn(before), 12);
    EXPECT_TRUE(data->OpenDatabase());
    // No work file is left in the application folder after a restore that finishes.
    EXPECT_EQ(QDir(paths.folder).entryList({".*unfinished*"}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(RestoreTest, AKillAtEachStepLeavesOneWholeJournalOrTheOther)
{
    // The chosen backup is taken at 305 entries, keys 20200101 to 20200105 and 20200201 to
    // 20200500.
    addEntries(100, 300);  // the old journal: 305 entries
    const QString chosen = paths.folder + "chosen.db";
    {
        const QString b = backupOfNow();
        ASSERT_TRUE(QFile::rename(b, chosen));
    }
    {
        Connection& c = data->connection();
        // Indexes 200 to 399 have keys above 20200300, so 200 rows go and 105 remain as the old
        // journal.
        c.exec("DELETE FROM Entry WHERE sYYYYMMDD > 20200300");
    }
    const int oldCount = entriesIn(paths.database());
    ASSERT_EQ(oldCount, 105);
    data->CloseDatabase();
    const QByteArray oldBytes = [&] {
        QFile f(paths.database());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    // -1: killed half-way through the copy; then after each step.
    for (int killAt : {-1, int(RestoreStep::BackedUp), int(RestoreStep::Prepared), int(RestoreStep::Closed),
                       int(RestoreStep::Replaced)}) {
        // Each kill point starts from the same old journal bytes, whatever the run before left.
        QFile::remove(paths.database());
        {
            QFile f(paths.database());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(oldBytes);
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            struct KillMidCopy final : BusyWork {
                bool armed = false;
                // Once armed, the first progress report of the copy into place kills the child
                // half-way.
                void progress(qint64 done, qint64 total) override
                {
                    Q_UNUSED(done)
                    Q_UNUSED(total)
                    if (armed)
                        ::raise(SIGKILL);
                }
            } work;
            // The child builds its own data module with fresh ciphers and opens the journal
            // itself; exit 3 if it cannot.
            TLbBlowfish a, b;
            TDataModule1 d(paths, CipherKeys{a, b});
            if (!d.OpenDatabase())
                _exit(3);
            // Each kill point gets its own minute of stamp, so the before-restore copies of
            // different runs never share a name.
            RestoreJournal(
                d.connection(), paths.database(), [&] { d.CloseDatabase(); }, chosen, folder, true,
                at("2026-12-13 09:05").addSecs(60 * (killAt + 2)), work,
                [&](RestoreStep s) {
                    // Reaching BackedUp arms the mid-copy kill only for the -1 case; every other
                    // case dies at the step equal to its number.
                    if (s == RestoreStep::BackedUp)
                        work.armed = killAt == -1;
                    if (int(s) == killAt)
                        ::raise(SIGKILL);
                });
            // Reached only if no kill fired, which fails the SIGKILL check below.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "step " << killAt;
        const int now = entriesIn(paths.database());
        // Compares RestoreStep values as ints: from Replaced on the restored 305 entries are in
        // place, before it the old 105, and nothing in between.
        const int expected = killAt >= int(RestoreStep::Replaced) ? 305 : oldCount;
        EXPECT_EQ(now, expected) << "killed at step " << killAt;
        // The program's next start opens it, and the leftover copy goes with the next restore.
        TLbBlowfish a, b;
        TDataModule1 d(paths, CipherKeys{a, b});
        JournalQuestions yes;
        // The killed child never closed the journal, so the next open is told to go ahead despite
        // what it left behind.
        yes.openDespiteLeftoverLock = [] { return true; };
        EXPECT_TRUE(d.OpenDatabase(yes)) << "killed at step " << killAt;
    }
}

}  // namespace
