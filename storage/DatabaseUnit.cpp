#include "storage/DatabaseUnit.h"

#include "core/MessageBox.h"
#include "core/ProgramTitle.h"
#include "storage/DateKeys.h"
#include "storage/EntryCipher.h"
#include "storage/Failures.h"
#include "storage/LbBlowfish.h"
#include "storage/SchemaSql.h"
#include "storage/Transaction.h"
#include "storage/WindowsEdition.h"

#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>

namespace qlr {
namespace {

const QString kLaunchCaption = QStringLiteral("Could Not Launch ") + kProgramTitle;

// Tables the program reads and writes; a journal without one of them is not ours.
const QStringList kRequiredTables = {QStringLiteral("Entry"), QStringLiteral("OtherDocs"),
                                     QStringLiteral("MonthLookup"), QStringLiteral("ToDo")};

// The texts re-enciphered when the pass phrase changes.
const QStringList kStoredTextTables = {QStringLiteral("Entry"), QStringLiteral("OtherDocs")};


}  // namespace

TDataModule1::TDataModule1(AppPaths paths, CipherKeys keys)
    : paths_(std::move(paths)), keys_(keys), lock_(paths_.lockFile())
{
}

QStringList MissingJournalTables(Connection& c)
{
    QStringList missing;
    for (const QString& t : kRequiredTables)
        if (!c.hasTable(t))
            missing.append(t);
    return missing;
}

TDataModule1::~TDataModule1()
{
    CloseDatabase();
}

bool TDataModule1::openConnectionChecked()
{
    const QString db = paths_.database();
    QString problem;
    try {
        connection_.open(db);
        const QStringList missing = MissingJournalTables(connection_);
        if (!missing.isEmpty())
            problem = QStringLiteral("The journal lacks the table(s) ") + missing.join(QStringLiteral(", "))
                    + QLatin1Char('.');
    } catch (const DbError& e) {
        problem = DescribeFailure(e);
    }
    if (problem.isEmpty())
        return true;
    connection_.close();
    ShowError(kLaunchCaption, db + QStringLiteral(" could not be opened as a journal database.") + CRLF
                                  + CRLF + problem);
    return false;
}

// A journal of the Windows edition copied over this program's: it is kept
// under a name of its own for the import, and a new journal takes its place
// when the user agrees. Nothing of the user's is removed either way.
bool TDataModule1::setAsideWindowsJournal()
{
    const QString db = paths_.database();
    QString aside = paths_.folder + QStringLiteral("QLR-windows.mdb");
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = paths_.folder + QStringLiteral("QLR-windows-%1.mdb").arg(n);
    const QString caption = QStringLiteral("Journal of the Windows Edition");
    if (ShowMessage({caption,
                     WindowsEditionJournalText(db) + CRLF + CRLF + QStringLiteral("Do you want to keep that file as ")
                         + aside + QStringLiteral(" and start with a new, empty journal?"),
                     MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::Yes})
        != MsgAnswer::Yes)
        return false;
    if (!QFile::rename(db, aside)) {
        ShowError(caption, db + QStringLiteral(" could not be renamed to ") + aside + QStringLiteral("."));
        return false;
    }
    try {
        CreateJournalFile(db);
    } catch (const DbError& e) {
        QFile::rename(aside, db);
        ShowError(caption, QStringLiteral("A new journal could not be made in ") + paths_.folder + QStringLiteral(".")
                               + CRLF + CRLF + DescribeFailure(e));
        return false;
    }
    return true;
}

bool TDataModule1::OpenDatabase()
{
    const QString db = paths_.database();
    if (!QFileInfo::exists(db)) {
        ShowError(kLaunchCaption, db + QStringLiteral(" database not found.     "));
        return false;
    }
    if (IsJetDatabaseFile(db) && !setAsideWindowsJournal())
        return false;
    qint64 holder = 0;
    const JournalLock::State lockState = lock_.probe(&holder);
    if (lockState == JournalLock::State::Held)
        return refuseHeldJournal(holder);
    if (lockState == JournalLock::State::Leftover) {
        // A lock file that no live program holds: a crash left it behind.
        const MsgAnswer a = ShowMessage(
            {QStringLiteral("Journal Database In Use"),
             db + QStringLiteral(" is locked by another process.       ") + CRLF
                 + kProgramTitle + QStringLiteral(" for this database could already by running.        ") + CRLF
                 + CRLF + QStringLiteral("Do you still want to continue?"),
             MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No});
        if (a != MsgAnswer::Yes)
            return false;
    }
    if (!openConnectionChecked())
        return false;

    // Hold the journal for this run; a leftover lock file was taken over above. Another
    // start may have taken it meanwhile. A folder where no lock file can be made (read-only
    // media) leaves the journal unlocked, as before.
    if (!lock_.acquire() && lock_.probe(&holder) == JournalLock::State::Held) {
        connection_.close();
        return refuseHeldJournal(holder);
    }

    try {
        const bool hasEntries = connection_.scalar(QStringLiteral("SELECT count(*) FROM Entry")).toInt() > 0;
        if (hasEntries && !VerifyPassPhrase(defaultPassPhrase_)) {
            const bool accepted = hooks_.askPassword && hooks_.askPassword();
            if (!hooks_.askPassword)
                ShowError(kLaunchCaption,
                          db + QStringLiteral(" is protected by a password, and no password prompt is available."));
            if (!accepted) {
                CloseDatabase();
                return false;
            }
        }
        if (hooks_.releaseActions)
            hooks_.releaseActions();
        // A first row of each table read now: a journal damaged there fails
        // here, with its name, rather than in the middle of the start-up.
        readFirstRows();
        ready_ = true;
    } catch (const DbError& e) {
        CloseDatabase();
        ShowError(kLaunchCaption, db + QStringLiteral(" could not be opened as a journal database.")
                                      + CRLF + CRLF + DescribeFailure(e));
        return false;
    }
    return true;
}

bool TDataModule1::CheckReadOnly()
{
    const QFileInfo fi(paths_.database());
    // Writing also needs new files beside QLR.db (QLR.ldb, the engine's
    // journal file): a folder that refuses them makes the journal read-only too.
    const bool readOnly = !(fi.permissions() & QFileDevice::WriteOwner) || connection_.isReadOnly()
                          || !QFileInfo(paths_.folder).isWritable() || !lock_.held();
    if (readOnly)
        ShowWarning(QStringLiteral("Database Write Error"),
                    QStringLiteral("The database file (") + kDatabaseName
                        + QStringLiteral(") has read access only!   ") + CRLF + CRLF
                        + QStringLiteral("You will not be able to make any changes or create new entries."));
    return readOnly;
}

void TDataModule1::CloseDatabase()
{
    ready_ = false;
    connection_.close();
    lock_.release();
}

bool TDataModule1::refuseHeldJournal(qint64 holder)
{
    // The running program comes to the front instead; this start ends without the journal.
    if (hooks_.showRunningInstance && hooks_.showRunningInstance())
        return false;
    ShowMessage({QStringLiteral("Journal Database In Use"),
                 paths_.database() + QStringLiteral(" is open in Quillary already")
                     + (holder > 0 ? QStringLiteral(" (process %1).").arg(holder) : QStringLiteral("."))
                     + CRLF + CRLF
                     + QStringLiteral("Switch to that window to go on writing; a second window on the same "
                                      "journal could overwrite what the first one saves."),
                 MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok});
    return false;
}

void TDataModule1::CloseConnection()
{
    connection_.close();
}

void TDataModule1::ReopenTables()
{
    if (!connection_.isOpen())
        connection_.open(paths_.database());
    if (const QStringList missing = MissingJournalTables(connection_); !missing.isEmpty())
        throw DbError(("the journal lacks the table(s) " + missing.join(QStringLiteral(", "))).toStdString());
    readFirstRows();
    ready_ = true;
}

void TDataModule1::readFirstRows()
{
    for (const QString& t : kRequiredTables)
        connection_.query(QStringLiteral("SELECT * FROM ") + t + QStringLiteral(" LIMIT 1"));
}

QStringList TDataModule1::FillDocumentList()
{
    QStringList list;
    for (const DocumentKey& k : documents_.List())
        list.append(DocumentListLine(k));
    return list;
}

int TDataModule1::CountSavedItems()
{
    if (!isReady())
        return -1;
    try {
        return connection_.scalar(QStringLiteral("SELECT (SELECT count(*) FROM Entry) + (SELECT count(*) FROM OtherDocs)"))
            .toInt();
    } catch (const DbError& e) {
        // Shown as -1 where the count is shown; the reason goes to the log.
        qWarning("The journal's entries and documents could not be counted: %s", e.what());
        return -1;
    }
}

bool SampledCipherTextsOpen(Connection& c, const QString& table, const QString& order, const TLbBlowfish& key)
{
    // Empty rows and plain rich text hold no key, and a damaged row that is not cipher text
    // at all is no evidence of one; only well-formed cipher text can say yes or no.
    int examined = 0;
    for (qint64 offset = 0; examined < 5; offset += 16) {
        const auto rows = c.query(QStringLiteral("SELECT Entry FROM ") + table
                                      + QStringLiteral(" WHERE Entry IS NOT NULL AND Entry <> '' "
                                                       "AND substr(Entry, 1, 5) <> '{\\rtf' ORDER BY ")
                                      + order + QStringLiteral(" LIMIT 16 OFFSET ?"),
                                  {offset});
        for (const Row& r : rows) {
            const QByteArray stored = r[0].toByteArray();
            if (!IsWellFormedCipherText(stored))
                continue;
            if (!IsEntryDecipherable(stored, key))
                return false;
            if (++examined == 5)
                break;
        }
        if (rows.size() < 16)
            break;
    }
    return true;
}

bool TDataModule1::VerifyPassPhrase(const QString& passPhrase)
{
    keys_.current.SetPassPhrase(passPhrase);
    if (connection_.scalar(QStringLiteral("SELECT count(*) FROM Entry")).toInt() == 0)
        return false;
    return SampledCipherTextsOpen(connection_, QStringLiteral("Entry"), QStringLiteral("sYYYYMMDD"), keys_.current);
}

std::vector<UndecipherableText> TDataModule1::UndecipherableTexts(const QString& passPhrase)
{
    TLbBlowfish key;
    key.SetPassPhrase(passPhrase.isEmpty() ? defaultPassPhrase_ : passPhrase);
    std::vector<UndecipherableText> found;
    // Judged exactly as ReEncryptAll judges each row, so the two always agree.
    Statement entries(connection_, QStringLiteral("SELECT sYYYYMMDD, Entry FROM Entry ORDER BY sYYYYMMDD"));
    while (entries.step())
        if (!DecipherEntry(entries.value(1).toByteArray(), key))
            found.push_back({UndecipherableText::Kind::Entry, entries.value(0).toString(), {}});
    Statement documents(connection_, QStringLiteral("SELECT Name, Category, Entry FROM OtherDocs ORDER BY Category")
                                         + kNameCollation + QStringLiteral(", Name") + kNameCollation);
    while (documents.step())
        if (!DecipherEntry(documents.value(2).toByteArray(), key))
            found.push_back({UndecipherableText::Kind::Document, {},
                             {documents.value(0).toString(), documents.value(1).toString()}});
    return found;
}

int TDataModule1::ReEncryptAll(const QString& oldPassPhrase, const QString& newPassPhrase,
                               const QString& defaultPassPhrase)
{
    keys_.previous.SetPassPhrase(oldPassPhrase.isEmpty() ? defaultPassPhrase : oldPassPhrase);
    const TLbBlowfish::Key keyBefore = keys_.current.key();
    keys_.current.SetPassPhrase(newPassPhrase.isEmpty() ? defaultPassPhrase : newPassPhrase);
    int left = 0;
    try {
        Transaction tx(connection_);
        for (const QString& table : kStoredTextTables) {
            const auto ids = connection_.query(QStringLiteral("SELECT rowid FROM ") + table);
            Statement read(connection_, QStringLiteral("SELECT Entry FROM ") + table + QStringLiteral(" WHERE rowid = ?"));
            Statement write(connection_, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Entry = ? WHERE rowid = ?"));
            for (const Row& id : ids) {
                read.bind({id[0]});
                const QByteArray stored = read.step() ? read.value(0).toByteArray() : QByteArray();
                // Without the marker the old key is not this text's key: what would come out
                // is noise, and enciphering it would lose the text for good.
                const std::optional<QByteArray> plain = DecipherEntry(stored, keys_.previous);
                if (!plain) {
                    ++left;
                    continue;
                }
                const std::optional<QByteArray> again = EncipherText(*plain, keys_.current);
                if (!again)
                    throw DbError("a stored text is too long to store again");
                write.run({*again, id[0]});
            }
        }
        tx.commit();
    } catch (...) {
        keys_.current.SetKey(keyBefore);
        throw;
    }
    return left;
}

void TDataModule1::CreateJournalFile(const QString& path)
{
    if (QFileInfo::exists(path))
        throw DbError(("will not overwrite " + path).toStdString());
    Connection c;
    c.create(path);
    try {
        c.execScript(QString::fromUtf8(kSchemaSql));
    } catch (...) {
        c.close();
        QFile::remove(path);
        throw;
    }
}

}  // namespace qlr
