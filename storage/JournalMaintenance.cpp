#include "storage/JournalMaintenance.h"

#include "core/SafeFile.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/Connection.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace qlr {

namespace {

// A copy of the journal is as private as the journal: whoever may not read
// QLR.db may not read its backup or its compacted successor either. `within`
// narrows it further (a backup is its owner's only).
bool KeepModeOf(const QString& journal, const QString& copy, mode_t within = 07777)
{
    struct stat st {};
    if (::stat(QFile::encodeName(journal).constData(), &st) != 0)
        return false;
    return ::chmod(QFile::encodeName(copy).constData(), st.st_mode & within) == 0;
}

}  // namespace

// ---- Backup -----------------------------------------------------------------

QString BackupFileName(const QDate& today, const QString& longTimeText)
{
    QString time = longTimeText;
    time.remove(QLatin1Char(':'));
    time.remove(QLatin1Char(' '));
    // Some locales put a no-break space before AM/PM; it is a blank too.
    time.remove(QChar(0x00A0));
    time.remove(QChar(0x202F));
    return DateToKey(today) + time + kDatabaseName;
}

void CopyDatabaseFile(Connection& source, const QString& dest, BusyWork& work)
{
    sqlite3* db = nullptr;
    auto closeDest = qScopeGuard([&] { sqlite3_close_v2(db); });
    if (sqlite3_open_v2(dest.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw DbError(db ? sqlite3_errmsg(db) : "cannot open the backup file");
    // The copy is thrown away whole if anything fails, so it needs no rollback journal
    // of its own; the flush to disk comes once, at the end.
    sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_backup* backup = sqlite3_backup_init(db, "main", source.handle(), "main");
    if (!backup)
        throw DbError(sqlite3_errmsg(db));
    int rc;
    do {
        rc = sqlite3_backup_step(backup, 512);
        const int total = sqlite3_backup_pagecount(backup);
        work.progress(total - sqlite3_backup_remaining(backup), total);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(20);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw DbError(sqlite3_errstr(rc), rc);
    if (sqlite3_errcode(db) != SQLITE_OK)
        throw DbError(sqlite3_errmsg(db), sqlite3_extended_errcode(db));
    if (sqlite3_close(db) != SQLITE_OK)
        throw DbError(sqlite3_errmsg(db));
    db = nullptr;
}

void BackupDatabaseTo(Connection& source, const QString& target, BusyWork& work)
{
    if (!source.isOpen())
        throw DbError("the journal is not open");
    // Refused at once when the name is taken; the final rename refuses again should
    // a file of that name appear meanwhile.
    if (QFileInfo(target).exists() || QFileInfo(target).isSymLink())
        throw DbError((target + QStringLiteral(": the file exists already")).toStdString());
    // The copy is made under a name that no finished backup has, and takes the backup's
    // name only once it is complete and on disk: a copy cut short never looks finished.
    RemoveUnfinishedFiles(QFileInfo(target).absolutePath());
    UnfinishedFile copy(target);
    QString error;
    if (!copy.create(&error))
        throw DbError(error.toStdString());
    CopyDatabaseFile(source, copy.path(), work);
    // Owner-only, as the journal's text is in it.
    if (!copy.finish(UnfinishedFile::Placing::NoReplace, 0600, &error))
        throw DbError(error.toStdString());
}

BackupOutcome BackupJournal(const AppPaths& paths, TDataModule1* open, const QDateTime& now,
                            const QString& longTimeText, BusyWork& work)
{
    BackupOutcome r{paths.database(), paths.folder + BackupFileName(now.date(), longTimeText), {}};
    BusyScope busy(work);
    try {
        Connection own;
        Connection* source = open && open->isOpen() ? &open->connection() : nullptr;
        if (!source) {
            own.open(r.source, true);
            source = &own;
        }
        BackupDatabaseTo(*source, r.target, work);
        KeepModeOf(r.source, r.target, 0600);
    } catch (...) {
        r.failure = std::current_exception();
    }
    return r;
}

// ---- Compaction -------------------------------------------------------------

namespace {

qint64 fileSize(const QString& path)
{
    const QFileInfo fi(path);
    return fi.exists() ? fi.size() : 0;
}

// Data and the directory entry on disk before the rename relies on them.
bool syncPath(const QString& path, bool directory)
{
    const int fd = ::open(QFile::encodeName(path).constData(), directory ? O_RDONLY | O_DIRECTORY : O_RDWR);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

std::exception_ptr RunOffThread(const std::function<void()>& job, const std::function<void()>& meanwhile)
{
    std::atomic<bool> finished{false};
    std::exception_ptr thrown;
    std::thread worker([&] {
        try {
            job();
        } catch (...) {
            thrown = std::current_exception();
        }
        finished = true;
    });
    try {
        while (!finished) {
            meanwhile();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    } catch (...) {
        // The job goes on using what it was given: it ends before they go.
        worker.join();
        throw;
    }
    worker.join();
    return thrown;
}

CompactResult TDataModule1::CompactJournalDatabase(const QString& path, BusyWork& work)
{
    using Failure = CompactResult::Failure;
    CompactResult result;
    result.oldSize = fileSize(path);
    result.newSize = result.oldSize;
    const QString workFile = path + QStringLiteral("x");
    auto failOnFile = [&](Failure f, const QString& file) {
        result.failure = f;
        result.file = file;
        result.osError = errno;
    };

    // A journal the user made read-only stays as it is: the rename would
    // otherwise put a writable file in its place.
    if (!(QFileInfo(path).permissions() & QFileDevice::WriteOwner)
        || !QFileInfo(QFileInfo(path).absolutePath()).isWritable()) {
        result.failure = Failure::ReadOnly;
        result.error = std::make_exception_ptr(DbError("read-only journal", SQLITE_READONLY));
        return result;
    }

    // A work file left by an interrupted compaction is only a stale copy.
    QFile::remove(workFile);
    // Made empty and private before the copy goes in, so the journal's text
    // is never readable to others on its way to the rename.
    const int fd = ::open(QFile::encodeName(workFile).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        failOnFile(Failure::WorkFile, workFile);
        return result;
    }
    ::close(fd);

    // The copy runs on its own connection in a worker thread so that the
    // window stays painted; this connection stays idle meanwhile.
    const std::exception_ptr copyError = RunOffThread(
        [&] {
            Connection c;
            c.open(path, true);
            c.exec(QStringLiteral("VACUUM INTO ?"), {workFile});
        },
        [&] { work.progress(std::min(fileSize(workFile), result.oldSize), result.oldSize); });

    if (copyError) {
        result.failure = Failure::Copy;
        result.error = copyError;
    } else if (!KeepModeOf(path, workFile) || !syncPath(workFile, false)) {
        failOnFile(Failure::WorkFile, workFile);
    } else {
        CloseConnection();
        // One rename replaces the journal: before it the old file is whole,
        // after it the new one is.
        if (std::rename(QFile::encodeName(workFile).constData(), QFile::encodeName(path).constData()) != 0)
            failOnFile(Failure::Replace, path);
        else
            syncPath(QFileInfo(path).absolutePath(), true);
    }
    if (!result.ok())
        QFile::remove(workFile);
    work.progress(result.oldSize, result.oldSize);
    result.newSize = fileSize(path);
    try {
        ReopenTables();
    } catch (const DbError&) {
        if (result.ok()) {
            result.failure = Failure::Reopen;
            result.error = std::current_exception();
        }
    }
    return result;
}

}  // namespace qlr
