/*
 * Tests opening a journal with TDataModule1 through OpenJournal and the messages it asks for:
 * missing or foreign files, the lock file in all its states, read-only files, pass phrase hooks
 * and files from the Windows edition. Further tests cover the month lookup, the document list, and
 * ReEncryptAll with its listing of texts the old key cannot open. The fixture supplies the paths,
 * the module `data` and the key `current`. Rows are often written through a separate Connection,
 * as another run of the program would have left them.
 */
#include "JournalFixture.h"

#include "app/messages/JournalMessages.h"

#include "storage/DateKeys.h"
#include "storage/EntryCipher.h"
#include "storage/JournalKeys.h"
#include "storage/JournalLock.h"
#include "storage/WindowsEdition.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <tuple>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qlr;
using qlr::test::JournalFixture;
using qlr::test::ScriptedMessages;

namespace {

// `messages` captures every question and answer during a test; `answer()` sets the reply to give.
class DataModuleTest : public JournalFixture {
protected:
    // Writes a row straight into the file, as another run of the program would have.
    void putEntry(const QString& key, const QByteArray& stored)
    {
        Connection c;
        c.open(paths.database());
        // The day key is stored as an integer.
        c.exec("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (?, ?)", {key.toLongLong(), stored});
    }
    QByteArray storedEntry(const QString& key)
    {
        Connection c;
        c.open(paths.database());
        return c.scalar("SELECT Entry FROM Entry WHERE sYYYYMMDD = ?", {key}).toByteArray();
    }
    // Enciphers in the standard form under a key made from the given pass phrase.
    QByteArray encipherUnder(const QString& passPhrase, const QByteArray& text)
    {
        TLbBlowfish k;
        k.SetPassPhrase(passPhrase);
        return *EncipherText(text, k);
    }
    // A day's text as the program reads it, under the keys in force.
    QByteArray entryText(const QString& key)
    {
        // Deciphers a stored entry with the module's text key and the day's TextIdentity.
        return DecipherText(storedEntry(key), data->textKey(), TextIdentity::Day(key));
    }
    ScriptedMessages messages;
    const ScopedKeyDerivationLimits fastKeys{{1, 64 * 1024}};
};

}  // namespace

// A missing database gives a single error and no open.
TEST_F(DataModuleTest, MissingDatabaseSaysSoAndRefuses)
{
    QFile::remove(paths.database());
    EXPECT_FALSE(OpenJournal(*data));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Could Not Launch Quillary");
    // The text is the path followed by " database not found." and trailing blanks.
    EXPECT_EQ(messages.last().text, paths.database() + " database not found.     ");
    EXPECT_EQ(messages.last().icon, MsgIcon::Error);
}

// A lock file with no holder is asked about with Yes/No, No being the default.
TEST_F(DataModuleTest, LeftoverLockFileAsksAndNoStops)
{
    QFile lock(paths.lockFile());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    messages.answer(MsgAnswer::No);
    EXPECT_FALSE(OpenJournal(*data));
    ASSERT_EQ(messages.count(), 1);
    const MessageRequest& r = messages.last();
    EXPECT_EQ(r.caption, "Journal Database In Use");
    EXPECT_EQ(r.text, paths.database() + " is locked by another process.       \r\n"
                      "Quillary for this database could already by running.        \r\n\r\n"
                      "Do you still want to continue?");
    EXPECT_EQ(r.buttons, MsgButtons::YesNo);
    EXPECT_EQ(r.defaultButton, MsgAnswer::No);
    // Answering No leaves the lock file in place.
    EXPECT_TRUE(QFile::exists(paths.lockFile()));
}

TEST_F(DataModuleTest, LeftoverLockFileYesOpensAndIsRemovedAtClose)
{
    QFile lock(paths.lockFile());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    messages.answer(MsgAnswer::Yes);
    ASSERT_TRUE(OpenJournal(*data));
    // Once the user agrees to go on, closing removes the lock file even though it was found there.
    data->CloseDatabase();
    EXPECT_FALSE(QFile::exists(paths.lockFile()));
}

