#pragma once
#include "core/AppPaths.h"
#include "storage/BackupRotation.h"
#include "storage/JournalBackups.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace qlr {

class Settings;
class TBusyIndicator;
class TDataModule1;
class TMainForm;
class TPasswordForm;
class TRestoreBackupForm;
class TStatusBarClock;

// The backups in the backup folder: the first start of each day makes one on a
// worker thread once the window shows, the risky commands (compaction, import,
// password change) make one before they run, and "Restore From Backup..."
// puts one back. A backup that fails never stops the user: one line in the
// status bar, and the reason beside the folder in the options. Nothing here
// takes the focus or shows a dialog unless the user asked for it.
class TBackupCommands : public QObject {
    Q_OBJECT
public:
    TBackupCommands(TMainForm& window, const AppPaths& paths, TDataModule1& data, Settings& settings,
                    TStatusBarClock& status, TPasswordForm& password);
    ~TBackupCommands() override;

    // The folder in force: the user's, or "Backups" beside the journal.
    QString folder() const;

    // At the window's first settling: the day's first backup, when due, on a
    // thread of its own.
    void StartDailyBackup();
    // Waits for a daily backup still running (the tests, and the commands that
    // replace the journal).
    void WaitForDailyBackup();
    // Before a risky command: a backup of the open journal, then the thinning,
    // while automatic backups are on (the update's asks for one regardless).
    // True when one was made.
    bool BackupBeforeRisk(bool evenWhenOff = false);
    // Before an update is applied: a backup whatever the setting, with the
    // "Backup Entries" command's message saying where it went.
    void BackupBeforeUpdate();

    // File > "Restore From Backup...".
    void RestoreFromBackupActionExecute();

    // Chooses the file to restore; empty: cancelled. The dialog by default.
    std::function<QString(const QString& folder)> chooseBackup;
    // Asks for the pass phrase of a backup that the one in force does not
    // open; nullopt: cancelled. A password prompt by default.
    std::function<std::optional<QString>(const QString& file)> askPassPhrase;
    // After a restore the panels show the new journal, as at start-up.
    std::function<void()> afterReopen;

signals:
    // A backup into the folder ended (made: `path`; else `failure`).
    void backupFinished(const QString& path, const QString& failure);

private:
    bool defaultFolder() const;
    BackupKeep keep() const;
    BackupRun backupNow();
    void recordOutcome(const BackupRun& run, bool daily);
    void reopenJournal(const QString& typedPassPhrase);

    TMainForm& window_;
    const AppPaths paths_;
    TDataModule1& data_;
    Settings& settings_;
    TStatusBarClock& status_;
    TPasswordForm& password_;
    std::unique_ptr<TBusyIndicator> busy_;
    std::thread daily_;
    TRestoreBackupForm* form_ = nullptr;
};

}  // namespace qlr
