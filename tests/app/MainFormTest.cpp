/*
 * Tests of the main window's start and shutdown and of its status bar clock. Startup::Run opens
 * the journal found through the fixture's paths and shows the window. The lock file exists while
 * the program runs and is gone once the window closes. The clock tests install a FixedClock and
 * call the timer slots by hand, so each tick happens exactly when the test says. Message boxes are
 * recorded by ScriptedMessages, so counts, captions and texts can be checked in order.
 */
#include "app/MainUnit.h"
#include "app/Startup.h"
#include "app/StatusBarClock.h"
#include "core/Clock.h"
#include "testsupport/TestSupport.h"
#include "storage/DatabaseUnit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "AppFolderFixture.h"

using namespace qlr;

namespace {

class MainFormTest : public test::AppFolderFixture {
protected:
    // Counts start at zero for each test, since the fixture is built afresh.
    test::ScriptedMessages messages;
};

}  // namespace

TEST_F(MainFormTest, StartsOnAnEmptyJournalAndLocksItWhileRunning)
{
    {
        // The inner scope destroys the Startup, so the lock file is checked only after everything
        // from the run is gone.
        Startup s(paths);
        ASSERT_TRUE(s.Run());
        EXPECT_EQ(messages.count(), 0);
        EXPECT_TRUE(s.mainForm().isVisible());
        EXPECT_EQ(s.mainForm().windowTitle(), "Quillary");
        EXPECT_TRUE(s.mainForm().appActions()[AppAction::OptionsAction]->isEnabled());
        EXPECT_TRUE(QFile::exists(paths.lockFile()));
        // The day-time timer only runs after the settling phase, which the test runs by calling
        // its slot directly.
        s.mainForm().StartupTimerTimer();
        EXPECT_TRUE(s.status().UpdateDayTimeTimer->isActive());
        EXPECT_FALSE(s.status().statusText(1).isEmpty());
        s.mainForm().close();
    }
    EXPECT_FALSE(QFile::exists(paths.lockFile()));
}

TEST_F(MainFormTest, MissingJournalEndsBeforeAnyWindowShows)
{
    // With the database removed, Run returns false after one message and leaves the window hidden.
    QFile::remove(paths.database());
    QFile ini(paths.settings());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray settingsBefore = ini.readAll();
    ini.close();
    Startup s(paths);
    EXPECT_FALSE(s.Run());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Could Not Launch Quillary");
    EXPECT_FALSE(s.mainForm().isVisible());
    EXPECT_FALSE(
        s.mainForm().appActions()[AppAction::OptionsAction]->isEnabled());  // no command runs without the journal
    s.mainForm().close();
    // The settings file is compared byte for byte, so a failed launch must leave it untouched.
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), settingsBefore);
}

TEST_F(MainFormTest, MidnightIsNoticedWithinOneTick)
{
    // The first tick at 23:59:59 on the 5th emits nothing. After the clock moves to midnight, one
    // tick emits the 6th and remembers it. A third tick on the same day emits nothing more, so
    // each date change is reported once.
    FixedClock clock(QDateTime(QDate(2009, 1, 5), QTime(23, 59, 59)));
    ScopedClock use(clock);
    QMainWindow window;
    TStatusBarClock status(window);
    QList<QDate> changes;
    QObject::connect(&status, &TStatusBarClock::dayChanged, &window, [&](QDate d) { changes.append(d); });
    status.UpdateDayTimeTimerTimer();
    EXPECT_TRUE(changes.isEmpty());
    clock.set(QDateTime(QDate(2009, 1, 6), QTime(0, 0, 0)));
    status.UpdateDayTimeTimerTimer();
    EXPECT_EQ(changes, QList<QDate>{QDate(2009, 1, 6)});
    EXPECT_EQ(status.rememberedDate(), QDate(2009, 1, 6));
    status.UpdateDayTimeTimerTimer();
    EXPECT_EQ(changes.size(), 1);
}

