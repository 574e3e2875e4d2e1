#pragma once
// What the journal's commands tell the user. Storage opens, copies, compacts
// and imports, and reports how it went (an outcome, or an exception); these
// put that into words and show it through the message seam (core/MessageBox.h).
// A failure is named by DescribeFailure (storage/Failures.h): the engine's own
// text never reaches a message box.
#include "core/AppPaths.h"
#include "ui/MessageBox.h"
#include "storage/BusyWork.h"
#include "storage/JournalMaintenance.h"
#include "legacy/LegacyImportUnit.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace qlr {

class TDataModule1;

// A message in the middle of long work: the normal cursor while it shows.
MsgAnswer ShowMessageDuringWork(BusyWork& work, const MessageRequest& request);

// ---- Opening ----------------------------------------------------------------

// Where the import is found.
inline const QString kImportCommandPath = QStringLiteral("File > Import Entries From Previous Version");

// What the file at `path`, a journal of the Windows edition (storage/
// WindowsEdition.h), is and how its contents come in: "... is a journal of
// the Windows edition ...".
QString WindowsEditionJournalText(const QString& path);

// Opens the journal at start (TDataModule1::OpenDatabase): asks its questions
// and says why it did not open. False: the program must end.
bool OpenJournal(TDataModule1& data);
// Warns when the journal cannot be written; returns whether it cannot.
bool CheckReadOnly(TDataModule1& data);

// ---- Backup and compaction --------------------------------------------------

// The "Backup Entries" command (BackupJournal) and its message. True when
// copied. `open` is the program's data module, null before there is one.
bool BackupEntries(const AppPaths& paths, TDataModule1* open, const QDateTime& now, const QString& longTimeText,
                   BusyWork& work);

// "Compacted 1.23 MB to 0.98 MB - decreased by 20.3%.      ": megabytes of
// 10^6 bytes to two decimals, the decrease to one, halves to even.
QString CompactCompleteText(qint64 oldSize, qint64 newSize, const QLocale& locale = QLocale());

// The "Compact Database" command around TDataModule1::CompactJournalDatabase:
// compacts, reopens the journal and shows the outcome.
CompactResult CompactDatabaseCommand(TDataModule1& data, BusyWork& work);

// ---- Backups in their folder and restore ------------------------------------

inline const QString kRestoreCaption = QStringLiteral("Restore From Backup");

// The message of the backup an update makes first: where it went, as the
// "Backup Entries" command says it, or which copy failed.
void ShowUpdateBackupOutcome(const QString& journal, const QString& folder, const QString& backup, bool copied);
// The status bar's line when a backup into the backup folder failed.
QString BackupFailedStatusText(const QString& reason);
// Why a file offered for restoring is refused: not a journal, or damaged.
QString RestoreRefusalText(const QString& file, bool damaged, const QString& detail);
// The question before a restore replaces the journal.
QString RestoreQuestionText(const QString& file, int entries, int documents);

// ---- Import -----------------------------------------------------------------

// "Number of Calendar Entries Imported: ..." as the import's last message,
// with the to-do items' counts after it when the file had a to-do list.
QString ImportStatisticsText(const LegacyImportCounts& counts);

// The message of a row the import passed over.
MessageRequest ImportNoticeMessage(const ImportNotice& notice);

// The import command once the file is chosen: each row passed over is told as
// it comes; a failure that ends it is told as "error importing legacy data: "
// and why, and gives nullopt. The statistics are the caller's to show, once
// the panels show the new rows.
std::optional<LegacyImportCounts> ImportLegacyFile(const LegacyImportTarget& target, const QString& path,
                                                   BusyWork& work);
std::optional<LegacyImportCounts> ImportLegacyFile(TDataModule1& data, const QString& path, BusyWork& work);
// The same for rows already read.
std::optional<LegacyImportCounts> ImportLegacyJournal(TDataModule1& data, const LegacyJournal& journal, BusyWork& work);

}  // namespace qlr
