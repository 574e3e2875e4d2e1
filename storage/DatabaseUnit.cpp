#include "storage/DatabaseUnit.h"

#include "core/Clock.h"
#include "core/DateTimeText.h"
#include "core/MessageBox.h"
#include "core/ProgramTitle.h"
#include "storage/DateKeys.h"
#include "storage/EntryCipher.h"
#include "storage/Failures.h"
#include "storage/JournalKeys.h"
#include "storage/JournalMaintenance.h"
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

}  // namespace

TDataModule1::TDataModule1(AppPaths paths, CipherKeys keys)
    : paths_(std::move(paths)), keys_(keys), lock_(paths_.lockFile())
{
    entryTable_ = std::make_unique<TTable>(
        connection_, QStringLiteral("Entry"),
        QStringList{QStringLiteral("sYYYYMMDD"), QStringLiteral("Entry"), QStringLiteral("ModifiedDateTime")});
    otherDocTable_ = std::make_unique<TTable>(
        connection_, QStringLiteral("OtherDocs"),
        QStringList{QStringLiteral("Name"), QStringLiteral("Category"), QStringLiteral("Entry"),
                    QStringLiteral("ModifiedDateTime")});
    monthLookupTable_ = std::make_unique<TTable>(
        connection_, QStringLiteral("MonthLookup"),
        QStringList{QStringLiteral("YearMonth"), QStringLiteral("Days")});
    toDoTable_ = std::make_unique<TTable>(
        connection_, QStringLiteral("ToDo"),
        QStringList{QStringLiteral("AutoNum"), QStringLiteral("YYYYMMDD"), QStringLiteral("Priority"),
                    QStringLiteral("ToDo"), QStringLiteral("Done")});
    passwordTable_ = std::make_unique<TTable>(connection_, QStringLiteral("Pswd"),
                                              QStringList{QStringLiteral("ID"), QStringLiteral("Pswd")});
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
        QStringList missing;
        for (const QString& t : kRequiredTables)
            if (!connection_.hasTable(t))
                missing.append(t);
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
        entryTable_->Open();
        // A journal in the strong form always has a password, entries or not.
        if ((HasPassPhraseKeyRecord(connection_) || entryTable_->RecordCount() > 0)
            && !VerifyPassPhrase(defaultPassPhrase_)) {
            const bool accepted = hooks_.askPassword && hooks_.askPassword();
            if (!hooks_.askPassword)
                ShowError(kLaunchCaption,
                          db + QStringLiteral(" is protected by a password, and no password prompt is available."));
            if (!accepted) {
                CloseDatabase();
                return false;
            }
        }
        upgradeToStrongForm();
        if (hooks_.releaseActions)
            hooks_.releaseActions();
        entryTable_->SetSort(QStringLiteral("sYYYYMMDD"));
        entryTable_->First();
        monthLookupTable_->Open();
        otherDocTable_->Open();
        otherDocTable_->SetSort(QStringLiteral("Name"));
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
    for (TTable* t : {entryTable_.get(), otherDocTable_.get(), monthLookupTable_.get(),
                      toDoTable_.get(), passwordTable_.get()})
        if (t)
            t->Close();
    connection_.close();
    lock_.release();
    strongKey_.reset();
    pendingUpgrade_.reset();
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
    for (TTable* t : {entryTable_.get(), otherDocTable_.get(), monthLookupTable_.get(),
                      toDoTable_.get(), passwordTable_.get()})
        t->Close();
    connection_.close();
}

