/*
 * Drives the started program's tray icon, its minimise and restore hot keys, the tray's Exit item
 * and the Uninstall command. SetUp runs the whole start-up, then replaces the tray's desktop check
 * with the trayAvailable flag so that a test can act as if the desktop had no tray. Tests change
 * the tray choice through useTray, and simulate hot keys by emitting the hot key signal. minimise
 * pumps events so the program's reaction to the window-state change has run before anything is
 * checked. TearDown closes the window before Startup is destroyed.
 */
#include "app/MainUnit.h"
#include "app/Sounds.h"
#include "app/Startup.h"
#include "app/TrayIcon.h"
#include "app/hotkeys/HotKeys.h"
#include "testsupport/TestSupport.h"
#include "settings/Settings.h"
#include "storage/DatabaseUnit.h"
#include "storage/LbBlowfish.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

#include "AppFolderFixture.h"

using namespace qlr;

namespace {

// Sound backend that plays nothing, used by the main form built outside Startup.
struct NoSounds : SoundBackend {
    void play(const QString&) override {}
};

class TrayHotKeysTest : public test::AppFolderFixture {
protected:
    void SetUp() override
    {
        AppFolderFixture::SetUp();
        startup = std::make_unique<Startup>(paths);
        ASSERT_TRUE(startup->Run());
        // The lambda reads the flag at each call, so a test may change trayAvailable at any point.
        form().tray()->setTrayAvailable([this] { return trayAvailable; });
    }
    void TearDown() override
    {
        // Closing first lets the close steps run while Startup and everything it owns still exist.
        form().close();
        startup.reset();
    }

    TMainForm& form() { return startup->mainForm(); }
    TTrayIcon& tray() { return *form().tray(); }
    void useTray(bool on)
    {
        // Applies a copy of the current settings with only the tray choice changed.
        SettingsData d = startup->settings().current();
        d.useSystemTray = on;
        startup->settings().apply(d);
    }
    void minimise()
    {
        form().showMinimized();
        QCoreApplication::processEvents();
    }
    // Emits the signal that hot keys raise, as if the system had reported this id.
    void press(int id) { emit startup->hotKeys().hotKeyPressed(id); }

    test::ScriptedMessages messages;
    std::unique_ptr<Startup> startup;
    bool trayAvailable = true;
};

TEST_F(TrayHotKeysTest, WithTheTrayChosenMinimisingTradesTheTaskbarEntryForTheIcon)
{
    EXPECT_FALSE(tray().isIconVisible());  // hidden at start
    // The tray menu holds Show Journal, a separator and Exit, in that order.
    const QList<QAction*> items = tray().TrayPopup->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0)->text(), "Show Journal");
    EXPECT_TRUE(items.at(1)->isSeparator());
    EXPECT_EQ(items.at(2)->text(), "Exit");

    useTray(true);
    form().showMaximized();
    minimise();
    EXPECT_TRUE(tray().isIconVisible());
    EXPECT_FALSE(form().isVisible());
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());  // a closing message box cannot end the program

    // Show Journal brings the window back in the state it had before minimising.
    tray().ShowJournalAction->trigger();
    EXPECT_TRUE(form().isVisible());
    EXPECT_FALSE(form().isMinimized());
    EXPECT_TRUE(form().isMaximized());  // back as it was
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());

    // Switched off, the next minimise takes the icon away and keeps the window.
    useTray(false);
    minimise();
    EXPECT_FALSE(tray().isIconVisible());
    EXPECT_TRUE(form().isVisible());
    EXPECT_TRUE(form().isMinimized());
}

TEST_F(TrayHotKeysTest, WithoutATrayOrWithoutTheChoiceMinimisingIsOrdinary)
{
    // First pass: the tray is chosen but the desktop has none. Second pass: a tray exists but is
    // not chosen. Neither pass may hide the window or show the icon.
    for (bool available : {false, true}) {
        trayAvailable = available;
        useTray(!available);  // no tray on the desktop, or the tray not chosen
        form().showNormal();
        minimise();
        EXPECT_FALSE(tray().isIconVisible());
        EXPECT_TRUE(form().isVisible());
        EXPECT_TRUE(form().isMinimized());
    }
}

