#pragma once
#include "core/AppPaths.h"
#include "storage/BusyWork.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace qlr {

class Connection;
class TDataModule1;

// The backup's file name: today's date key, the time in the locale's long
// time form without ":" and blanks, then "QLR.db" (20091231103817AMQLR.db).
QString BackupFileName(const QDate& today, const QString& longTimeText);

// Copies the open database into a new file with SQLite's online backup: a
// consistent copy even while the journal is open. The target must not exist;
// it is never overwritten. The copy is written under an unfinished name beside
// the target, owner-only, and renamed to the target once complete and on disk;
// unfinished copies of killed runs in that folder are removed first. Throws
// DbError; nothing is left under either name then.
void BackupDatabaseTo(Connection& source, const QString& target, BusyWork& work);

// The "Backup Entries" command: copies the journal beside itself under the
// backup name made from `now` and shows the outcome. True when copied.
// `open` is the program's connection to the journal; without one (before the
// journal is opened) a read-only connection of its own is used.
bool BackupEntries(const AppPaths& paths, Connection* open, const QDateTime& now, const QString& longTimeText,
                   BusyWork& work);

// The sizes a compaction reports, in bytes; `error` is empty on success.
struct CompactResult {
    qint64 oldSize = 0;
    qint64 newSize = 0;
    QString error;
};

// "Compacted 1.23 MB to 0.98 MB - decreased by 20.3%.      ": megabytes of
// 10^6 bytes to two decimals, the decrease to one, halves to even.
QString CompactCompleteText(qint64 oldSize, qint64 newSize, const QLocale& locale = QLocale());

// The "Compact Database" command around TDataModule1::CompactJournalDatabase:
// compacts, reopens the tables and shows the outcome.
CompactResult CompactDatabaseCommand(TDataModule1& data, BusyWork& work);

}  // namespace qlr