TEST_F(DataModuleTest, OpenKeepsALockFileWhileOpen)
{
    ASSERT_TRUE(OpenJournal(*data));
    EXPECT_EQ(messages.count(), 0);
    EXPECT_TRUE(QFile::exists(paths.lockFile()));
    EXPECT_TRUE(data->isReady());
    data->CloseDatabase();
    EXPECT_FALSE(QFile::exists(paths.lockFile()));
}

// Two modules in one process: `data` holds the lock, and `second` finds it held by a live process,
// its own pid.
TEST_F(DataModuleTest, ASecondStartOnAnOpenJournalBringsTheFirstForward)
{
    ASSERT_TRUE(OpenJournal(*data));
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
    TLbBlowfish k1, k2;
    TDataModule1 second(paths, CipherKeys{k1, k2});
    int forward = 0;
    // The third hook is asked to bring the running program forward; returning true ends the start
    // without any message.
    second.setHooks({{}, {}, [&forward] {
                         ++forward;
                         return true;
                     }});
    EXPECT_FALSE(OpenJournal(second));
    EXPECT_EQ(forward, 1);
    EXPECT_EQ(messages.count(), 0);  // not the leftover question: the journal is in use
    EXPECT_FALSE(second.isOpen());

    // Where the first program cannot be reached, the user is told who holds the journal.
    second.setHooks({{}, {}, [] { return false; }});
    // When bringing it forward fails, the user is told the journal is in use and given the
    // holder's pid.
    EXPECT_FALSE(OpenJournal(second));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Journal Database In Use");
    EXPECT_TRUE(messages.last().text.contains("(process " + pid + ")")) << messages.last().text.toStdString();

    // Only the holder removes the lock file; then the next start opens without a question.
    second.CloseDatabase();
    // The second module's close leaves the lock, which still holds the first one's pid.
    QFile lock(paths.lockFile());
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    EXPECT_EQ(lock.readAll().trimmed(), pid);
    data->CloseDatabase();
    EXPECT_FALSE(QFile::exists(paths.lockFile()));
    EXPECT_TRUE(OpenJournal(second));
    // The count stays at 1: the open after the holder closes asks nothing.
    EXPECT_EQ(messages.count(), 1);
}

TEST_F(DataModuleTest, ALockLeftByAKilledProgramIsTheLeftoverQuestion)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child takes the lock and is killed so that it cannot clean up; SIGTERM is sent only when
    // acquire fails, which makes the parent's check fail.
    if (child == 0) {
        JournalLock lock(paths.lockFile());
        ::kill(::getpid(), lock.acquire() ? SIGKILL : SIGTERM);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_TRUE(QFile::exists(paths.lockFile()));
    messages.answer(MsgAnswer::Yes);
    // A lock whose process is gone is asked about like any leftover; after Yes the lock file holds
    // this process's pid.
    ASSERT_TRUE(OpenJournal(*data));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Journal Database In Use");
    QFile lock(paths.lockFile());
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    EXPECT_EQ(lock.readAll().trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
}

TEST_F(DataModuleTest, NotAJournalIsReportedAndLeftUntouched)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"text file", QByteArray("this is not a database\n").repeated(200)},
        {"empty file", QByteArray()},
    };
    // Each case replaces the database, then checks the message, that the bytes are untouched and
    // that no lock file is left behind.
    for (const Case& c : cases) {
        QFile::remove(paths.database());
        QFile f(paths.database());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        // While this recorder lives, the messages are read from it rather than from the fixture's.
        ScriptedMessages local;
        EXPECT_FALSE(OpenJournal(*data)) << c.name;
        ASSERT_EQ(local.count(), 1) << c.name;
        EXPECT_EQ(local.last().caption, "Could Not Launch Quillary");
        EXPECT_TRUE(local.last().text.startsWith(paths.database() + " could not be opened as a journal database."))
            << c.name;
        EXPECT_FALSE(local.last().text.contains("not a database")) << c.name;  // the engine's words
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.bytes) << c.name;
        f.close();
        EXPECT_FALSE(QFile::exists(paths.lockFile())) << c.name;
    }
}