TEST_F(TrayHotKeysTest, TheMinimiseKeyTogglesAndBringsAMaximisedWindowBackToNormal)
{
    // Each row gives the state before, whether the tray is chosen, the key pressed and the state
    // expected after. For example, the minimise key on a maximised window gives a normal window
    // rather than a minimised one. The restore key on a maximised window leaves it maximised.
    const struct {
        Qt::WindowState before;
        bool inTray;
        int key;
        Qt::WindowStates after;
    } cases[] = {
        {Qt::WindowNoState, false, kMinimizeHotKeyId, Qt::WindowMinimized},
        {Qt::WindowMaximized, false, kMinimizeHotKeyId, Qt::WindowNoState},
        {Qt::WindowMinimized, false, kMinimizeHotKeyId, Qt::WindowNoState},
        {Qt::WindowMinimized, true, kMinimizeHotKeyId, Qt::WindowNoState},
        {Qt::WindowMinimized, true, kRestoreHotKeyId, Qt::WindowNoState},
        {Qt::WindowMaximized, false, kRestoreHotKeyId, Qt::WindowMaximized},
        {Qt::WindowNoState, false, 7, Qt::WindowNoState},  // not one of ours
    };
    for (const auto& c : cases) {
        useTray(c.inTray);
        // Every row starts from a shown, normal window, whatever the previous row left behind.
        tray().ShowJournal();
        form().setWindowState(Qt::WindowNoState);
        if (c.before == Qt::WindowMinimized)
            minimise();
        else
            form().setWindowState(c.before);
        QCoreApplication::processEvents();
        // A minimised window with the tray chosen is hidden, with only the icon left.
        ASSERT_EQ(form().isVisible(), !c.inTray);
        press(c.key);
        QCoreApplication::processEvents();
        EXPECT_EQ(form().windowState(), c.after) << int(c.before) << " key " << c.key;
        // The window ends hidden only when the tray is chosen and the result is minimised.
        EXPECT_EQ(form().isVisible(), !(c.inTray && c.after == Qt::WindowMinimized));
    }
}

TEST_F(TrayHotKeysTest, HotKeysLeaveTheWindowAloneUntilTheJournalIsOpen)
{
    // This main form is built on its own data module, settings and silent sounds, and no journal
    // is opened for it. So the restore key must leave it hidden.
    TLbBlowfish current, previous;
    TDataModule1 data(paths, {current, previous});
    Settings settings(paths.settings());
    NoSounds silence;
    TSounds sounds(silence, [] { return false; });
    TMainForm other(MainServices{paths, data, settings, sounds});
    other.HotKeyPressed(kRestoreHotKeyId);
    EXPECT_FALSE(other.isVisible());
}

TEST_F(TrayHotKeysTest, ExitFromTheTrayClosesTheWindowTheNormalWay)
{
    useTray(true);
    minimise();
    ASSERT_FALSE(form().isVisible());
    tray().ExitAction->trigger();
    EXPECT_FALSE(form().isVisible());
    // The close steps ran: the view state was written.
    QFile ini(paths.settings());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The MainFormState section appears only if the close steps wrote the window state.
    EXPECT_TRUE(ini.readAll().contains("[MainFormState]"));
}

TEST_F(TrayHotKeysTest, UninstallAsksAndNoLeavesEverythingInPlace)
{
    QAction* uninstall = form().appActions()[AppAction::UninstallAction];
    EXPECT_TRUE(form().ToolsMenu->actions().contains(uninstall));
    EXPECT_EQ(uninstall->text(), "Uninstall Quillary");
    // The scripted No declines the uninstall. The single message counted is that question, and the
    // database file stays in place.
    messages.answer(MsgAnswer::No);
    uninstall->trigger();
    ASSERT_EQ(messages.count(), 1);  // an empty journal: no warning about many entries
    EXPECT_EQ(messages.last().caption, "Uninstall Program");
    EXPECT_TRUE(form().isVisible());
    EXPECT_TRUE(QFile::exists(paths.database()));
}

}  // namespace
