/*
 * Checks the apply step that acts on what an earlier run left in the program folder, and the shell
 * script that puts a new program in place. RunApplyStep looks at which of the script, the
 * downloaded program and the done marker exist, and discards incomplete leftovers. When a finished
 * download waits, it runs the backup and change-log hooks and starts the script through the
 * starter installed with SetScriptStarter. RecordedStarts installs a recording starter so no
 * script runs in those cases. The last test runs the script itself under /bin/sh.
 */
#include "update/UpdateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestWaits.h"

using namespace qlr;

namespace {

void Touch(const QString& path, const QByteArray& content = {})
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Records the scripts the apply step starts instead of running them.
struct RecordedStarts {
    RecordedStarts()
    {
        // The starter is process-wide, so this object must outlive every RunApplyStep call that
        // uses it. The destructor clears it so no later step calls into a destroyed recorder.
        SetScriptStarter([this](const QString& script, const QString& folder) {
            started.append({script, folder});
            return succeed;
        });
    }
    ~RecordedStarts() { SetScriptStarter({}); }
    QList<QPair<QString, QString>> started;
    bool succeed = true;
};

}  // namespace

TEST(ApplyStep, FollowsTheFilesLeftByTheLastRun)
{
    struct Case {
        const char* name;
        // The three flags say which files exist before the step; programLeft and doneLeft say
        // which remain after it.
        bool script, program, done;
        ApplyOutcome outcome;
        bool programLeft, doneLeft;
    } cases[] = {
        {"nothing waiting", false, false, false, ApplyOutcome::Nothing, false, false},
        {"unfinished download", false, true, false, ApplyOutcome::Discarded, false, false},
        {"finished download", false, true, true, ApplyOutcome::Started, true, true},
        {"put in place last run", true, false, true, ApplyOutcome::Nothing, false, false},
        // the script's move failed: its marker goes, then the orphan
        {"move failed last run", true, true, true, ApplyOutcome::Discarded, false, false},
    };
    // A done marker without the program means an earlier script already moved it, so the step only
    // clears the markers. A program without the marker is an unfinished download and is removed.
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const UpdateFiles files{dir.path() + "/", "QLR"};
        if (c.script)
            Touch(files.script(), "old");
        if (c.program)
            Touch(files.program(), "new program");
        if (c.done)
            Touch(files.done());
        RecordedStarts starts;
        int backups = 0, logs = 0;
        ApplyHooks hooks{true, true, [&] { ++backups; }, [&] { ++logs; }};
        EXPECT_EQ(RunApplyStep(files, hooks), c.outcome) << c.name;
        EXPECT_EQ(QFile::exists(files.program()), c.programLeft) << c.name;
        EXPECT_EQ(QFile::exists(files.done()), c.doneLeft) << c.name;
        const bool started = c.outcome == ApplyOutcome::Started;
        EXPECT_EQ(backups, started ? 1 : 0) << c.name;
        EXPECT_EQ(logs, started ? 1 : 0) << c.name;
        // A started update keeps the program and the marker for the script and leaves a written
        // script; every other outcome leaves no script behind.
        EXPECT_EQ(QFile::exists(files.script()), started) << c.name;
        ASSERT_EQ(starts.started.size(), started ? 1 : 0) << c.name;
        if (started) {
            EXPECT_EQ(starts.started[0].first, files.script());
            EXPECT_EQ(starts.started[0].second, files.folder);
        }
    }
}

TEST(ApplyStep, BackupAndChangeLogFollowTheirSettings)
{
    QTemporaryDir dir;
    const UpdateFiles files{dir.path() + "/", "QLR"};
    Touch(files.program(), "new");
    Touch(files.done());
    RecordedStarts starts;
    int backups = 0, logs = 0;
    // With both flags off, the step still starts the script, but neither callback runs.
    EXPECT_EQ(RunApplyStep(files, {false, false, [&] { ++backups; }, [&] { ++logs; }}), ApplyOutcome::Started);
    EXPECT_EQ(backups, 0);
    EXPECT_EQ(logs, 0);
}

TEST(ApplyStep, AScriptThatCannotStartDiscardsTheUpdate)
{
    QTemporaryDir dir;
    const UpdateFiles files{dir.path() + "/", "QLR"};
    Touch(files.program(), "new");
    Touch(files.done());
    RecordedStarts starts;
    starts.succeed = false;
    // Empty hooks suffice because the start fails either way. The failure removes all three files,
    // so the next start finds nothing waiting.
    EXPECT_EQ(RunApplyStep(files, {}), ApplyOutcome::ScriptFailed);
    EXPECT_FALSE(QFile::exists(files.program()));
    EXPECT_FALSE(QFile::exists(files.done()));
    EXPECT_FALSE(QFile::exists(files.script()));
}

// The script really runs: it replaces the program in a folder whose name
// holds blanks, quotes and shell syntax, and starts the new program.
TEST(UpdateScript, ReplacesAndStartsTheProgramInAnAwkwardFolder)
{
    QTemporaryDir base;
    // The folder name holds a quote, double quotes, a command substitution and backticks, which
    // the script must hand to the shell as plain text.
    const QString folder = base.path() + "/it's a \"folder\" $(touch pwned) `x`/";
    ASSERT_TRUE(QDir().mkpath(folder));
    const UpdateFiles files{folder, "QLR"};
    Touch(files.executable(), "old program");
    const QString marker = base.path() + "/started";
    // The new program is itself a script that writes the marker, which shows the update script
    // started it.
    Touch(files.program(), ("#!/bin/sh\necho new > '" + marker + "'\n").toUtf8());
    QFile script(files.script());
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(UpdateScriptText(files).toUtf8());
    script.close();

    QProcess sh;
    sh.setWorkingDirectory(folder);
    sh.start("/bin/sh", {files.script()});
    ASSERT_TRUE(sh.waitForFinished(test::kHangGuardMs));
    EXPECT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().constData();
    EXPECT_FALSE(QFile::exists(files.program()));
    QFile moved(files.executable());
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(moved.readAll().startsWith("#!/bin/sh"));
    // Touch creates the file without an execute bit, so this shows the script set it on the moved
    // program.
    EXPECT_TRUE(QFileInfo(files.executable()).isExecutable());
    EXPECT_TRUE(QFile::exists(marker));
    // Neither place where the folder name's command substitution would write holds the file.
    EXPECT_FALSE(QFile::exists(base.path() + "/pwned"));
    EXPECT_FALSE(QFile::exists(folder + "pwned"));
}
