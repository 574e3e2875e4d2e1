/*
 * Checks the main window's layout: which panels a first run shows, collapsing panels to side
 * strips and restoring them, the View commands and their check marks, saving and restoring the
 * view state through an ini file, centring the placeholder title, and minimising panels on a tab
 * double-click. The same file covers sound gating, WAV parsing and volume scaling, the command
 * enabler and the window caption. LayoutTest builds a TMainLayout on a plain QMainWindow, with a
 * TSounds whose backend records sound names instead of playing them, so each test can assert which
 * sounds were requested and in what order.
 */
#include "app/CommandEnabling.h"
#include "app/MainLayout.h"
#include "app/MainUnit.h"
#include "app/PanelWidgets.h"
#include "app/Sounds.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "storage/DatabaseUnit.h"
#include "storage/LbBlowfish.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTest>
#include <QToolButton>
#include <QLabel>
#include <QMainWindow>
#include <QSplitter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace qlr;

namespace {

// Appends each requested name in call order, so a test can compare the exact sequence or just
// count the requests.
struct RecordingSounds : SoundBackend {
    QStringList played;
    void play(const QString& name) override { played.append(name); }
};

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The first-run test still expects an 800x600 window, so restoring the view state replaces
        // this size rather than keeping it.
        window.resize(1000, 700);
    }
    QString iniPath() const { return dir.filePath("QLR.ini"); }

    QTemporaryDir dir;
    RecordingSounds backend;
    // The predicate always returns true, so the setting-gated sounds (START, MINIMIZE) reach the
    // backend in every layout test.
    TSounds sounds{backend, [] { return true; }};
    QMainWindow window;
    // Declared after window and sounds, so both exist before the layout receives their addresses,
    // and the layout is destroyed before them.
    TMainLayout layout{&window, &sounds};
};

}  // namespace

TEST_F(LayoutTest, FirstRunShowsCalendarCollapsesDocumentsAndCentresTheWindow)
{
    IniFile ini(iniPath());
    // The ini file does not exist yet in the fresh temporary folder, so ReadViewState yields
    // first-run values.
    layout.RestoreViewState(ini, ReadViewState(ini), QRect(0, 0, 1280, 1024));
    EXPECT_TRUE(TMainLayout::shown(layout.LeftPanel));
    EXPECT_FALSE(TMainLayout::shown(layout.LeftSideBarPanel));
    EXPECT_FALSE(TMainLayout::shown(layout.RightPanel));
    EXPECT_TRUE(TMainLayout::shown(layout.RightSideBarPanel));
    EXPECT_FALSE(TMainLayout::shown(layout.ToDoPanel));
    EXPECT_FALSE(TMainLayout::shown(layout.SearchResultsPanel));
    // The window is centred on the given 1280x1024 screen: (1280 - 800) / 2 = 240 and (1024 - 600)
    // / 2 = 212.
    EXPECT_EQ(window.geometry(), QRect(240, 212, 800, 600));
    EXPECT_TRUE(layout.ViewCalendarAction->isChecked());
    EXPECT_FALSE(layout.ViewDocumentsAction->isChecked());
    EXPECT_TRUE(backend.played.isEmpty());  // restoring is silent
}

TEST_F(LayoutTest, CalendarNarrowerThan190CollapsesAndComesBackAt200)
{
    window.show();
    QList<int> sizes = layout.SideSplitter->sizes();
    const int total = sizes[0] + sizes[1] + sizes[2];
    // Sets the calendar pane to 189, one pixel under the collapse limit, keeps the third pane
    // unchanged and gives the rest to the middle, so the total stays the same.
    layout.SideSplitter->setSizes({189, total - 189 - sizes[2], sizes[2]});
    ASSERT_EQ(layout.LeftPanel->width(), 189);
    // setSizes does not emit splitterMoved, so the signal is emitted by hand to act as the end of
    // a user drag.
    emit layout.SideSplitter->splitterMoved(189, 1);
    EXPECT_FALSE(TMainLayout::shown(layout.LeftPanel));
    EXPECT_TRUE(TMainLayout::shown(layout.LeftSideBarPanel));
    EXPECT_EQ(backend.played, QStringList{"MINIMIZE"});
    emit layout.LeftSideBarPanel->clicked();
    EXPECT_TRUE(TMainLayout::shown(layout.LeftPanel));
    EXPECT_FALSE(TMainLayout::shown(layout.LeftSideBarPanel));
    // The strip restores the calendar to 200 pixels, not to the 189 it was collapsed from.
    EXPECT_EQ(layout.SideSplitter->sizes()[0], 200);
}

