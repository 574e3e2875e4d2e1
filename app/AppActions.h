#pragma once
#include <QList>

#include <array>

class QAction;
class QWidget;

namespace qlr {

class CommandEnabler;

// The main window's own commands; each name is also its action's object name.
// Editing, printing, spelling, search and update commands belong to their own
// libraries.
enum class AppAction {
    NewAction,
    OpenDocumentAction,
    RenameAction,
    ImportEntriesAction,
    RestoreBackupAction,
    ExportEntriesAction,
    ExitAction,
    BackupEntriesAction,
    CompactDatabaseAction,
    ChangePasswordAction,
    OptionsAction,
    CreateDesktopShortcutAction,
    UninstallAction,
    AboutAction,
    RefreshDocsAction,
    AddToDoItemAction,
    GoToCalendarEntryAction,
    NextJournalEntryAction,
    PreviousJournalEntryAction,
    QuickSearchAction,
};
inline constexpr int kAppActionCount = int(AppAction::QuickSearchAction) + 1;

// One registry of those commands: each is made once from its line (caption,
// key, icon, hint, and how it starts), with the window as its parent. A
// command with a key is added to the window, so the key works wherever the
// focus is in it. What a command does is connected by the controller that
// owns it; the window's menus are assembled from here.
class TAppActions {
public:
    TAppActions(QWidget* window, CommandEnabler& enabler);

    QAction* operator[](AppAction id) const { return actions_[std::size_t(id)]; }
    QList<QAction*> all() const { return {actions_.begin(), actions_.end()}; }

private:
    std::array<QAction*, kAppActionCount> actions_{};
};

}  // namespace qlr
