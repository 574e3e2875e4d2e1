#include "storage/DatabaseUnit.h"

#include "core/Clock.h"
#include "core/DateTimeText.h"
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

// Tables the program reads and writes; a journal without one of them is not ours.
const QStringList kRequiredTables = {QStringLiteral("Entry"), QStringLiteral("OtherDocs"),
                                     QStringLiteral("MonthLookup"), QStringLiteral("ToDo")};

// The tables whose rows hold enciphered texts.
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

JournalOpening TDataModule1::openConnectionChecked()
{
    JournalOpening r;
    try {
        connection_.open(paths_.database());
        r.missingTables = MissingJournalTables(connection_);
        if (r.missingTables.isEmpty())
            return r;
    } catch (const DbError&) {
        r.failure = std::current_exception();
    }
    connection_.close();
    r.end = JournalOpening::End::NotAJournal;
    return r;
}

// A journal of the Windows edition copied over this program's: it is kept
// under a name of its own for the import, and a new journal takes its place
// when the user agrees. Nothing of the user's is removed either way.
JournalOpening TDataModule1::setAsideWindowsJournal(const JournalQuestions& ask)
{
    const QString db = paths_.database();
    JournalOpening r;
    r.aside = paths_.folder + QStringLiteral("QLR-windows.mdb");
    for (int n = 2; QFileInfo::exists(r.aside) || QFileInfo(r.aside).isSymLink(); ++n)
        r.aside = paths_.folder + QStringLiteral("QLR-windows-%1.mdb").arg(n);
    if (!ask.setAsideWindowsJournal || !ask.setAsideWindowsJournal(r.aside)) {
        r.end = JournalOpening::End::Declined;
        return r;
    }
    if (!QFile::rename(db, r.aside)) {
        r.end = JournalOpening::End::NotSetAside;
        return r;
    }
    try {
        CreateJournalFile(db);
    } catch (const DbError&) {
        QFile::rename(r.aside, db);
        r.end = JournalOpening::End::NoNewJournal;
        r.failure = std::current_exception();
    }
    return r;
}

JournalOpening TDataModule1::OpenDatabase(const JournalQuestions& ask)
{
    using End = JournalOpening::End;
    const QString db = paths_.database();
    if (!QFileInfo::exists(db))
        return JournalOpening(End::NotFound);
    if (IsJetDatabaseFile(db)) {
        if (JournalOpening aside = setAsideWindowsJournal(ask); !aside)
            return aside;
    }
    qint64 holder = 0;
    const JournalLock::State lockState = lock_.probe(&holder);
    if (lockState == JournalLock::State::Held)
        return refuseHeldJournal(holder);
    // A lock file that no live program holds: a crash left it behind.
    if (lockState == JournalLock::State::Leftover && !(ask.openDespiteLeftoverLock && ask.openDespiteLeftoverLock()))
        return JournalOpening(End::Declined);
    if (JournalOpening opened = openConnectionChecked(); !opened)
        return opened;

    // Hold the journal for this run; a leftover lock file was taken over above. Another
    // start may have taken it meanwhile. A folder where no lock file can be made (read-only
    // media) leaves the journal unlocked, as before.
    if (!lock_.acquire() && lock_.probe(&holder) == JournalLock::State::Held) {
        connection_.close();
        return refuseHeldJournal(holder);
    }

    try {
        const bool hasEntries = connection_.scalar(QStringLiteral("SELECT count(*) FROM Entry")).toInt() > 0;
        // A journal in the strong form always has a password, entries or not.
        if ((HasPassPhraseKeyRecord(connection_) || hasEntries) && !VerifyPassPhrase(defaultPassPhrase_)) {
            const End refused = hooks_.askPassword ? End::Declined : End::NoPasswordPrompt;
            if (!hooks_.askPassword || !hooks_.askPassword()) {
                CloseDatabase();
                return JournalOpening(refused);
            }
        }
        upgradeToStrongForm();
        if (hooks_.releaseActions)
            hooks_.releaseActions();
        // A first row of each table read now: a journal damaged there fails
        // here, with its name, rather than in the middle of the start-up.
        readFirstRows();
        ready_ = true;
    } catch (const DbError&) {
        CloseDatabase();
        JournalOpening failed(End::NotAJournal);
        failed.failure = std::current_exception();
        return failed;
    }
    return {};
}

bool TDataModule1::IsReadOnly() const
{
    const QFileInfo fi(paths_.database());
    // Writing also needs new files beside QLR.db (QLR.ldb, the engine's
    // journal file): a folder that refuses them makes the journal read-only too.
    return !(fi.permissions() & QFileDevice::WriteOwner) || connection_.isReadOnly()
           || !QFileInfo(paths_.folder).isWritable() || !lock_.held();
}

void TDataModule1::CloseDatabase()
{
    ready_ = false;
    connection_.close();
    lock_.release();
    strongKey_.reset();
    pendingUpgrade_.reset();
}

JournalOpening TDataModule1::refuseHeldJournal(qint64 holder)
{
    // The running program comes to the front instead; this start ends without the journal.
    if (hooks_.showRunningInstance && hooks_.showRunningInstance())
        return JournalOpening(JournalOpening::End::HandedOver);
    JournalOpening r(JournalOpening::End::Held);
    r.holder = holder;
    return r;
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
        return connection_
            .scalar(QStringLiteral("SELECT (SELECT count(*) FROM Entry) + (SELECT count(*) FROM OtherDocs)"))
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

bool KeyOpensStoredTexts(Connection& c, const TLbBlowfish& key)
{
    for (const QString& table : kStoredTextTables)
        if (!SampledCipherTextsOpen(c, table, QStringLiteral("rowid"), key))
            return false;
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
        note = QStringLiteral(
                   "Your password now protects the journal with a stronger cipher. The journal as it "
                   "was is backed up in ")
               + backup + QStringLiteral(".");
    } catch (const std::exception& e) {
        note = QStringLiteral("The journal could not be given the stronger password protection: ") + DescribeFailure(e)
               + QStringLiteral(" It is tried again at the next start.");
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
            found.push_back({UndecipherableText::Kind::Document,
                             {},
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
    changes_.Notify({JournalChange::Kind::KeyChanged, {}, {}});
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
