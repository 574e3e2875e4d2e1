/*
 * Carries out the journal-wide commands on the main window's actions: backup, compaction, import
 * of an older journal, export of a day range, the desktop shortcut and uninstalling. The
 * constructor ties each action's triggered signal to one handler. All handlers share one busy
 * indicator on the status bar's progress bar. Compaction and import call the beforeRisk hook
 * before they change the journal. Afterwards, import refreshes the calendar, document list and
 * to-do list, while compaction refreshes only the calendar.
 */
#include "app/JournalCommands.h"

#include "app/AppActions.h"
#include "app/BusyIndicator.h"
#include "app/DayNavigation.h"
#include "app/DocumentManager.h"
#include "app/MainUnit.h"
#include "app/StatusBarClock.h"
#include "app/ToDoCommands.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/DateTimeText.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "core/ProgramTitle.h"
#include "editors/EditorWorkspace.h"
#include "panels/CalendarEntriesUnit.h"
#include "panels/DocumentEntriesUnit.h"
#include "panels/ToDoUnit.h"
#include "print/core/DayRange.h"
#include "print/ExportEntriesUnit.h"
#include "settings/Shortcuts.h"
#include "app/messages/JournalMessages.h"
#include "storage/DatabaseUnit.h"
#include "storage/JournalMaintenance.h"
#include "storage/JournalBackups.h"
#include "settings/Settings.h"
#include "legacy/LegacyImportUnit.h"
#include "uninstall/UninstallUnit.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QScopeGuard>

namespace qlr {

// The object is parented to the main window. The busy indicator is made once here, and every
// storage call below receives the same one.
TJournalCommands::TJournalCommands(TMainForm& window, const AppPaths& paths, TDataModule1& data, Settings& settings,
                                   TStatusBarClock& status, TDayNavigation& days, TDocumentManager& documents,
                                   TToDoCommands& toDo)
    : QObject(&window),
      window_(window),
      paths_(paths),
      data_(data),
      status_(status),
      days_(days),
      documents_(documents),
      toDo_(toDo),
      settings_(settings),
      busy_(std::make_unique<TBusyIndicator>(status.progressBar()))
{
    // The handlers take no argument, so the checked flag that triggered carries is dropped.
    const TAppActions& actions = window.appActions();
    connect(actions[AppAction::ImportEntriesAction], &QAction::triggered, this,
            &TJournalCommands::ImportEntriesActionExecute);
    connect(actions[AppAction::ExportEntriesAction], &QAction::triggered, this,
            &TJournalCommands::ExportEntriesActionExecute);
    connect(actions[AppAction::BackupEntriesAction], &QAction::triggered, this,
            &TJournalCommands::BackupEntriesActionExecute);
    connect(actions[AppAction::CompactDatabaseAction], &QAction::triggered, this,
            &TJournalCommands::CompactDatabaseActionExecute);
    connect(actions[AppAction::CreateDesktopShortcutAction], &QAction::triggered, this,
            &TJournalCommands::CreateDesktopShortcutActionExecute);
    connect(actions[AppAction::UninstallAction], &QAction::triggered, this, &TJournalCommands::UninstallActionExecute);
}

TJournalCommands::~TJournalCommands() = default;

void TJournalCommands::BackupEntriesActionExecute()
{
    // The time is read once, so the backup's date and the time text passed with it describe the
    // same moment.
    const QDateTime now = Now();
    BackupEntries(paths_, &data_, now, LongTimeText(now.time()), *busy_);
}

void TJournalCommands::CompactDatabaseActionExecute()
{
    // With no journal open there is nothing to compact, and beforeRisk is not run either.
    if (!data_.isOpen())
        return;
    // The hook runs after the open check and before any change, so it sees the journal as it was.
    if (beforeRisk)
        beforeRisk();
    CompactDatabaseCommand(data_, *busy_);
    days_.calendar()->RefreshCalendar();
}

TExportEntriesForm* TJournalCommands::exportEntriesForm()
{
    // The form is made on the first call with the window passed as its parent; later calls return
    // the same form.
    if (!exportForm_) {
        exportForm_ = new TExportEntriesForm(data_, &settings_, &window_);
        // Only open days whose key lies inside the range being exported are saved; days outside it
        // stay unsaved. The hook returns SaveOpenDays' result.
        exportForm_->beforeExport = [this](const DayRange& range) {
            // What is typed in an open day goes into the file as well.
            return window_.workspace()->SaveOpenDays([&](const QString& key) { return KeyInRange(key, range); });
        };
    }
    return exportForm_;
}

void TJournalCommands::ExportEntriesActionExecute()
{
    // The dialog starts on the month the calendar shows. An empty status means there is nothing to
    // report, so the status bar keeps its text.
    const TExportEntriesForm::Outcome outcome = exportEntriesForm()->Execute(days_.calendar()->DisplayedMonth());
    if (!outcome.status.isEmpty())
        status_.ShowStatusMessage(outcome.status);
    window_.FocusActiveEditor();
}

void TJournalCommands::ImportEntriesActionExecute()
{
    // This return comes before the guard below exists, so with no journal the focus is left where
    // it is.
    if (!data_.isOpen())
        return;
    const QString file =
        GetOpenFileName(&window_, QStringLiteral("Select ") + kProgramTitle + QStringLiteral(" Database"), QString(),
                        kImportFileFilter);
    // The keys go back to the text however the import ends.
    const auto refocus = qScopeGuard([this] { window_.ReturnKeysAfterDialog(); });
    // Cancelling the dialog gives an empty name; the guard still returns the keys on this return.
    if (file.isEmpty())
        return;
    if (beforeRisk)
        beforeRisk();
    // An empty optional means no statistics are shown, but the refreshes below run in both cases.
    const std::optional<LegacyImportCounts> counts = ImportLegacyFile(data_, file, *busy_);
    // Whatever was imported before a failure stays, so the panels show it either way.
    days_.calendar()->RefreshCalendar();
    documents_.documentList()->RebuildDocumentList();
    toDo_.toDoFrame()->RefreshToDoList();
    if (counts)
        ShowInfo(QStringLiteral("Import Statistics"), ImportStatisticsText(*counts), &window_);
}

void TJournalCommands::CreateDesktopShortcutActionExecute()
{
    CreateDesktopShortcut(DesktopShortcuts::forUser(paths_), &window_);
}

void TJournalCommands::UninstallActionExecute()
{
    // The item count is passed as a function, so it is read only when the uninstall asks for it.
    TUninstall::Services services{paths_, QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                  DesktopShortcuts::forUser(paths_), [this] { return data_.CountSavedItems(); }};
    // An empty backup folder in the settings falls back to DefaultBackupFolder.
    services.backupFolder =
        settings_.current().backupFolder.isEmpty() ? DefaultBackupFolder(paths_) : settings_.current().backupFolder;
    TUninstall uninstall(services);
    // On false, nothing is hidden or ended and the program carries on.
    if (!uninstall.Execute(&window_))
        return;
    // The journal is about to go: nothing is saved, the program just ends.
    window_.hide();
    QCoreApplication::quit();
}

}  // namespace qlr
