/*
 * Makes, lists, thins and restores journal backups. BackupJournalInto picks a free stamped name in
 * the folder and copies the journal there with BackupDatabaseTo. BackupJournalFile wraps that,
 * plus the thinning, on a read-only connection of its own and turns exceptions into a failure
 * text. For a restore, BackupCandidate examines a file read-only and can test a key against a
 * sample of its cipher texts. RestoreJournal runs the steps in a fixed order: it backs up the
 * current journal, calls JournalReplacement::prepare, calls the caller's close, then calls commit.
 */
#include "storage/JournalBackups.h"

#include "core/SafeFile.h"
#include "storage/BusyWork.h"
#include "storage/DatabaseUnit.h"
#include "storage/EntryCipher.h"
#include "storage/JournalMaintenance.h"
#include "storage/LbBlowfish.h"
#include "storage/StrongCipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace qlr {

QString DefaultBackupFolder(const AppPaths& paths)
{
    return paths.folder + QStringLiteral("Backups");
}

std::vector<BackupFileInfo> ListBackups(const QString& folder)
{
    std::vector<BackupFileInfo> found;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    // Only names that ParseBackupFileName accepts are listed; every other file is skipped.
    for (const QFileInfo& fi : files)
        if (const std::optional<BackupStamp> stamp = ParseBackupFileName(fi.fileName()))
            found.push_back({fi.absoluteFilePath(), *stamp, fi.size()});
    // The comparator is reversed (b before a), which puts the newest stamp first.
    std::sort(found.begin(), found.end(),
              [](const BackupFileInfo& a, const BackupFileInfo& b) { return b.stamp < a.stamp; });
    return found;
}