void TDataModule1::ReopenTables()
{
    if (!connection_.isOpen())
        connection_.open(paths_.database());
    entryTable_->Open();
    entryTable_->SetSort(QStringLiteral("sYYYYMMDD"));
    otherDocTable_->Open();
    otherDocTable_->SetSort(QStringLiteral("Name"));
    monthLookupTable_->Open();
    toDoTable_->Open();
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
    if (!entryTable_->Active() || !otherDocTable_->Active())
        return -1;
    try {
        return entryTable_->RecordCount() + otherDocTable_->RecordCount();
    } catch (const DbError&) {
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
    pendingUpgrade_.reset();
    try {
        if (const std::optional<PassPhraseKeyRecord> record = ReadPassPhraseKeyRecord(connection_)) {
            // The default pass phrase means no password, and this journal has one.
            if (passPhrase == defaultPassPhrase_)
                return false;
            std::unique_ptr<SecretKey> key = OpenPassPhraseKey(passPhrase, *record);
            if (!key)
                return false;
            strongKey_ = std::move(key);
            return true;
        }
        if (connection_.scalar(QStringLiteral("SELECT count(*) FROM Entry")).toInt() == 0)
            return false;
        if (!SampledCipherTextsOpen(connection_, QStringLiteral("Entry"), QStringLiteral("sYYYYMMDD"), keys_.current))
            return false;
        // The user's password in the old form: the key of its strong form is made now.
        if (passPhrase != defaultPassPhrase_)
            pendingUpgrade_ = std::make_unique<NewPassPhraseKey>(MakePassPhraseKey(passPhrase));
        return true;
    } catch (const CipherError&) {
        // A damaged key record, or no memory for the key: no pass phrase opens the journal.
        return false;
    }
}

void TDataModule1::upgradeToStrongForm()
{
    const std::unique_ptr<NewPassPhraseKey> next = std::move(pendingUpgrade_);
    // A journal that cannot be written stays as it is; it is tried again next time.
    if (!next || connection_.isReadOnly() || !QFileInfo(paths_.database()).isWritable())
        return;
    QString note;
    try {
        // The copy as it was comes first, as before an update.
        const QDateTime now = Now();
        const QString backup = paths_.folder + BackupFileName(now.date(), LongTimeText(now.time()));
        BusyWork quiet;
        BackupDatabaseTo(connection_, backup, quiet);
        ReEncipherJournal(connection_, TextKey(keys_.current), TextKey(keys_.current, next->key.get()), &next->record,
                          quiet);
        strongKey_ = std::move(next->key);
        note = QStringLiteral("Your password now protects the journal with a stronger cipher. The journal as it "
                              "was is backed up in ")
             + backup + QStringLiteral(".");
    } catch (const std::exception& e) {
        note = QStringLiteral("The journal could not be given the stronger password protection: ")
             + DescribeFailure(e) + QStringLiteral(" It is tried again at the next start.");
    }
    if (statusNote_)
        statusNote_(note);
}

std::vector<UndecipherableText> TDataModule1::UndecipherableTexts(const QString& passPhrase)
{
    TLbBlowfish standard;
    standard.SetPassPhrase(passPhrase.isEmpty() ? defaultPassPhrase_ : passPhrase);
    // The strong key in force is this pass phrase's: it was derived from it at the unlock
    // or the last change.
    const TextKey key(standard, strongKey_.get());
    std::vector<UndecipherableText> found;
    // Judged exactly as ReEncryptAll judges each row, so the two always agree.
    Statement entries(connection_, QStringLiteral("SELECT sYYYYMMDD, Entry FROM Entry ORDER BY sYYYYMMDD"));
    while (entries.step())
        if (!DecipherEntry(entries.value(1).toByteArray(), key, TextIdentity::Day(entries.value(0).toString())))
            found.push_back({UndecipherableText::Kind::Entry, entries.value(0).toString(), {}});
    Statement documents(connection_, QStringLiteral("SELECT Name, Category, Entry FROM OtherDocs ORDER BY Category")
                                         + kNameCollation + QStringLiteral(", Name") + kNameCollation);
    while (documents.step())
        if (!DecipherEntry(documents.value(2).toByteArray(), key,
                           TextIdentity::Document(documents.value(0).toString(), documents.value(1).toString())))
            found.push_back({UndecipherableText::Kind::Document, {},
                             {documents.value(0).toString(), documents.value(1).toString()}});
    return found;
}

int TDataModule1::ReEncryptAll(const QString& oldPassPhrase, const QString& newPassPhrase,
                               const QString& defaultPassPhrase, BusyWork* work)
{
    keys_.previous.SetPassPhrase(oldPassPhrase.isEmpty() ? defaultPassPhrase : oldPassPhrase);
    const TLbBlowfish::Key keyBefore = keys_.current.key();
    const QString next = newPassPhrase.isEmpty() ? defaultPassPhrase : newPassPhrase;
    keys_.current.SetPassPhrase(next);
    std::unique_ptr<NewPassPhraseKey> made;
    int left = 0;
    try {
        // The user's own pass phrase gets the strong form under a new salt; the default
        // one (no password) the standard form, as every journal without a password has.
        if (next != defaultPassPhrase)
            made = std::make_unique<NewPassPhraseKey>(MakePassPhraseKey(next));
        BusyWork quiet;
        left = ReEncipherJournal(connection_, TextKey(keys_.previous, strongKey_.get()),
                                 TextKey(keys_.current, made ? made->key.get() : nullptr),
                                 made ? &made->record : nullptr, work ? *work : quiet);
    } catch (...) {
        keys_.current.SetKey(keyBefore);
        throw;
    }
    // The old strong key is wiped as it goes.
    strongKey_ = made ? std::move(made->key) : nullptr;
    pendingUpgrade_.reset();
    return left;
}

void TDataModule1::CreateJournalFile(const QString& path)
{
    if (QFileInfo::exists(path))
        throw DbError(("will not overwrite " + path).toStdString());
    Connection c;
    c.create(path);
    try {
        // Owner-only before any text goes in; the engine's side files take its mode.
        if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw DbError(("cannot make " + path + " private").toStdString());
        c.execScript(QString::fromUtf8(kSchemaSql));
    } catch (...) {
        c.close();
        QFile::remove(path);
        throw;
    }
}

}  // namespace qlr