TEST_F(LayoutTest, ViewCommandsToggleAndTheirChecksFollow)
{
    struct Case {
        QAction* action;
        QWidget* panel;
    };
    // Each View command is paired with the widget whose visibility it flips; the toolbar is
    // toggled in the same way as the panels.
    const Case cases[] = {
        {layout.ViewCalendarAction, layout.LeftPanel},  {layout.ViewDocumentsAction, layout.RightPanel},
        {layout.ViewToDoListAction, layout.ToDoPanel},  {layout.ViewSearchResultsAction, layout.SearchResultsPanel},
        {layout.ViewToolbarAction, layout.MainToolbar},
    };
    for (const Case& c : cases) {
        const bool before = TMainLayout::shown(c.panel);
        c.action->trigger();
        // The action text is streamed into the message so a failure names the command that broke.
        EXPECT_EQ(TMainLayout::shown(c.panel), !before) << c.action->text().toStdString();
        EXPECT_EQ(c.action->isChecked(), !before) << c.action->text().toStdString();
        c.action->trigger();
        EXPECT_EQ(TMainLayout::shown(c.panel), before) << c.action->text().toStdString();
    }
}

TEST_F(LayoutTest, ClosingACollapsedPanelHidesItsStripToo)
{
    // Collapsing hides the calendar and shows its strip, which is the starting point for the
    // toggles below.
    layout.MinimizeCalendar();
    ASSERT_TRUE(TMainLayout::shown(layout.LeftSideBarPanel));
    layout.ViewCalendarAction->trigger();  // closed panel: the command opens it
    EXPECT_TRUE(TMainLayout::shown(layout.LeftPanel));
    EXPECT_FALSE(TMainLayout::shown(layout.LeftSideBarPanel));
    // The second trigger closes the panel, and its strip stays hidden too, so a closed calendar
    // leaves no strip behind.
    layout.ViewCalendarAction->trigger();
    EXPECT_FALSE(TMainLayout::shown(layout.LeftPanel));
    EXPECT_FALSE(TMainLayout::shown(layout.LeftSideBarPanel));
}

TEST_F(LayoutTest, SavedStateComesBackAndMaximisedKeepsTheNormalPlace)
{
    IniFile ini(iniPath());
    layout.RestoreViewState(ini, ReadViewState(ini), QRect(0, 0, 1280, 1024));  // first run
    // Opens the documents panel; the saved state read back below expects it shown and not
    // minimised.
    layout.RestoreDocuments();
    layout.ToggleToDo();
    window.setGeometry(100, 120, 900, 650);
    // Saves the normal placement (100, 120, 900, 650) while the window is not maximised.
    ASSERT_TRUE(WriteViewState(ini, layout.CurrentViewState(ReadViewState(ini))));

    window.showMaximized();
    // The read-back below expects the bounds to remain the normal placement saved above, not the
    // maximised size.
    ViewState maxed = layout.CurrentViewState(ReadViewState(ini));
    maxed.maximized = true;
    ASSERT_TRUE(WriteViewState(ini, maxed));

    const ViewState back = ReadViewState(ini);
    EXPECT_TRUE(back.maximized);
    EXPECT_EQ(back.left, 100);
    EXPECT_EQ(back.top, 120);
    EXPECT_EQ(back.width, 900);
    EXPECT_EQ(back.height, 650);
    EXPECT_TRUE(back.toDoPanel);
    EXPECT_TRUE(back.documentPanel);
    EXPECT_FALSE(back.documentMin);

    // A second window and layout are restored from the saved state, so panels and the maximised
    // flag come back in a new instance.
    QMainWindow other;
    TMainLayout again(&other, &sounds);
    again.RestoreViewState(ini, back, QRect(0, 0, 1280, 1024));
    EXPECT_TRUE(TMainLayout::shown(again.RightPanel));
    EXPECT_TRUE(TMainLayout::shown(again.ToDoPanel));
    EXPECT_TRUE(other.windowState() & Qt::WindowMaximized);
}