QString BackupJournalInto(Connection& source, const QString& folder, const QDateTime& now, BusyWork& work,
                          bool createFolder, bool beforeRestore)
{
    const QFileInfo dir(folder);
    if (!dir.isDir()) {
        // A path that exists but is not a folder fails here, and so does a missing folder when
        // createFolder is false; mkpath is tried only when neither holds.
        if (!createFolder || dir.exists() || !QDir().mkpath(folder))
            throw DbError((folder + QStringLiteral(": the folder does not exist")).toStdString());
        // As private as the journal it is to hold copies of.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Seconds are dropped, so every backup made within one minute shares a stamp and differs only
    // by sequence. For example, 14:07:59 becomes 14:07 with sequence 1, or 2 when that name is
    // taken.
    const QDateTime minute(now.date(), QTime(now.time().hour(), now.time().minute()));
    BackupStamp stamp{minute, 1, beforeRestore};
    QString target;
    for (;; ++stamp.sequence) {
        target = QDir(folder).filePath(BackupFileNameFor(stamp));
        // exists() follows links, so a name held by a dangling link would look free; isSymLink
        // also rejects it. The loop ends only on a free name.
        if (!QFileInfo(target).exists() && !QFileInfo(target).isSymLink())
            break;
    }
    BackupDatabaseTo(source, target, work);
    return target;
}

QStringList ThinBackupFolder(const QString& folder, const QDateTime& now, const BackupKeep& keep)
{
    QStringList names;
    for (const BackupFileInfo& b : ListBackups(folder))
        names.append(QFileInfo(b.path).fileName());
    QStringList removed;
    // BackupsToRemove decides from the names alone. Only the names whose removal succeeded are
    // returned.
    for (const QString& name : BackupsToRemove(names, now, keep))
        if (QFile::remove(QDir(folder).filePath(name)))
            removed.append(name);
    return removed;
}

BackupRun BackupJournalFile(const QString& journal, const QString& folder, bool createFolder, const QDateTime& now,
                            const BackupKeep& keep)
{
    BackupRun run;
    try {
        Connection c;
        c.open(journal, true);
        BusyWork quiet;
        run.path = BackupJournalInto(c, folder, now, quiet, createFolder);
        run.removed = ThinBackupFolder(folder, now, keep);
    } catch (const std::exception& e) {
        // A failure in the thinning also clears the path, even though the backup itself was made.
        run.path.clear();
        run.failure = QString::fromUtf8(e.what());
    }
    return run;
}

// ---- Restore ----------------------------------------------------------------

std::optional<JournalCounts> CountJournal(const QString& file)
{
    try {
        Connection c;
        c.open(file, true);
        // A file without the journal's tables, or one that fails to open, gives nullopt.
        if (!MissingJournalTables(c).isEmpty())
            return std::nullopt;
        return JournalCounts{c.scalar(QStringLiteral("SELECT count(*) FROM Entry")).toInt(),
                             c.scalar(QStringLiteral("SELECT count(*) FROM OtherDocs")).toInt()};
    } catch (const DbError&) {
        return std::nullopt;
    }
}

BackupCandidate::BackupCandidate(const QString& file)
{
    try {
        // Checked first so that a missing path gets this plain reason.
        if (!QFileInfo(file).isFile())
            throw DbError((file + QStringLiteral(": no such file")).toStdString());
        c_.open(file, true);
        if (const QStringList missing = MissingJournalTables(c_); !missing.isEmpty()) {
            detail_ = QStringLiteral("it has no table ") + missing.join(QStringLiteral(", "));
            // These early returns leave verdict_ at its default, NotAJournal.
            return;
        }
    } catch (const DbError& e) {
        detail_ = QString::fromUtf8(e.what());
        return;
    }
    try {
        const std::vector<Row> faults = c_.query(QStringLiteral("PRAGMA integrity_check(20)"));
        // A sound file gives exactly one row, "ok". Anything else is Damaged, with up to 20
        // findings joined by newlines as the detail.
        if (faults.size() != 1 || faults.front().value(0).toString() != QStringLiteral("ok")) {
            verdict_ = Verdict::Damaged;
            QStringList lines;
            for (const Row& r : faults)
                lines.append(r.value(0).toString());
            detail_ = lines.join(QLatin1Char('\n'));
            return;
        }
        entries_ = c_.scalar(QStringLiteral("SELECT count(*) FROM Entry")).toInt();
        documents_ = c_.scalar(QStringLiteral("SELECT count(*) FROM OtherDocs")).toInt();
        // ReadPassPhraseKeyRecord can throw CipherError. It is caught below as std::exception, so
        // a bad key record makes the file Damaged.
        record_ = ReadPassPhraseKeyRecord(c_);
        verdict_ = Verdict::Readable;
    } catch (const std::exception& e) {
        // A page the check could not even read, or a damaged key record.
        verdict_ = Verdict::Damaged;
        detail_ = QString::fromUtf8(e.what());
    }
}

namespace {

// Texts that can tell a key: cipher text of either form. Empty rows and plain
// rich text open with any key; a row that is neither is damage, not a key's fault.
bool tellsKey(const QByteArray& stored)
{
    return IsStrongCipherText(stored) || IsWellFormedCipherText(stored);
}

// The query skips null, empty and rich text rows, in rowid order, and fetches at most 64 of them.
// opensWith then tries at most 5 cipher texts from those rows.
const QString kCipherTextOnly = QStringLiteral(
    " WHERE Entry IS NOT NULL AND Entry <> '' AND substr(Entry, 1, 5) <> '{\\rtf' ORDER BY rowid LIMIT 64");

}  // namespace

bool BackupCandidate::opensWith(const TextKey& key)
{
    if (verdict_ != Verdict::Readable)
        return false;
    constexpr int kSample = 5;
    int tried = 0;
    for (const Row& r : c_.query(QStringLiteral("SELECT sYYYYMMDD, Entry FROM Entry") + kCipherTextOnly)) {
        const QByteArray stored = r[1].toByteArray();
        if (!tellsKey(stored))
            continue;
        // A single text that fails to decipher rejects the key. Up to 5 texts per table must all
        // succeed, each deciphered under its own day or document identity.
        if (!DecipherEntry(stored, key, TextIdentity::Day(r[0].toString())))
            return false;
        if (++tried == kSample)
            break;
    }
    tried = 0;
    for (const Row& r : c_.query(QStringLiteral("SELECT Name, Category, Entry FROM OtherDocs") + kCipherTextOnly)) {
        const QByteArray stored = r[2].toByteArray();
        if (!tellsKey(stored))
            continue;
        if (!DecipherEntry(stored, key, TextIdentity::Document(r[0].toString(), r[1].toString())))
            return false;
        if (++tried == kSample)
            break;
    }
    // A table without cipher texts tests nothing, so a journal without cipher texts opens with any
    // key.
    return true;
}

bool BackupCandidate::opensWithPassPhrase(const QString& passPhrase)
{
    TLbBlowfish standard;
    standard.SetPassPhrase(passPhrase);
    // Without a key record the file is in the standard form, keyed by the pass phrase alone. With
    // a record, a wrong pass phrase makes OpenPassPhraseKey return null, and the result is false
    // before any text is tried.
    if (!record_)
        return opensWith(TextKey(standard));
    const std::unique_ptr<SecretKey> strong = OpenPassPhraseKey(passPhrase, *record_);
    return strong && opensWith(TextKey(standard, strong.get()));
}

struct JournalReplacement::Copy {
    explicit Copy(const QString& journal) : file(journal) {}
    UnfinishedFile file;
};

JournalReplacement::JournalReplacement(QString backup, QString journal)
    : backup_(std::move(backup)), journal_(std::move(journal))
{
}

JournalReplacement::~JournalReplacement() = default;

void JournalReplacement::prepare(BusyWork& work)
{
    // Clears leftover unfinished files in the journal's folder before making a new one.
    RemoveUnfinishedFiles(QFileInfo(journal_).absolutePath());
    auto copy = std::make_unique<Copy>(journal_);
    QString error;
    if (!copy->file.create(&error))
        throw DbError(error.toStdString());
    Connection source;
    source.open(backup_, true);
    // Through the engine, not byte for byte: a backup that is itself a live
    // journal with changes in its side files is copied whole.
    CopyDatabaseFile(source, copy->file.path(), work);
    source.close();
    // Forces the engine's copy onto disk before it can take the journal's place. On failure the
    // local copy is dropped, which removes the unfinished file.
    const int fd = ::open(QFile::encodeName(copy->file.path()).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw DbError((QStringLiteral("cannot write ") + copy->file.path()).toStdString());
    }
    ::close(fd);
    // copy_ is set only once every step has succeeded, so commit() refuses a prepare that did not
    // finish.
    copy_ = std::move(copy);
}

void JournalReplacement::commit()
{
    if (!copy_)
        throw DbError("nothing prepared to restore");
    // A rollback journal left beside the old file would be played into the new
    // one at its first opening.
    for (const char* side : {"-journal", "-wal"})
        if (QFileInfo::exists(journal_ + QLatin1String(side)))
            throw DbError((journal_ + QLatin1String(side) + QStringLiteral(" is still there")).toStdString());
    QString error;
    // The copy takes the journal's place with owner-only permissions, 0600.
    if (!copy_->file.finish(UnfinishedFile::Placing::Replace, 0600, &error))
        throw DbError(error.toStdString());
    copy_.reset();
}

QString RestoreJournal(Connection& journal, const QString& journalPath, const std::function<void()>& closeJournal,
                       const QString& backup, const QString& folder, bool createFolder, const QDateTime& now,
                       BusyWork& work, const std::function<void(RestoreStep)>& reached)
{
    auto step = [&](RestoreStep s) {
        if (reached)
            reached(s);
    };
    // The paths are compared after links are resolved, so a backup that reaches the journal
    // through a link is refused too.
    if (QFileInfo(backup).canonicalFilePath() == QFileInfo(journalPath).canonicalFilePath())
        throw DbError("the chosen file is the journal itself");
    // beforeRestore marks this backup's stamp as one taken just before a restore.
    const QString before = BackupJournalInto(journal, folder, now, work, createFolder, true);
    step(RestoreStep::BackedUp);
    JournalReplacement replacement(backup, journalPath);
    replacement.prepare(work);
    step(RestoreStep::Prepared);
    // The close comes after prepare, so a failed copy leaves the journal open and in use; commit
    // needs the journal closed.
    closeJournal();
    step(RestoreStep::Closed);
    replacement.commit();
    step(RestoreStep::Replaced);
    return before;
}

}  // namespace qlr
