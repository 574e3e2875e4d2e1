#pragma once
#include "core/AppPaths.h"

#include <QObject>

#include <functional>

#include <memory>

namespace qlr {

class Settings;
class TBusyIndicator;
class TDataModule1;
class TDayNavigation;
class TDocumentManager;
class TExportEntriesForm;
class TMainForm;
class TStatusBarClock;
class TToDoCommands;

// The commands on the journal as a whole: "Backup Entries" and "Compact
// Database" (Tools), "Import Entries From Previous Version" and "Export
// Entries..." (File), the desktop shortcut and "Uninstall Quillary" (Tools).
// Long storage work shows the hourglass and the progress bar.
class TJournalCommands : public QObject {
    Q_OBJECT
public:
    TJournalCommands(TMainForm& window, const AppPaths& paths, TDataModule1& data, Settings& settings,
                     TStatusBarClock& status, TDayNavigation& days, TDocumentManager& documents, TToDoCommands& toDo);
    ~TJournalCommands() override;

    void BackupEntriesActionExecute();
    void CompactDatabaseActionExecute();
    void ImportEntriesActionExecute();
    // A range of days into one file, through the export dialog.
    void ExportEntriesActionExecute();
    // The desktop shortcut, made once; an existing one is left as it is.
    void CreateDesktopShortcutActionExecute();
    // Asks twice, then hands the program's folder to the removal script and
    // ends the program.
    void UninstallActionExecute();

    // Runs before compaction and import change the journal (the backup made first).
    std::function<void()> beforeRisk;

    // The export dialog, made the first time it is needed, then kept.
    TExportEntriesForm* exportEntriesForm();

private:
    TMainForm& window_;
    const AppPaths paths_;
    TDataModule1& data_;
    TStatusBarClock& status_;
    TDayNavigation& days_;
    TDocumentManager& documents_;
    TToDoCommands& toDo_;
    Settings& settings_;
    TExportEntriesForm* exportForm_ = nullptr;
    std::unique_ptr<TBusyIndicator> busy_;
};

}  // namespace qlr
