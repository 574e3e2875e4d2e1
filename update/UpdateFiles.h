#pragma once
#include <QString>

#include <functional>

namespace qlr {

// The update's files in the program's folder. "update.dat" alone is an
// unfinished download; with "update.done" it is a finished, verified one;
// "update.bat" marks an update put in place by the previous run.
struct UpdateFiles {
    QString folder;          // ends with '/'
    QString executableName;  // the program file that "update.dat" replaces

    QString program() const { return folder + QStringLiteral("update.dat"); }
    QString done() const { return folder + QStringLiteral("update.done"); }
    QString script() const { return folder + QStringLiteral("update.bat"); }
    QString userGuide() const { return folder + QStringLiteral("QLR.pdf"); }
    QString executable() const { return folder + executableName; }
};

// The shell script that waits for the program to end, moves "update.dat"
// over the program, waits again and starts the program. Every path is
// quoted for the shell.
QString UpdateScriptText(const UpdateFiles& files);

// Starts a shell script detached from this process, in the given folder,
// with no terminal; false when it could not be started. Tests replace it.
using ScriptStarter = std::function<bool(const QString& script, const QString& folder)>;
bool StartScript(const QString& script, const QString& folder);
// Installs a starter for the whole process; an empty one restores the shell.
void SetScriptStarter(ScriptStarter starter);

struct ApplyHooks {
    bool backupEntries = true;
    bool showLog = true;
    std::function<void()> backup;         // backs the journal up
    std::function<void()> openChangeLog;  // opens the change log in the browser
};

enum class ApplyOutcome {
    Nothing,       // no update waiting
    Discarded,     // an unfinished download was removed
    Started,       // the script runs: the program must end now
    ScriptFailed,  // the script could not be written or started; the update was discarded
};

// The apply step, run first thing at start-up and after a finished download
// when the user chooses to restart.
ApplyOutcome RunApplyStep(const UpdateFiles& files, const ApplyHooks& hooks);

}  // namespace qlr
