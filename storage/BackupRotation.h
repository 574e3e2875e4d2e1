#pragma once
// The automatic backups' names, when one is due, and which of them are kept.
// Plain rules without files or clocks: "now" is always a parameter.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace qlr {

// What a backup's file name says: when it was made, and its number within that
// minute (1 for the first, which carries no number).
struct BackupStamp {
    QDateTime at;  // to the minute
    int sequence = 1;
    // The journal as it was just before a restore replaced it: the one copy of
    // what was written since the restored backup, so thinning never takes it.
    bool beforeRestore = false;
    friend auto operator<=>(const BackupStamp& a, const BackupStamp& b)
    {
        if (a.at != b.at)
            return a.at < b.at ? std::strong_ordering::less : std::strong_ordering::greater;
        return a.sequence <=> b.sequence;
    }
    friend bool operator==(const BackupStamp&, const BackupStamp&) = default;
};

// "Quillary 2026-12-13 0905.db"; a second one within the same minute is
// "Quillary 2026-12-13 0905 (2).db"; the one a restore makes first is
// "Quillary 2026-12-13 0905 before restore.db".
QString BackupFileNameFor(const BackupStamp& stamp);
// The stamp of a name of exactly that form; nullopt for any other file, which
// is never ours to remove.
std::optional<BackupStamp> ParseBackupFileName(const QString& fileName);

// Whether the first start of the day is due its backup: the last automatic
// backup was made on another day. A clock set back to an earlier day counts as
// another day too, so a wrong clock never stops the backups.
bool DailyBackupDue(const std::optional<QDate>& lastAutomatic, const QDate& today);

// How many of the newest backups to keep: the newest of each of the last
// `daily` days, `weekly` weeks (ISO weeks) and `monthly` months that have one.
struct BackupKeep {
    int daily = 7;
    int weekly = 4;
    int monthly = 12;
    friend bool operator==(const BackupKeep&, const BackupKeep&) = default;
};

// Of the given file names, those that thinning removes. Names not of the
// backup form are never among them, nor backups made before a restore, nor are backups dated after `now` (a
// clock that was wrong when they were made): they are left for the user.
// Always keeps the newest backup.
QStringList BackupsToRemove(const QStringList& fileNames, const QDateTime& now, const BackupKeep& keep);

}  // namespace qlr