TEST_F(LayoutTest, PlaceholderCentresTheProgramName)
{
    layout.setProgramTitle("Quillary");
    window.show();
    // The window is resized for each size in turn, and the label position is checked afresh after
    // each resize.
    for (const QSize size : {QSize(601, 400), QSize(480, 333)}) {
        window.resize(size + QSize(300, 200));
        const QWidget* panel = layout.PlaceHolder;
        const QLabel* label = layout.PlaceHolder->TitleLabel;
        // x = round((panel width - label width) / 2). For example, a 601-wide panel with a
        // 200-wide label gives 200.5, which nearbyint rounds to 200 under the default
        // round-to-even mode.
        EXPECT_EQ(label->x(), int(std::nearbyint((panel->width() - label->width()) / 2.0)));
        // The label's top sits 44 pixels above the panel's rounded vertical midpoint.
        EXPECT_EQ(label->y(), int(std::nearbyint(panel->height() / 2.0)) - 44);
        EXPECT_GT(label->x(), 0);
    }
    EXPECT_EQ(layout.CentrePanel->currentWidget(), layout.PlaceHolder);
    // The stacked centre shows the placeholder until editors are shown; ShowEditors(true) switches
    // it to the main panel.
    layout.ShowEditors(true);
    EXPECT_EQ(layout.CentrePanel->currentWidget(), layout.MainPanel);
}

TEST_F(LayoutTest, TabDoubleClickMinimisesEveryVisiblePanelWhenThereIsRoomToGain)
{
    window.show();
    layout.RestoreDocuments();
    ASSERT_TRUE(TMainLayout::shown(layout.SearchResultsPanel));
    ASSERT_TRUE(TMainLayout::shown(layout.ToDoPanel));
    // With both side panels and both lower panels open, one double-click collapses the sides to
    // strips and brings both lower panels down to 27 pixels. One sound is requested per minimised
    // panel, four in all.
    layout.TabPanelDblClick();
    EXPECT_TRUE(TMainLayout::shown(layout.LeftSideBarPanel));
    EXPECT_TRUE(TMainLayout::shown(layout.RightSideBarPanel));
    EXPECT_EQ(layout.SearchResultsPanel->height(), 27);
    EXPECT_EQ(layout.ToDoPanel->height(), 27);
    EXPECT_EQ(backend.played.size(), 4);

    // Nothing to gain: no side panel open and the search results at their least.
    layout.ToggleCalendar();
    // The calendar was left collapsed, so the first toggle opened it and this second one closes it
    // together with its strip; the document toggles below work the same way.
    layout.ToggleCalendar();
    layout.ToggleDocuments();
    layout.ToggleDocuments();
    ASSERT_FALSE(TMainLayout::shown(layout.LeftPanel));
    ASSERT_FALSE(TMainLayout::shown(layout.RightPanel));
    QList<int> sizes = layout.SearchSplitter->sizes();
    // The first pane is set to 26 and the second takes the rest, so the splitter's total is
    // unchanged.
    layout.SearchSplitter->setSizes({26, sizes[0] + sizes[1] - 26});
    QList<int> toDo = layout.ToDoSplitter->sizes();
    // The to-do pane gets 150 at the bottom. The double-click that follows leaves it at 150 and
    // requests no sound, because there is nothing to gain.
    layout.ToDoSplitter->setSizes({toDo[0] + toDo[1] - 150, 150});
    backend.played.clear();
    layout.TabPanelDblClick();
    EXPECT_EQ(layout.ToDoPanel->height(), 150);
    EXPECT_TRUE(backend.played.isEmpty());
}