TEST_F(MainFormTest, TheClockShowsTheProgramsDateFormAndTheLongTime)
{
    // The default locale is saved and restored, so the US English format set here does not leak
    // into later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    FixedClock clock(QDateTime(QDate(2026, 12, 13), QTime(21, 5, 17)));
    ScopedClock use(clock);
    QMainWindow window;
    TStatusBarClock status(window);
    status.UpdateDayTimeTimerTimer();
    // 21:05:17 on 13 December 2026 reads as "12/13/2026 9:05:17 PM" in US English.
    EXPECT_EQ(status.statusText(1), "12/13/2026 9:05:17 PM");
    QLocale::setDefault(before);
}

TEST_F(MainFormTest, StatusMessageIsClearedByItsTimer)
{
    QMainWindow window;
    TStatusBarClock status(window);
    status.ShowStatusMessage("Saved");
    EXPECT_EQ(status.statusText(0), "Saved");
    // The message runs a 5000 ms timer; calling its slot by hand clears panel 0 and stops the
    // timer.
    EXPECT_TRUE(status.StatusBarTimer->isActive());
    EXPECT_EQ(status.StatusBarTimer->interval(), 5000);
    status.StatusBarTimerTimer();
    EXPECT_EQ(status.statusText(0), "");
    EXPECT_FALSE(status.StatusBarTimer->isActive());
}

TEST_F(MainFormTest, ProgressBarSitsInsideTheStatusBar)
{
    QMainWindow window;
    TStatusBarClock status(window);
    window.resize(900, 600);
    window.show();
    const QRect g = status.progressBar()->geometry();
    EXPECT_EQ(status.progressBar()->parentWidget(), window.statusBar());
    // With a 900-pixel window, the bar starts at x 200 and is 670 wide, ending 30 pixels short of
    // the right edge. Top 1 and a height two less than the bar's leave one pixel above and below.
    EXPECT_EQ(g.left(), 200);
    EXPECT_EQ(g.top(), 1);
    EXPECT_EQ(g.width(), window.width() - 230);
    EXPECT_EQ(g.height(), window.statusBar()->height() - 2);
}

TEST_F(MainFormTest, MaintenanceCommandsRunFromTheirMenus)
{
    test::ScriptedFileDialogs files;
    // The date fixed here makes the backup's name start with 20091231 and end in QLR.db, which the
    // pattern below matches.
    FixedClock clock(QDateTime(QDate(2009, 12, 31), QTime(10, 38, 17)));
    ScopedClock use(clock);
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    TMainForm& form = s.mainForm();
    EXPECT_TRUE(form.FileMenu->actions().contains(form.appActions()[AppAction::ImportEntriesAction]));
    EXPECT_TRUE(form.ToolsMenu->actions().contains(form.appActions()[AppAction::BackupEntriesAction]));
    EXPECT_TRUE(form.ToolsMenu->actions().contains(form.appActions()[AppAction::CompactDatabaseAction]));

    form.appActions()[AppAction::BackupEntriesAction]->trigger();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Backup Entries");
    EXPECT_EQ(QDir(paths.folder).entryList({"20091231*QLR.db"}).size(), 1);

    form.appActions()[AppAction::CompactDatabaseAction]->trigger();
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.last().caption, "Compact Complete");
    // The journal is open again behind the window: today's entry still saves.
    EXPECT_TRUE(s.data().isReady());

    // With no answer scripted the file dialog is cancelled: its caption and filter are recorded,
    // but no message follows.
    form.appActions()[AppAction::ImportEntriesAction]->trigger();  // cancelled: nothing happens
    EXPECT_EQ(files.captions, QStringList{"Select Quillary Database"});
    // The Windows edition's journal is called QLR.db: any file can be chosen.
    EXPECT_EQ(files.filters, QStringList{"QLR Database (*.mdb *.MDB);;All Files (*)"});
    EXPECT_EQ(messages.count(), 2);

    // A file that does not exist makes the import fail with one message whose text has the
    // legacy-import prefix.
    files.answer(paths.folder + "missing.mdb");
    form.appActions()[AppAction::ImportEntriesAction]->trigger();
    ASSERT_EQ(messages.count(), 3);
    EXPECT_TRUE(messages.last().text.startsWith("error importing legacy data: "));

    // Every command gave the cursor and the status bar back.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(s.status().progressBar()->isVisible());
    form.close();
}
