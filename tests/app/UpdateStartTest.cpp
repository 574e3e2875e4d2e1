#include "app/MainUnit.h"
#include "app/SplashUnit.h"
#include "app/Startup.h"
#include "storage/JournalBackups.h"
#include "ui/QuestionStrip.h"
#include "update/UpdateFiles.h"
#include "update/UpdateUnit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "AppFolderFixture.h"
#include "TestWaits.h"

using namespace qlr;

namespace {

class UpdateStartTest : public test::AppFolderFixture {
protected:
    void SetUp() override
    {
        AppFolderFixture::SetUp();
        // No browser in tests: the change log stays closed.
        QFile ini(paths.settings());
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write("ShowLog=0\n");
        SetScriptStarter([this](const QString& script, const QString&) {
            started << script;
            return true;
        });
    }
    void TearDown() override { SetScriptStarter({}); }

    void touch(const QString& name)
    {
        QFile f(paths.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

    test::ScriptedMessages messages;
    QStringList started;
};

}  // namespace

TEST_F(UpdateStartTest, AFinishedDownloadIsHandedToItsScriptAndTheProgramEnds)
{
    touch("update.dat");
    touch("update.done");
    const qsizetype windowsBefore = QApplication::topLevelWidgets().size();
    Startup s(paths);
    EXPECT_TRUE(s.endedForUpdate());
    // It ends before any window or hot key: the updated program takes them.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
    EXPECT_FALSE(s.Run());
    EXPECT_EQ(started, QStringList{paths.file("update.bat")});
    EXPECT_TRUE(QFile::exists(paths.file("update.bat")));
    // The journal was backed up first, into the backup folder, and the user is told where.
    const std::vector<BackupFileInfo> backups = ListBackups(paths.folder + "Backups");
    ASSERT_EQ(backups.size(), 1u);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Backup Entries");
    EXPECT_TRUE(messages.last().text.contains(backups.front().path)) << messages.last().text.toStdString();
    EXPECT_EQ(CountJournal(backups.front().path).has_value(), true);
    EXPECT_EQ(QDir(paths.folder).entryList({"*QLR.db"}, QDir::Files), QStringList{"QLR.db"});
}

TEST_F(UpdateStartTest, AnUnfinishedDownloadIsDiscardedAndTheProgramStarts)
{
    touch("update.dat");
    Startup s(paths);
    EXPECT_FALSE(s.endedForUpdate());
    ASSERT_TRUE(s.Run());
    EXPECT_FALSE(QFile::exists(paths.file("update.dat")));
    EXPECT_TRUE(started.isEmpty());
    s.mainForm().close();
}

TEST_F(UpdateStartTest, HelpMenuCarriesTheUpdateCommandsAndTheCheckTimerStarts)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    const QList<QAction*> help = s.mainForm().HelpMenu->actions();
    EXPECT_TRUE(help.contains(s.updater().CheckForUpdatesAction));
    EXPECT_TRUE(help.contains(s.updater().UserGuideAction));
    s.mainForm().StartupTimerTimer();
    EXPECT_TRUE(s.mainForm().AutoUpdateTimer->isActive());
    EXPECT_EQ(s.mainForm().AutoUpdateTimer->interval(), 3000);
    s.mainForm().close();
}

// A close that comes while the start-up still runs (the splash fading, the
// first-run questions not yet asked) ends the program.
TEST_F(UpdateStartTest, ACloseDuringStartUpEndsTheProgram)
{
    QFile ini(paths.settings());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[OnStartup]\nShowSplash=1\n");  // a first start: no update frequency yet
    ini.close();
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    ASSERT_TRUE(test::WaitUntil([&] { return s.splash().isVisible(); }));
    QTimer::singleShot(0, &s.mainForm(), [&] { s.mainForm().close(); });
    // Only a failure to end reaches this guard.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(test::kHangGuardMs);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(s.mainForm().isVisible());
    EXPECT_FALSE(s.splash().isVisible());
    EXPECT_FALSE(s.mainForm().AutoUpdateTimer->isActive());
    EXPECT_FALSE(s.updater().QuestionStrip->pending());
}
