/*
 * Runs the uninstall dialog and its steps. It warns first when many items are saved, then asks for
 * confirmation with the folder and any kept backup folder named. Next it writes the removal
 * script, removes the desktop and start-up shortcuts, and starts the script through the injected
 * starter. Execute returns true only once the script has started. A refusal returns false
 * silently, and a failure returns false after an error box.
 */
#include "uninstall/UninstallUnit.h"

#include "ui/MessageBox.h"

#include <QFileInfo>
#include <QProcess>

namespace qlr {

QString TUninstall::ManyItemsText()
{
    return QStringLiteral("You've got quite a few entries saved.  All of these entries will be deleted. ") + CRLF + CRLF
           + QStringLiteral("Are you sure you want to delete them?");
}

QString TUninstall::ConfirmText(const QString& folder, const QString& backupFolder)
{
    QString text = QStringLiteral("The following files will be deleted/removed from ") + CRLF + folder + CRLF + CRLF
                   + QStringLiteral("- All Journal Entries (QLR.db)") + CRLF
                   + QStringLiteral("- Any backed-up journal entries") + CRLF
                   + QStringLiteral("- All spell check configurations") + CRLF + QStringLiteral("- Quillary user guide")
                   + CRLF + CRLF;
    if (!backupFolder.isEmpty())
        text += QStringLiteral("The automatic backups are kept in:") + CRLF + backupFolder + CRLF + CRLF;
    return text + QStringLiteral("Are you sure you want to uninstall this program?  ");
}

bool TUninstall::StartDetached(const QString& script, const QString& workingFolder)
{
    // The process is started detached, so it outlives this local QProcess and the program. With
    // all three standard streams on the null device, no terminal is needed.
    QProcess p;
    p.setProgram(QStringLiteral("/bin/sh"));
    p.setArguments({script});
    p.setWorkingDirectory(workingFolder);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    return p.startDetached();
}

bool TUninstall::Execute(QWidget* parent)
{
    // A missing counter gives -1, which never exceeds kManyItems, so the first warning is skipped.
    // For example, 41 items warn first and 40 do not.
    const int items = services_.countSavedItems ? services_.countSavedItems() : -1;
    // The default answer is No, so closing the box or anything but an explicit Yes cancels.
    if (items > kManyItems && AskYesNo(kCaption, ManyItemsText(), MsgAnswer::No, parent) != MsgAnswer::Yes)
        return false;
    const QString folder = services_.paths.folder;
    if (AskYesNo(kCaption, ConfirmText(folder, services_.backupFolder), MsgAnswer::No, parent) != MsgAnswer::Yes)
        return false;

    // The script is written before anything is removed, so a failure leaves
    // the program as it was.
    const QString script = services_.scriptPath;
    QString reason;
    if (!UninstallScript(folder, services_.programName, services_.waitSeconds).write(script, &reason)) {
        ShowError(
            kCaption,
            QStringLiteral("The uninstall script could not be written:") + CRLF + CRLF + script + CRLF + CRLF + reason,
            parent);
        return false;
    }
    // The shortcuts go only after the script exists, so a write failure leaves them in place.
    services_.shortcuts.createOrRemove(kShortcutDesktop, true);
    services_.shortcuts.createOrRemove(kShortcutStartUp, true);
    // The script runs in its own folder, not in the folder it empties.
    if (!services_.startScript(script, QFileInfo(script).absolutePath())) {
        ShowError(kCaption, QStringLiteral("The uninstall script could not be started:") + CRLF + CRLF + script,
                  parent);
        return false;
    }
    return true;
}

}  // namespace qlr
