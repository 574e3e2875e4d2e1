/*
 * Applies a verified update at start-up. RunApplyStep reads the state from which of update.bat,
 * update.dat and update.done exist, then writes and starts a move-and-restart script. Starting
 * goes through a process-wide starter that tests can install. While none is installed, the script
 * runs detached under /bin/sh.
 */
#include "update/UpdateFiles.h"

#include "core/SafeFile.h"
#include "core/ShellQuote.h"

#include <QFile>
#include <QProcess>

namespace qlr {
namespace {

ScriptStarter& InstalledStarter()
{
    // The starter begins empty, so the shell path is used until SetScriptStarter installs one.
    static ScriptStarter starter;
    return starter;
}

bool StartWithShell(const QString& script, const QString& folder)
{
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments({script});
    process.setWorkingDirectory(folder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

void DiscardUpdate(const UpdateFiles& files)
{
    QFile::remove(files.script());
    QFile::remove(files.done());
    QFile::remove(files.program());
}

}  // namespace

QString UpdateScriptText(const UpdateFiles& files)
{
    const QString program = ShellQuote(files.program());
    const QString executable = ShellQuote(files.executable());
    // The pauses give the program time to end. Both %2 placeholders take the same quoted
    // executable path, and exec replaces the shell with the program.
    return QStringLiteral(
               "#!/bin/sh\n"
               "sleep 1\n"
               "mv -f -- %1 %2 && chmod +x -- %2\n"
               "sleep 1\n"
               "exec %2\n")
        .arg(program, executable);
}

bool StartScript(const QString& script, const QString& folder)
{
    const ScriptStarter& starter = InstalledStarter();
    // An empty std::function tests false, which selects the shell.
    return starter ? starter(script, folder) : StartWithShell(script, folder);
}

void SetScriptStarter(ScriptStarter starter)
{
    InstalledStarter() = std::move(starter);
}

ApplyOutcome RunApplyStep(const UpdateFiles& files, const ApplyHooks& hooks)
{
    // With update.bat, update.dat and update.done all present, the script and marker are removed
    // first. The leftover update.dat is then discarded and the result is Discarded.
    if (QFile::exists(files.script())) {
        QFile::remove(files.script());
        QFile::remove(files.done());
    }
    if (!QFile::exists(files.program()))
        return ApplyOutcome::Nothing;
    if (!QFile::exists(files.done())) {
        QFile::remove(files.program());
        return ApplyOutcome::Discarded;
    }
    // Each hook runs only when both its flag and its function are set.
    if (hooks.backupEntries && hooks.backup)
        hooks.backup();
    if (hooks.showLog && hooks.openChangeLog)
        hooks.openChangeLog();

    const bool written = ReplaceFileContents(files.script(), UpdateScriptText(files).toUtf8());
    // On a write or start failure all three files are removed, so the next start-up returns
    // Nothing.
    if (!written || !StartScript(files.script(), files.folder)) {
        DiscardUpdate(files);
        return ApplyOutcome::ScriptFailed;
    }
    return ApplyOutcome::Started;
}

}  // namespace qlr