// The predicate is read on each Play, so flipping `on` takes effect at once. START and MINIMIZE
// depend on it; BALLOON is passed on even while it returns false.
TEST(Sounds, MinimiseAndStartFollowTheSettingBalloonAlwaysPlays)
{
    RecordingSounds backend;
    bool on = false;
    TSounds sounds(backend, [&] { return on; });
    for (const char* s : {"START", "MINIMIZE", "BALLOON"})
        sounds.Play(s);
    EXPECT_EQ(backend.played, QStringList{"BALLOON"});
    on = true;
    sounds.Play("START");
    sounds.Play("MINIMIZE");
    EXPECT_EQ(backend.played, (QStringList{"BALLOON", "START", "MINIMIZE"}));
}

TEST(Sounds, TheEmbeddedWavesReadAsPcm)
{
    for (const char* name : {"start", "minimize", "balloon"}) {
        // QLR_SOURCE_DIR is a string literal joined to the path at compile time, so the waves are
        // read from the source tree.
        QFile f(QStringLiteral(QLR_SOURCE_DIR "/app/sounds/") + name + ".wav");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        const std::optional<WaveSound> w = ReadWave(f.readAll());
        ASSERT_TRUE(w) << name;
        EXPECT_EQ(w->channels, 1);
        EXPECT_EQ(w->rate, 22050);
        EXPECT_EQ(w->bitsPerSample, 16);
        EXPECT_GT(w->samples.size(), 1000);
    }
}

TEST(Sounds, WavesThatAreNotPlainPcmAreRefused)
{
    // Builds a minimal RIFF/WAVE image: the header, a 16-byte fmt chunk carrying the given format
    // tag and bit depth, then a data chunk whose declared size and payload are passed in
    // separately, so they can disagree.
    const auto wave = [](quint16 format, quint16 bits, quint32 dataSize, QByteArray data) {
        QByteArray b = "RIFF" + QByteArray(4, 0) + "WAVEfmt " + QByteArray::fromHex("10000000");
        b += QByteArray::fromRawData(reinterpret_cast<const char*>(&format), 2);
        b += QByteArray::fromHex(
            "0100"
            "22560000"
            "44ac0000"
            "0200");
        b += QByteArray::fromRawData(reinterpret_cast<const char*>(&bits), 2);
        b += "data" + QByteArray::fromRawData(reinterpret_cast<const char*>(&dataSize), 4) + data;
        return b;
    };
    EXPECT_TRUE(ReadWave(wave(1, 16, 4, "abcd")));
    // A declared size of 5 yields only 4 bytes of samples; the trailing byte that cannot complete
    // a frame is dropped.
    EXPECT_EQ(ReadWave(wave(1, 16, 5, "abcde"))->samples, "abcd");  // no half frame
    EXPECT_FALSE(ReadWave(wave(3, 32, 4, "abcd")));                 // floating point
    EXPECT_FALSE(ReadWave(wave(1, 24, 3, "abc")));                  // 24-bit
    // The declared data size runs past the 4 bytes actually present, and the wave is refused
    // rather than cut short.
    EXPECT_FALSE(ReadWave(wave(1, 16, 400, "abcd")));               // data beyond the end
    EXPECT_FALSE(ReadWave("RIFF"));
    // 64 bytes of filler carry no RIFF header and are refused.
    EXPECT_FALSE(ReadWave(QByteArray(64, 'x')));
}

TEST(Sounds, VolumeScalesSamplesAroundSilence)
{
    WaveSound s16{1, 22050, 16,
                  QByteArray::fromHex("e803"
                                      "18fc"
                                      "0000")};  // 1000, -1000, 0
    // Signed 16-bit little-endian samples are scaled about zero: 1000 becomes 500, -1000 becomes
    // -500, and 0 stays 0.
    ScaleVolume(s16, 0.5);
    EXPECT_EQ(s16.samples, QByteArray::fromHex("f401"
                                               "0cfe"
                                               "0000"));  // 500, -500, 0
    // 8-bit WAV samples are unsigned with silence at 0x80, so scaling works on the distance from
    // 128.
    WaveSound s8{1, 8000, 8,
                 QByteArray::fromHex("80"
                                     "ff"
                                     "00")};
    ScaleVolume(s8, 0.5);
    // At half volume, 128 stays 128; 255 becomes 128 + 127 * 0.5 = 191.5, stored as 191 (0xbf); 0
    // becomes 128 - 64 = 64 (0x40).
    EXPECT_EQ(s8.samples, QByteArray::fromHex("80"
                                              "bf"
                                              "40"));
}

