#include "storage/JournalMaintenance.h"

#include "core/SafeFile.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/Failures.h"
#include "storage/Table.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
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

MsgAnswer ShowMessageDuringWork(BusyWork& work, const MessageRequest& request)
{
    work.end();
    const MsgAnswer a = ShowMessage(request);
    work.begin();
    return a;
}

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
    {
        sqlite3* dest = nullptr;
        auto closeDest = qScopeGuard([&] { sqlite3_close_v2(dest); });
        if (sqlite3_open_v2(copy.path().toUtf8().constData(), &dest, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw DbError(dest ? sqlite3_errmsg(dest) : "cannot open the backup file");
        // The copy is thrown away whole if anything fails, so it needs no rollback journal
        // of its own; the flush to disk comes once, at the end.
        sqlite3_exec(dest, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        sqlite3_backup* backup = sqlite3_backup_init(dest, "main", source.handle(), "main");
        if (!backup)
            throw DbError(sqlite3_errmsg(dest));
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
            throw DbError(sqlite3_errstr(rc));
        if (sqlite3_errcode(dest) != SQLITE_OK)
            throw DbError(sqlite3_errmsg(dest));
        if (sqlite3_close(dest) != SQLITE_OK)
            throw DbError(sqlite3_errmsg(dest));
        dest = nullptr;
    }
    // Owner-only, as the journal's text is in it.
    if (!copy.finish(UnfinishedFile::Placing::NoReplace, 0600, &error))
        throw DbError(error.toStdString());
}

bool BackupEntries(const AppPaths& paths, Connection* open, const QDateTime& now, const QString& longTimeText,
                   BusyWork& work)
{
    const QString source = paths.database();
    const QString target = paths.folder + BackupFileName(now.date(), longTimeText);
    const QString blanks(11, QLatin1Char(' '));
    BusyScope busy(work);
    try {
        Connection own;
        if (!open || !open->isOpen()) {
            own.open(source, true);
            open = &own;
        }
        BackupDatabaseTo(*open, target, work);
        KeepModeOf(source, target, 0600);
    } catch (const DbError&) {
        busy.end();
        ShowInfo(QStringLiteral("Backup Entries Error"),
                 QStringLiteral("Could not copy: ") + source + CRLF + QStringLiteral("To: ") + target + blanks);
        return false;
    }
    busy.end();
    ShowInfo(QStringLiteral("Backup Entries"), QStringLiteral("Backed up entries to:") + CRLF + target + blanks);
    return true;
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

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Halves to even, as the sizes and the decrease are reported.
double roundHalfEven(double v)
{
    return std::nearbyint(v);
}

QString shortest(double v, const QLocale& locale)
{
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    if (v == 0)
        v = 0;  // no "-0"
    return l.toString(v, 'g', 15);
}

}  // namespace

QString CompactCompleteText(qint64 oldSize, qint64 newSize, const QLocale& locale)
{
    const double oldMb = roundHalfEven(double(oldSize) / 10000.0) / 100.0;
    const double newMb = roundHalfEven(double(newSize) / 10000.0) / 100.0;
    // A file whose size could not be read has no decrease to speak of.
    const double percent = oldSize > 0 ? roundHalfEven((1.0 - double(newSize) / double(oldSize)) * 1000.0) / 10.0 : 0.0;
    return QStringLiteral("Compacted ") + shortest(oldMb, locale) + QStringLiteral(" MB") + QStringLiteral(" to ")
         + shortest(newMb, locale) + QStringLiteral(" MB") + QStringLiteral(" - decreased by ")
         + shortest(percent, locale) + QStringLiteral("%") + QStringLiteral(".      ");
}

CompactResult TDataModule1::CompactJournalDatabase(const QString& path, BusyWork& work)
{
    CompactResult result;
    result.oldSize = fileSize(path);
    result.newSize = result.oldSize;
    const QString workFile = path + QStringLiteral("x");

    // A journal the user made read-only stays as it is: the rename would
    // otherwise put a writable file in its place.
    if (!(QFileInfo(path).permissions() & QFileDevice::WriteOwner)
        || !QFileInfo(QFileInfo(path).absolutePath()).isWritable()) {
        result.error = DescribeFailure(DbError("read-only journal", SQLITE_READONLY));
        return result;
    }

    // A work file left by an interrupted compaction is only a stale copy.
    QFile::remove(workFile);
    // Made empty and private before the copy goes in, so the journal's text
    // is never readable to others on its way to the rename.
    const int fd = ::open(QFile::encodeName(workFile).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        result.error = QStringLiteral("cannot write ") + workFile + QStringLiteral(": ") + errnoText();
        return result;
    }
    ::close(fd);

    // The copy runs on its own connection in a worker thread so that the
    // window stays painted; this connection stays idle meanwhile.
    std::atomic<bool> finished{false};
    std::string vacuumError;
    std::thread worker([&] {
        try {
            Connection c;
            c.open(path, true);
            c.exec(QStringLiteral("VACUUM INTO ?"), {workFile});
        } catch (const DbError& e) {
            vacuumError = e.what();
        }
        finished = true;
    });
    while (!finished) {
        work.progress(std::min(fileSize(workFile), result.oldSize), result.oldSize);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    worker.join();

    if (!vacuumError.empty()) {
        result.error = QString::fromStdString(vacuumError);
    } else if (!KeepModeOf(path, workFile) || !syncPath(workFile, false)) {
        result.error = QStringLiteral("cannot write ") + workFile + QStringLiteral(": ") + errnoText();
    } else {
        CloseConnection();
        // One rename replaces the journal: before it the old file is whole,
        // after it the new one is.
        if (std::rename(QFile::encodeName(workFile).constData(), QFile::encodeName(path).constData()) != 0)
            result.error = QStringLiteral("cannot replace ") + path + QStringLiteral(": ") + errnoText();
        else
            syncPath(QFileInfo(path).absolutePath(), true);
    }
    if (!result.error.isEmpty())
        QFile::remove(workFile);
    work.progress(result.oldSize, result.oldSize);
    result.newSize = fileSize(path);
    try {
        ReopenTables();
    } catch (const DbError& e) {
        if (result.error.isEmpty())
            result.error = QString::fromStdString(e.what());
    }
    return result;
}

CompactResult CompactDatabaseCommand(TDataModule1& data, BusyWork& work)
{
    const QString path = data.paths().database();
    CompactResult r;
    {
        BusyScope busy(work);
        r = data.CompactJournalDatabase(path, work);
    }
    if (r.error.isEmpty())
        ShowInfo(QStringLiteral("Compact Complete"), CompactCompleteText(r.oldSize, r.newSize));
    else
        ShowError(QStringLiteral("Compact Database Error"),
                  QStringLiteral("Could not compact ") + path + QStringLiteral(".") + CRLF + CRLF + r.error);
    return r;
}

}  // namespace qlr