// A journal with a table dropped is refused, and the message names that table.
TEST_F(DataModuleTest, JournalMissingATableNamesIt)
{
    {
        Connection c;
        c.open(paths.database());
        c.exec("DROP TABLE MonthLookup");
    }
    EXPECT_FALSE(OpenJournal(*data));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.last().text.contains("MonthLookup"));
}

TEST_F(DataModuleTest, ReadOnlyFileWarnsWithTheFileNameOnly)
{
    // Open still works on a read-only file; CheckReadOnly is what warns.
    ASSERT_TRUE(QFile::setPermissions(paths.database(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    ASSERT_TRUE(OpenJournal(*data));
    EXPECT_TRUE(CheckReadOnly(*data));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Database Write Error");
    EXPECT_EQ(messages.last().icon, MsgIcon::Warning);
    // Only the file name is given, not the full path.
    EXPECT_EQ(messages.last().text,
              "The database file (QLR.db) has read access only!   \r\n\r\n"
              "You will not be able to make any changes or create new entries.");
}

TEST_F(DataModuleTest, LockFileThatCannotBeMadeWarnsAsReadOnly)
{
    // Something that is no file stands where QLR.ldb goes, as in a folder
    // that refuses new files (permissions do not stop the tests' user).
    ASSERT_TRUE(QDir().mkdir(paths.lockFile()));
    messages.answer(MsgAnswer::Yes);  // "Journal Database In Use"
    ASSERT_TRUE(OpenJournal(*data));
    EXPECT_TRUE(CheckReadOnly(*data));
    // Two messages: the in-use question, then the read-only warning.
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.last().caption, "Database Write Error");
    data->CloseDatabase();
    EXPECT_TRUE(QFileInfo(paths.lockFile()).isDir());  // not ours to remove
}

TEST_F(DataModuleTest, APipeNamedLikeTheLockFileIsRefusedWithoutWaiting)
{
    // Opening a pipe for reading waits for a writer, which never comes.
    ASSERT_EQ(::mkfifo(QFile::encodeName(paths.lockFile()).constData(), 0600), 0);
    // The lock is tried in a child, so that a lock which blocks cannot hang this process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(60);  // a lock that waits ends here instead of holding up the suite
        JournalLock lock(paths.lockFile());
        // The pipe must be reported as a leftover both before and after the failed acquire.
        const bool refused = lock.probe() == JournalLock::State::Leftover && !lock.acquire()
                             && lock.probe() == JournalLock::State::Leftover;
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the lock waited on the pipe";
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the pipe was taken for a lock file";

    // Start-up asks the lock question; going on leaves the journal unlocked, as read-only.
    messages.answer(MsgAnswer::Yes);
    ASSERT_TRUE(OpenJournal(*data));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Journal Database In Use");
    EXPECT_TRUE(messages.last().text.startsWith(paths.database() + " is locked by another process."));
    // Going on without a lock leaves the journal read-only.
    EXPECT_TRUE(CheckReadOnly(*data));
    data->CloseDatabase();
    struct stat st = {};
    ASSERT_EQ(::lstat(QFile::encodeName(paths.lockFile()).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));  // not ours to remove
}

TEST_F(DataModuleTest, WritableJournalGivesNoWarning)
{
    ASSERT_TRUE(OpenJournal(*data));
    EXPECT_FALSE(CheckReadOnly(*data));
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(DataModuleTest, EmptyEntryTableNeverAsksForAPassword)
{
    int asked = 0;
    // The first hook asks for the pass phrase; with no entries there is nothing to test it
    // against, so it is never called.
    data->setHooks({[&] {
                        ++asked;
                        return false;
                    },
                    {},
                    {}});
    ASSERT_TRUE(OpenJournal(*data));
    EXPECT_EQ(asked, 0);
}

TEST_F(DataModuleTest, ForeignKeyAsksAndCancelStops)
{
    // An entry enciphered under a pass phrase other than the default one forces the question.
    putEntry("20090105", encipherUnder("secret", "{\\rtf1 hello}"));
    int asked = 0;
    bool released = false;
    data->setHooks({[&] {
                        ++asked;
                        return false;
                    },
                    [&] { released = true; },
                    {}});
    // The hook's false is a cancel: the open fails, the second hook is never called and no lock
    // remains.
    EXPECT_FALSE(OpenJournal(*data));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(released);
    EXPECT_FALSE(QFile::exists(paths.lockFile()));
}

TEST_F(DataModuleTest, AcceptedPasswordOpensAndReleasesActions)
{
    putEntry("20090105", encipherUnder("secret", "{\\rtf1 hello}"));
    bool released = false;
    // The hook checks the pass phrase itself; the open succeeds only if VerifyPassPhrase accepts
    // it, and then the release hook runs.
    data->setHooks({[&] { return data->VerifyPassPhrase("secret"); }, [&] { released = true; }, {}});
    ASSERT_TRUE(OpenJournal(*data));
    EXPECT_TRUE(released);
    EXPECT_EQ(entryText("20090105"), "{\\rtf1 hello}");
}

TEST_F(DataModuleTest, VerifyPassPhraseSkipsEmptyAndPlainRows)
{
    ASSERT_TRUE(OpenJournal(*data));
    // With no rows nothing can confirm a pass phrase, so the answer is false.
    EXPECT_FALSE(data->VerifyPassPhrase("[bxPanelFrame]"));  // no rows
    putEntry("20090101", "");
    putEntry("20090102", "{\\rtf1 plain}");
    EXPECT_TRUE(data->VerifyPassPhrase("anything"));  // nothing that can say no
    // Once an enciphered row exists, only its own pass phrase is accepted.
    putEntry("20090103", encipherUnder("secret", "{\\rtf1 x}"));
    EXPECT_FALSE(data->VerifyPassPhrase("wrong"));
    EXPECT_TRUE(data->VerifyPassPhrase("secret"));
}

TEST_F(DataModuleTest, MonthDayListGrowsOnceAndNeedsNoRow)
{
    ASSERT_TRUE(OpenJournal(*data));
    data->AddDayToMonthLookup("20090105");
    data->AddDayToMonthLookup("20090117");
    data->AddDayToMonthLookup("20090105");
    data->AddDayToMonthLookup("20090203");
    // Days are stored as two digits between semicolons; adding the same day twice leaves one.
    EXPECT_EQ(data->MonthDays("200901"), ";05;17;");
    EXPECT_EQ(data->MonthDays("200902"), ";03;");
    // One MonthLookup row per month, and no Entry row is made for the days.
    EXPECT_EQ(data->connection().scalar("SELECT count(*) FROM MonthLookup").toInt(), 2);
    EXPECT_EQ(data->connection().scalar("SELECT count(*) FROM Entry").toInt(), 0);
}

TEST_F(DataModuleTest, DocumentListAndCounts)
{
    // -1 marks a module that is not open yet.
    EXPECT_EQ(data->CountSavedItems(), -1);  // not open yet
    ASSERT_TRUE(OpenJournal(*data));
    Connection& c = data->connection();
    c.exec("INSERT INTO OtherDocs (Name, Category) VALUES (?, ?)", {"Zebra", "Animals"});
    c.exec("INSERT INTO OtherDocs (Name, Category) VALUES (?, ?)", {"Ant", "Animals"});
    c.exec("INSERT INTO OtherDocs (Name, Category) VALUES (?, ?)", {"Apple", "Fruit"});
    putEntry("20090105", "");
    // Sorted by category, then by name, each shown as the name, two blanks and "(Category: ...)".
    EXPECT_EQ(data->FillDocumentList(),
              (QStringList{"Ant  (Category: Animals)", "Zebra  (Category: Animals)", "Apple  (Category: Fruit)"}));
    // 4 is the three documents and the one entry.
    EXPECT_EQ(data->CountSavedItems(), 4);
}

TEST_F(DataModuleTest, ReEncryptAllMovesEveryTextToTheNewKey)
{
    ASSERT_TRUE(OpenJournal(*data));
    // Over 90000 bytes, stored plain under the default pass phrase.
    const QByteArray big = "{\\rtf1 " + QByteArray(90000, 'a') + "}";
    putEntry("20090101", encipherUnder("[bxPanelFrame]", "{\\rtf1 one}"));
    putEntry("20090102", "");
    putEntry("20090103", big);
    data->connection().exec("INSERT INTO OtherDocs (Name, Category, Entry) VALUES (?, ?, ?)",
                            {"Doc", "Cat", encipherUnder("[bxPanelFrame]", "{\\rtf1 doc}")});
    // The third argument is the default pass phrase; an empty old or new pass phrase stands for
    // it.
    data->ReEncryptAll("", "first", "[bxPanelFrame]");
    data->ReEncryptAll("first", "second", "[bxPanelFrame]");
    TLbBlowfish second;
    second.SetPassPhrase("second");
    EXPECT_EQ(entryText("20090101"), "{\\rtf1 one}");
    EXPECT_EQ(entryText("20090102"), "");  // the empty text, enciphered too
    // Under a pass phrase every text, even an empty or long one, is stored in the strong form.
    EXPECT_TRUE(IsStrongCipherText(storedEntry("20090102")));
    EXPECT_EQ(entryText("20090103"), big);  // under a password no text stays plain
    EXPECT_TRUE(IsStrongCipherText(storedEntry("20090103")));
    const QByteArray doc = data->connection().scalar("SELECT Entry FROM OtherDocs").toByteArray();
    EXPECT_EQ(DecipherText(doc, data->textKey(), TextIdentity::Document("Doc", "Cat")), "{\\rtf1 doc}");
    // The fixture's `current` key now equals one made from the new pass phrase.
    EXPECT_EQ(current.key(), second.key());

    // Back to no password: the standard form, where long texts are plain again.
    data->ReEncryptAll("second", "", "[bxPanelFrame]");
    // Back in the standard form the output is the same as enciphering anew under the default pass
    // phrase, and the long text is stored plain.
    EXPECT_FALSE(data->strongForm());
    EXPECT_EQ(storedEntry("20090101"), encipherUnder("[bxPanelFrame]", "{\\rtf1 one}"));
    EXPECT_EQ(storedEntry("20090103"), big);
}

TEST_F(DataModuleTest, FailedReEncryptionLeavesEveryRowAndTheKeyAsTheyWere)
{
    ASSERT_TRUE(OpenJournal(*data));
    const QByteArray good = encipherUnder("[bxPanelFrame]", "{\\rtf1 one}");
    putEntry("20090101", good);
    data->connection().exec("INSERT INTO OtherDocs (Name, Category, Entry) VALUES (?, ?, ?)",
                            {"Doc", "Cat", encipherUnder("[bxPanelFrame]", "{\\rtf1 doc}")});
    // The entries are done before the documents refuse.
    data->connection().exec(
        "CREATE TRIGGER NoWrites BEFORE UPDATE ON OtherDocs BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    current.SetPassPhrase("[bxPanelFrame]");
    const auto keyBefore = current.key();
    // The error propagates as DbError; the rewritten entry is back to its old bytes, so the whole
    // change was undone, and the key is kept.
    EXPECT_THROW(data->ReEncryptAll("", "new", "[bxPanelFrame]"), DbError);
    EXPECT_EQ(storedEntry("20090101"), good);
    EXPECT_EQ(current.key(), keyBefore);
}

TEST_F(DataModuleTest, TextsTheOldKeyDoesNotOpenAreListedAndKeepTheirBytes)
{
    ASSERT_TRUE(OpenJournal(*data));
    const QByteArray foreign = encipherUnder("other", "{\\rtf1 elsewhere}");
    const QByteArray longPlain = "{\\rtf1 " + QByteArray(90000, 'a') + "}";
    putEntry("20090101", encipherUnder("[bxPanelFrame]", "{\\rtf1 one}"));
    putEntry("20090102", "");
    putEntry("20090103", longPlain);
    putEntry("20090104", foreign);
    putEntry("20090105", "not base64 at all!");
    putEntry("20090106", "QUJD");  // Base64, but no whole block
    Connection& c = data->connection();
    for (const auto& [name, category, stored] :
         std::vector<std::tuple<QString, QString, QByteArray>>{{"Zed", "home", foreign},
                                                               {"Good", "Home", encipherUnder("[bxPanelFrame]", "{}")},
                                                               {"Plans", "Work", "damaged"},
                                                               {"Alpha", "Home", foreign}})
        c.exec("INSERT INTO OtherDocs (Name, Category, Entry) VALUES (?, ?, ?)", {name, category, stored});

    using K = UndecipherableText::Kind;
    // Expected order: entries by key, then documents by category regardless of case, then by name.
    // Empty and plain entries are not listed.
    const std::vector<UndecipherableText> bad = {
        {K::Entry, "20090104", {}},           {K::Entry, "20090105", {}},         {K::Entry, "20090106", {}},
        {K::Document, {}, {"Alpha", "Home"}}, {K::Document, {}, {"Zed", "home"}}, {K::Document, {}, {"Plans", "Work"}}};
    EXPECT_EQ(data->UndecipherableTexts(""), bad);  // blank: the default pass phrase
    EXPECT_EQ(data->UndecipherableTexts("[bxPanelFrame]"), bad);

    // Returns 6, the size of the list above; those rows keep their bytes while the others move to
    // the new key.
    EXPECT_EQ(data->ReEncryptAll("", "first", "[bxPanelFrame]"), 6);
    EXPECT_EQ(storedEntry("20090104"), foreign);
    EXPECT_EQ(storedEntry("20090105"), "not base64 at all!");
    EXPECT_EQ(storedEntry("20090106"), "QUJD");
    EXPECT_EQ(entryText("20090103"), longPlain);
    EXPECT_EQ(c.scalar("SELECT Entry FROM OtherDocs WHERE Name = 'Plans'").toByteArray(), "damaged");
    EXPECT_EQ(c.scalar("SELECT Entry FROM OtherDocs WHERE Name = 'Zed'").toByteArray(), foreign);
    // Under the new key the same rows, and only they, stay out of reach.
    EXPECT_EQ(data->UndecipherableTexts("first"), bad);
    EXPECT_EQ(entryText("20090101"), "{\\rtf1 one}");
}

TEST(CreateJournalFile, IsReadableByItsOwnerOnly)
{
    // With umask 022 a new file would usually be 0644; the journal must still come out 0600.
    const mode_t oldMask = ::umask(022);
    QTemporaryDir dir;
    const QString path = dir.filePath("QLR.db");
    TDataModule1::CreateJournalFile(path);
    ::umask(oldMask);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(CreateJournalFile, NeverOverwrites)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("QLR.db");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("mine");
    f.close();
    // An existing file makes it throw DbError, and the file's bytes stay as they were.
    EXPECT_THROW(TDataModule1::CreateJournalFile(path), DbError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "mine");
}

namespace {

// The start of a Windows edition journal: a Jet 4 (or ACE) file header.
QByteArray jetFile(const char* kind)
{
    // Four leading bytes, a 16-byte signature field and padding to 4096 bytes in all.
    return QByteArray::fromHex("00010000") + QByteArray(kind, 16) + QByteArray(4076, '\x01');
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // An unreadable file gives a marker that cannot equal any content written by the tests.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Removed first, so nothing of an earlier case is left at the end of the file.
    QFile::remove(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST(WindowsEdition, JetAndAceFilesAreKnownByTheirSignature)
{
    QTemporaryDir dir;
    const struct {
        QByteArray bytes;
        bool jet;
    } cases[] = {
        {jetFile("Standard Jet DB"), true},
        {jetFile("Standard ACE DB"), true},
        {jetFile("Standard Jet DB").left(20), true},
        {jetFile("Standard Jet DB").left(19), false},
        {jetFile("Standard Jet DX"), false},
        {QByteArray("SQLite format 3").append('\0').append(QByteArray(4080, 'x')), false},
        {QByteArray(), false},
    };
    // The first 20 bytes are the four leading bytes plus the whole signature field; cutting one
    // more byte, or changing one letter, makes the file unknown.
    for (const auto& c : cases) {
        writeFile(dir.filePath("QLR.db"), c.bytes);
        EXPECT_EQ(IsJetDatabaseFile(dir.filePath("QLR.db")), c.jet) << c.bytes.left(20).toHex().toStdString();
    }
    EXPECT_FALSE(IsJetDatabaseFile(dir.filePath("missing.db")));
}

// A Windows edition journal copied over this program's is named for what it
// is, and the user may keep it for the import and start a new journal.
TEST_F(DataModuleTest, AWindowsEditionJournalIsNamedAndCanBeSetAsideForTheImport)
{
    const QByteArray windows = jetFile("Standard Jet DB");
    writeFile(paths.database(), windows);
    {
        ScriptedMessages local;
        local.answer(MsgAnswer::No);
        // Answering No refuses the open, with the file and the lock as they were.
        EXPECT_FALSE(OpenJournal(*data));
        ASSERT_EQ(local.count(), 1);
        const MessageRequest& m = local.last();
        EXPECT_EQ(m.caption, "Journal of the Windows Edition");
        EXPECT_EQ(m.icon, MsgIcon::Question);
        EXPECT_TRUE(m.text.startsWith(WindowsEditionJournalText(paths.database()))) << m.text.toStdString();
        for (const char* says :
             {"is a journal of the Windows edition of Quillary (a Jet database)",
              "File > Import Entries From Previous Version", "tables Entry and OtherDocs", "ToDo", "QLR-windows.mdb"})
            EXPECT_TRUE(m.text.contains(says)) << says;
        EXPECT_FALSE(m.text.contains("not a database"));
        EXPECT_EQ(readAll(paths.database()), windows);
        EXPECT_FALSE(QFile::exists(paths.lockFile()));
    }

    // An earlier copy kept aside is not overwritten; the new one takes the next name.
    writeFile(paths.folder + "QLR-windows.mdb", "earlier");
    // No answer is scripted, so the question gets its default answer.
    ScriptedMessages local;  // Enter: keep it and start anew
    ASSERT_TRUE(OpenJournal(*data));
    ASSERT_EQ(local.count(), 1);
    EXPECT_TRUE(local.last().text.contains(paths.folder + "QLR-windows-2.mdb"));
    EXPECT_EQ(readAll(paths.folder + "QLR-windows-2.mdb"), windows);
    EXPECT_EQ(readAll(paths.folder + "QLR-windows.mdb"), "earlier");
    EXPECT_EQ(data->connection().scalar("SELECT count(*) FROM Entry").toInt(), 0);
    EXPECT_TRUE(data->connection().hasTable("ToDo"));
}