// An action added while the enabler is suspended stays disabled until release(). Any action added
// after release() keeps its enabled state.
TEST(CommandEnabling, NothingRunsUntilReleased)
{
    QAction view("Calendar Entries");
    CommandEnabler enabler;
    enabler.addSuspended(&view);
    EXPECT_FALSE(view.isEnabled());
    enabler.release();
    EXPECT_TRUE(view.isEnabled());
    QAction late("Options");
    enabler.addSuspended(&late);
    EXPECT_TRUE(late.isEnabled());
}

// Builds the full main form on a temporary folder, with two empty ciphers and sounds turned off,
// to check how the caption is composed.
TEST(MainFormCaption, SubtitleAndAlternativeTitle)
{
    QTemporaryDir dir;
    const AppPaths paths = AppPaths::inFolder(dir.path());
    Settings settings(dir.filePath("QLR.ini"));
    RecordingSounds backend;
    TSounds sounds(backend, [] { return false; });
    TLbBlowfish current, previous;
    TDataModule1 data(paths, {current, previous});
    TMainForm form(MainServices{paths, data, settings, sounds});
    EXPECT_EQ(form.windowTitle(), "Quillary");
    form.SetCaptionSubtitle("January  5, 2009 - Monday");
    // The caption is the program name, then ": " and the subtitle. The double space in the date
    // comes from the string passed in.
    EXPECT_EQ(form.windowTitle(), "Quillary: January  5, 2009 - Monday");
    SettingsData alt = settings.current();
    alt.useAltTitle = true;
    alt.altTitle = "My Days";
    settings.apply(alt);
    form.SetCaptionSubtitle("");
    // With the alternative title on, that title comes first and the program name follows; the
    // empty subtitle adds nothing.
    EXPECT_EQ(form.windowTitle(), "My Days: Quillary");
}

TEST_F(LayoutTest, ToDoPanelFoldsToItsTitleAndAClickThereAlwaysGivesTwoHundred)
{
    window.show();
    layout.ToDoPanel->show();
    // The to-do pane starts at 90, a height that is neither the minimised height nor the restored
    // one.
    layout.ToDoSplitter->setSizes({300, 90});
    // Lets the splitter apply the sizes before the minimise button is clicked.
    QApplication::processEvents();
    layout.ToDoMinSpeedButton->click();
    QApplication::processEvents();
    EXPECT_EQ(layout.ToDoPanel->height(), TMainLayout::kToDoMinimized);
    // The minimise button is hidden while the panel is folded, leaving only the title to restore
    // it.
    EXPECT_FALSE(layout.ToDoMinSpeedButton->isVisible());
    EXPECT_EQ(backend.played, QStringList({"MINIMIZE"}));

    QTest::mouseClick(layout.ToDoListLabel, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(layout.ToDoPanel->height(), TMainLayout::kToDoRestored);
    EXPECT_TRUE(layout.ToDoMinSpeedButton->isVisible());
    // At any other height a click on the title does nothing.
    QTest::mouseClick(layout.ToDoListLabel, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(layout.ToDoPanel->height(), TMainLayout::kToDoRestored);
    // The restore requested a second sound; the ignored click requested none.
    EXPECT_EQ(backend.played.size(), 2);

    // The close button hides the panel and unchecks the matching View command.
    layout.ToDoCloseSpeedButton->click();
    EXPECT_FALSE(TMainLayout::shown(layout.ToDoPanel));
    EXPECT_FALSE(layout.ViewToDoListAction->isChecked());
}
