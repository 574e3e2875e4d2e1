#pragma once
#include "core/AppPaths.h"
#include "storage/BusyWork.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <exception>
#include <functional>

namespace qlr {

class Connection;
class TDataModule1;

// The backup's file name: today's date key, the time in the locale's long
// time form without ":" and blanks, then "QLR.db" (20091231103817AMQLR.db).
QString BackupFileName(const QDate& today, const QString& longTimeText);

// Copies the open database page by page into the existing file `dest` (empty or a
// database), which is then a whole copy; nothing is synced. Throws DbError.
void CopyDatabaseFile(Connection& source, const QString& dest, BusyWork& work);

// Copies the open database into a new file with SQLite's online backup: a
// consistent copy even while the journal is open. The target must not exist;
// it is never overwritten. The copy is written under an unfinished name beside
// the target, owner-only, and renamed to the target once complete and on disk;
// unfinished copies of killed runs in that folder are removed first. Throws
// DbError; nothing is left under either name then.
void BackupDatabaseTo(Connection& source, const QString& target, BusyWork& work);

// How a backup ended: where from, where to, and what stopped it, if anything.
struct BackupOutcome {
    QString source;
    QString target;
    std::exception_ptr failure;  // what stopped it (a DbError); null when copied
    bool copied() const { return !failure; }
};

// The backup of the "Backup Entries" command: copies the journal beside
// itself under the backup name made from `now`, keeping the journal's mode.
// `open` is the program's data module; without an open journal (before it is
// opened) a read-only connection of its own is used. Never throws.
BackupOutcome BackupJournal(const AppPaths& paths, TDataModule1* open, const QDateTime& now,
                            const QString& longTimeText, BusyWork& work);

// Runs `job` on a thread of its own while `meanwhile` runs here every 30 ms
// (the window stays painted); returns whatever the job threw, null when it
// finished. Nothing the job throws leaves its thread, where it would end the
// program.
std::exception_ptr RunOffThread(const std::function<void()>& job, const std::function<void()>& meanwhile);

// How a compaction ended, with the sizes in bytes.
struct CompactResult {
    enum class Failure {
        None,
        ReadOnly,  // the journal or its folder may not be written: left as it is
        WorkFile,  // the compacted copy `file` could not be made or written (`osError`)
        Copy,      // the engine's copy failed (`error`)
        Replace,   // the copy could not take the journal's place `file` (`osError`)
        Reopen,    // the journal did not open again afterwards (`error`)
    };
    qint64 oldSize = 0;
    qint64 newSize = 0;
    Failure failure = Failure::None;
    QString file;
    int osError = 0;           // errno
    std::exception_ptr error;  // what was thrown
    bool ok() const { return failure == Failure::None; }
};

}  // namespace qlr
