/*
 * Checks the uninstall flow of TUninstall against a program folder and both shortcuts, all set up
 * inside a temporary directory. Each run gets its Services from the fixture: the folder paths, the
 * program name, a callback giving the entry count, the script path, and a starter that records the
 * script and folder it is handed instead of running them. The cases answer the questions through
 * scripted messages. They then check that the shortcuts, the written script and the start call
 * change only after a confirmed Yes, and that write or start failures are reported. The last case
 * starts the script for real and waits for it to empty the folder.
 */
#include "uninstall/UninstallUnit.h"

#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestWaits.h"

namespace qlr {
namespace {

class UninstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        paths = AppPaths::inFolder(dir.filePath("Quillary folder"));
        QDir().mkpath(paths.folder);
        // Three empty files stand for the program's own files. The detached-run test waits until
        // the folder holds no files, so the script has to match each of these names.
        for (const char* name : {"QLR.db", "QLR.ini", "QLR"}) {
            QFile f(paths.file(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // Both shortcuts are made here so each test can tell whether the uninstall removed them.
        // The declining cases expect both still present at the end.
        ASSERT_TRUE(shortcuts.createOrRemove(kShortcutDesktop, false));
        ASSERT_TRUE(shortcuts.createOrRemove(kShortcutStartUp, false));
    }

    TUninstall uninstall(int items)
    {
        // The 0 is handed on to the script, so the text written matches UninstallScript(folder,
        // "QLR", 0), as the confirmed test checks. items is captured by value, so each call
        // answers with its own count.
        return TUninstall({paths, "QLR", shortcuts, [items] { return items; }, scriptPath, 0,
                           [this](const QString& script, const QString& folder) {
                               // Recording instead of starting leaves the program folder
                               // untouched, which lets the confirmed test find the database still
                               // there.
                               started << script << folder;
                               return startResult;
                           }});
    }

    QTemporaryDir dir;
    AppPaths paths;
    DesktopShortcuts shortcuts{{dir.filePath("Desktop"), dir.filePath("autostart"), "/opt/q/QLR", "/opt/q/"}};
    // The tmp folder does not exist yet, so writing the script has to create it. The failure test
    // blocks that by putting a plain file at that name.
    QString scriptPath = dir.filePath("tmp/" + UninstallScript::kFileName);
    QStringList started;
    bool startResult = true;
    test::ScriptedMessages messages;
};

TEST_F(UninstallTest, ManyItemsAreWarnedAboutFirstAndEitherNoChangesNothing)
{
    // The warning comes only above 40 entries: 40 and -1 go straight to the confirmation, while 41
    // shows the warning first. Tracing 41 with {Yes}: the warning is accepted, the confirmation
    // has no scripted answer and falls to its preselected No, so Execute returns false after two
    // questions.
    const struct {
        int items;
        QList<MsgAnswer> answers;
        int questions;
    } cases[] = {
        {40, {MsgAnswer::No}, 1},
        {-1, {MsgAnswer::No}, 1},  // tables not open
        {41, {MsgAnswer::No}, 1},
        {41, {MsgAnswer::Yes, MsgAnswer::No}, 2},
        // Enter alone takes the preselected button, which must keep the journal.
        {0, {}, 1},
        {41, {MsgAnswer::Yes}, 2},
    };
    for (const auto& c : cases) {
        // A fresh ScriptedMessages per case starts its count and its queued answers at zero.
        test::ScriptedMessages m;
        for (MsgAnswer a : c.answers)
            m.answer(a);
        EXPECT_FALSE(uninstall(c.items).Execute());
        ASSERT_EQ(m.count(), c.questions) << c.items;
        for (const auto& shown : m.shown()) {
            EXPECT_EQ(shown.request.caption, "Uninstall Program");
            EXPECT_EQ(shown.request.icon, MsgIcon::Question);
            EXPECT_EQ(shown.request.buttons, MsgButtons::YesNo);
            EXPECT_EQ(shown.request.defaultButton, MsgAnswer::No);
        }
        if (c.items > 40) {
            EXPECT_EQ(m.shown().first().request.text,
                      "You've got quite a few entries saved.  All of these entries will be deleted. \r\n\r\n"
                      "Are you sure you want to delete them?");
            EXPECT_EQ(m.shown().first().request.defaultButton, MsgAnswer::No);
        }
        // The confirmation is the last message whenever it was reached, either with no warning or
        // after a warning answered Yes.
        if (c.questions == 2 || c.items <= 40) {
            EXPECT_EQ(m.last().text, TUninstall::ConfirmText(paths.folder));
        }
    }
    // Checked once after all cases, since a change made by any one of them would show here.
    EXPECT_TRUE(shortcuts.exists(kShortcutDesktop));
    EXPECT_TRUE(shortcuts.exists(kShortcutStartUp));
    EXPECT_FALSE(QFile::exists(scriptPath));
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(UninstallTest, ConfirmedRemovesTheShortcutsAndStartsTheScriptFromTheTemporaryFolder)
{
    EXPECT_EQ(TUninstall::ConfirmText("/home/ann/Quillary/"),
              "The following files will be deleted/removed from \r\n/home/ann/Quillary/\r\n\r\n"
              "- All Journal Entries (QLR.db)\r\n- Any backed-up journal entries\r\n"
              "- All spell check configurations\r\n- Quillary user guide\r\n\r\n"
              "Are you sure you want to uninstall this program?  ");
    // Two answers are needed because 41 entries bring the warning before the confirmation.
    messages.answer(MsgAnswer::Yes);
    messages.answer(MsgAnswer::Yes);
    EXPECT_TRUE(uninstall(41).Execute());
    EXPECT_EQ(messages.count(), 2);
    EXPECT_FALSE(shortcuts.exists(kShortcutDesktop));
    EXPECT_FALSE(shortcuts.exists(kShortcutStartUp));
    // The starter receives the script's own temporary folder, not the program folder that the
    // script will empty.
    EXPECT_EQ(started, (QStringList{scriptPath, dir.filePath("tmp")}));
    QFile script(scriptPath);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(script.readAll()), UninstallScript(paths.folder, "QLR", 0).text());
    EXPECT_TRUE(QFile::exists(paths.database()));  // the script removes it, not the program
}

TEST_F(UninstallTest, AScriptThatCannotBeWrittenOrStartedIsReportedAndTheProgramStays)
{
    // A file where the temporary folder should be.
    QFile blocker(dir.filePath("tmp"));
    // A plain file at the tmp path makes creating the script's folder fail.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    messages.answer(MsgAnswer::Yes);
    // Zero entries skip the warning, so one Yes reaches the write, and the second message is the
    // error.
    EXPECT_FALSE(uninstall(0).Execute());
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.last().icon, MsgIcon::Error);
    EXPECT_TRUE(messages.last().text.startsWith("The uninstall script could not be written:\r\n\r\n" + scriptPath));
    EXPECT_TRUE(shortcuts.exists(kShortcutDesktop));
    EXPECT_TRUE(started.isEmpty());

    // The message count keeps growing across both halves, hence 4 after this run: the confirmation
    // and an error again.
    QFile::remove(dir.filePath("tmp"));
    startResult = false;
    messages.answer(MsgAnswer::Yes);
    EXPECT_FALSE(uninstall(0).Execute());
    ASSERT_EQ(messages.count(), 4);
    EXPECT_EQ(messages.last().text, "The uninstall script could not be started:\r\n\r\n" + scriptPath);
}

// The script started as the program starts it outlives the call and empties
// the folder of the program's files.
TEST_F(UninstallTest, TheQuestionNamesTheBackupFolderAsKept)
{
    messages.answer(MsgAnswer::No);
    // Services are built by hand so that backupFolder can be set. Three entries stay under the
    // warning limit, which leaves the confirmation as the only question.
    TUninstall::Services s{
        paths, "QLR", shortcuts, [] { return 3; }, scriptPath, 0, [](const QString&, const QString&) { return true; }};
    s.backupFolder = "/media/sync/Journal backups";
    EXPECT_FALSE(TUninstall(s).Execute());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.last().text.contains("The automatic backups are kept in:\r\n/media/sync/Journal backups\r\n"))
        << messages.last().text.toStdString();
    EXPECT_EQ(messages.last().text, TUninstall::ConfirmText(paths.folder, s.backupFolder));
}

TEST_F(UninstallTest, TheDetachedScriptRemovesTheProgramsFilesAndNoBackupFolder)
{
    // The automatic backups: in the default folder beside the journal, and elsewhere.
    const QStringList backups = {paths.folder + "Backups/Quillary 2026-12-13 0905.db",
                                 dir.filePath("Sync/Quillary 2026-12-13 0905.db")};
    for (const QString& b : backups) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(b).absolutePath()));
        QFile f(b);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A delay of 0 lets the script act at once, within the wait below.
    ASSERT_TRUE(UninstallScript(paths.folder, "QLR", 0).write(scriptPath));
    ASSERT_TRUE(TUninstall::StartDetached(scriptPath, dir.filePath("tmp")));
    // entryList with QDir::Files ignores the Backups sub-folder, so the wait ends once the three
    // program files are gone.
    EXPECT_TRUE(test::WaitUntil([this] { return QDir(paths.folder).entryList(QDir::Files).isEmpty(); }))
        << QDir(paths.folder).entryList(QDir::Files).join(", ").toStdString();
    for (const QString& b : backups)
        EXPECT_TRUE(QFile::exists(b)) << b.toStdString();
}

}  // namespace
}  // namespace qlr
