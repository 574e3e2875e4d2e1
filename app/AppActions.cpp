/*
 * Creates the main window's commands as QActions from one table, with one row per AppAction, and
 * files each action under its id so operator[] can return it. Each row gives the object name,
 * caption, optional shortcut, optional icon factory, hint and starting state. Rows marked
 * Suspended go to the CommandEnabler, which keeps them disabled until it is released. The other
 * rows are enabled or disabled at once. Connecting what a command does is left to the controllers.
 */
#include "app/AppActions.h"

#include "app/CommandEnabling.h"
#include "core/ProgramTitle.h"
#include "password/PasswordUnit.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QWidget>

namespace qlr {
namespace {

// How a command starts: held until the journal is open, enabled, or disabled
// until its enabling rule (see CommandEnabling) first looks at the active editor.
enum class Start { Suspended, Enabled, Disabled };

// One row of the table. icon is a function pointer, so a QIcon is built only for a row that has
// one, and a null pointer means no icon.
struct ActionLine {
    AppAction id;
    const char* name;
    QString caption;
    QKeySequence key;
    QIcon (*icon)();
    QString hint;
    Start start;
};

// Key, Ctrl and CtrlShift build single-chord shortcuts. For example, Ctrl(Qt::Key_N) gives the
// Ctrl+N sequence.
QKeySequence Key(Qt::Key key)
{
    return QKeySequence(key);
}
QKeySequence Ctrl(Qt::Key key)
{
    return QKeySequence(Qt::CTRL | key);
}
QKeySequence CtrlShift(Qt::Key key)
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | key);
}

// One line per command: its id, object name, caption, key, icon, hint and start.
std::array<ActionLine, kAppActionCount> Lines()
{
    using A = AppAction;
    // Captions that are not literals are built before the table so that the rows can take them by
    // value.
    const QString uninstall = QStringLiteral("Uninstall ") + kProgramTitle;
    const QString changePassword = QString::fromLatin1(TPasswordForm::kChangePasswordCaption);
    // clang-format off
    return {{
        {A::NewAction,                   "NewAction",                   QStringLiteral("New Document Entry"),                  Ctrl(Qt::Key_N),  nullptr, QStringLiteral("Create a New Document"),                                        Start::Suspended},
        {A::OpenDocumentAction,          "OpenDocumentAction",          QStringLiteral("Open Document Entry"),                 Ctrl(Qt::Key_O),  nullptr, QStringLiteral("Find and open a document"),                                     Start::Suspended},
        {A::RenameAction,                "RenameAction",                QStringLiteral("Rename Document Entry"),               {},               nullptr, QStringLiteral("Give the open document a new name or category"),                Start::Disabled},
        {A::ImportEntriesAction,         "ImportEntriesAction",         QStringLiteral("Import Entries From Previous Version"), {},              nullptr, QStringLiteral("Import the entries and documents of a previous version's database"), Start::Suspended},
        {A::RestoreBackupAction,         "RestoreBackupAction",         QStringLiteral("Restore From Backup..."),              {},               nullptr, QStringLiteral("Put a backup of the journal in its place"),                     Start::Suspended},
        {A::ExportEntriesAction,         "ExportEntriesAction",         QStringLiteral("Export Entries..."),                   {},               nullptr, QStringLiteral("Write the entries of a range of days into one file"),           Start::Suspended},
        {A::ExitAction,                  "ExitAction",                  QStringLiteral("E&xit"),                               {},               nullptr, {},                                                                             Start::Enabled},
        {A::BackupEntriesAction,         "BackupEntriesAction",         QStringLiteral("Backup Entries"),                      {},               nullptr, QStringLiteral("Copy the journal database beside itself"),                      Start::Suspended},
        {A::CompactDatabaseAction,       "CompactDatabaseAction",       QStringLiteral("Compact Database"),                    {},               nullptr, QStringLiteral("Reclaim the free space in the journal database"),               Start::Suspended},
        {A::ChangePasswordAction,        "ChangePasswordAction",        changePassword,                                        {},               nullptr, {},                                                                             Start::Suspended},
        {A::OptionsAction,               "OptionsAction",               QStringLiteral("Options"),                             {},               nullptr, {},                                                                             Start::Suspended},
        {A::CreateDesktopShortcutAction, "CreateDesktopShortcutAction", QStringLiteral("Create Desktop Shortcut"),             {},               nullptr, QStringLiteral("Put a shortcut to Quillary on the desktop"),                    Start::Enabled},
        {A::UninstallAction,             "UninstallAction",             uninstall,                                             {},               nullptr, QStringLiteral("Remove Quillary and its journal from this computer"),           Start::Suspended},
        {A::AboutAction,                 "AboutAction",                 QStringLiteral("About"),                               {},               nullptr, {},                                                                             Start::Enabled},
        {A::RefreshDocsAction,           "RefreshDocsAction",           QStringLiteral("Refresh Documents"),                   {},               nullptr, {},                                                                             Start::Enabled},
        {A::AddToDoItemAction,           "AddToDoItemAction",           QStringLiteral("Add To Do Item"),                      CtrlShift(Qt::Key_A), nullptr, QStringLiteral("Add another To Do item."),                                   Start::Suspended},
        {A::GoToCalendarEntryAction,     "GoToCalendarEntryAction",     QStringLiteral("Go To Calendar Entry"),                Ctrl(Qt::Key_E),  nullptr, {},                                                                             Start::Suspended},
        {A::NextJournalEntryAction,      "NextJournalEntryAction",      QStringLiteral("Go To Next Journal Entry"),            Key(Qt::Key_F8),  nullptr, {},                                                                             Start::Disabled},
        {A::PreviousJournalEntryAction,  "PreviousJournalEntryAction",  QStringLiteral("Go To Previous Journal Entry"),        Key(Qt::Key_F7),  nullptr, {},                                                                             Start::Disabled},
        {A::QuickSearchAction,           "QuickSearchAction",           QStringLiteral("Quick Search"),                        CtrlShift(Qt::Key_Q), nullptr, QStringLiteral("Search every entry and document as you type"), Start::Suspended},
    }};
    // clang-format on
}

}  // namespace

// The actions are parented to the window, so the window owns and deletes them. The registry keeps
// only pointers.
TAppActions::TAppActions(QWidget* window, CommandEnabler& enabler)
{
    // Each row writes the slot of its own id, so row order need not match the enum. An id missing
    // from the table would leave its slot null.
    for (const ActionLine& line : Lines()) {
        auto* a = new QAction(line.caption, window);
        a->setObjectName(QString::fromLatin1(line.name));
        // A row with a shortcut is also added to the window, so the key works wherever the focus
        // is inside it. An empty QKeySequence sets no shortcut.
        if (!line.key.isEmpty()) {
            a->setShortcut(line.key);
            window->addAction(a);
        }
        if (line.icon)
            a->setIcon(line.icon());
        // The hint serves as both the status-bar text and the tooltip.
        if (!line.hint.isEmpty()) {
            a->setStatusTip(line.hint);
            a->setToolTip(line.hint);
        }
        // addSuspended disables the action until release, or enables it at once if release already
        // happened. Disabled rows wait for an enabling rule to turn them on.
        if (line.start == Start::Suspended)
            enabler.addSuspended(a);
        else
            a->setEnabled(line.start == Start::Enabled);
        // Indexed by the enum's value, which runs from 0 to kAppActionCount - 1.
        actions_[std::size_t(line.id)] = a;
    }
}

}  // namespace qlr
