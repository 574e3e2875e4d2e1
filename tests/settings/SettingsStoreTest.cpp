/*
 * Checks that the settings functions read and write a single INI file: LoadSettings and
 * SaveSettings for the general options, colours and fonts, plus the view, backup-state,
 * pass-phrase and check-and-encrypt readers and writers that share that file. Each fixture test
 * gets a fresh temporary folder, so the file starts out missing, and writeRaw puts hand-written
 * bytes in place to stand for older or damaged files. PlaceMainWindow and ClampViewState are
 * tested as pure functions of a state and a screen rectangle, with no file involved.
 */
#include "settings/IniFile.h"
#include "settings/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <limits>

#include <gtest/gtest.h>

namespace qlr {
namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    // Removed along with the fixture, so each test starts without QLR.ini.
    QTemporaryDir dir;
    // Declared after dir on purpose: members are built in declaration order, and this initializer
    // needs dir to exist already.
    IniFile ini{dir.filePath(QStringLiteral("QLR.ini"))};

    void writeRaw(const QByteArray& bytes)
    {
        QFile f(ini.path());
        // ASSERT in a void helper only returns from the helper, but the failure is still recorded
        // for the test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // WriteOnly empties any earlier file, and the bytes go in exactly as given, CR LF
        // included.
        f.write(bytes);
    }
};

TEST_F(SettingsStoreTest, FirstRunWithoutFileGivesAllDefaults)
{
    // With no file, every field must come from its default.
    const SettingsData d = LoadSettings(ini);
    EXPECT_FALSE(d.playSounds);
    EXPECT_TRUE(d.showYesterdayTodayTomorrow);
    EXPECT_FALSE(d.useSystemTray);
    EXPECT_FALSE(d.useAltTitle);
    EXPECT_EQ(d.altTitle, "<Enter Your Title for Main Form>");
    // useAltTitle is off, so the fixed title is used and altTitle is ignored.
    EXPECT_EQ(d.programTitle(), "Quillary");
    EXPECT_EQ(d.restoreHotKey, -1);
    EXPECT_EQ(d.minimizeHotKey, -1);
    EXPECT_FALSE(d.autoCheck);
    EXPECT_EQ(d.frequency, -1);
    EXPECT_EQ(d.lastUpdateDate, "Never");
    EXPECT_TRUE(d.backupEntries);
    EXPECT_TRUE(d.showLog);
    EXPECT_TRUE(d.showSplash);
    EXPECT_TRUE(d.showToday);
    EXPECT_FALSE(d.showOnThisDay);
    EXPECT_FALSE(d.showDocuments);
    EXPECT_TRUE(d.startupDocuments.isEmpty());
    EXPECT_TRUE(d.xpStyle);
    EXPECT_TRUE(d.automaticBackups);
    EXPECT_EQ(d.backupFolder, "");
    EXPECT_EQ(d.keepDaily, 7);
    EXPECT_EQ(d.keepWeekly, 4);
    EXPECT_EQ(d.keepMonthly, 12);
    EXPECT_EQ(ReadBackupState(ini), BackupState{});
    // Every font slot shares the same default.
    for (const FontSetting& f : d.fonts) {
        EXPECT_EQ(f.name, "Arial");
        EXPECT_EQ(f.size, 9);
        EXPECT_EQ(f.colour, RgbValue(0, 0, 0));
        EXPECT_FALSE(f.bold || f.italic || f.underline || f.strikeout);
        EXPECT_EQ(f.caption(), "Arial - Size 9 - [ Click to Change ]");
        EXPECT_EQ(f.hint(), "Arial - Size 9");
    }
    // Reading must never create the file.
    EXPECT_FALSE(ini.exists());

    const ViewState v = ReadViewState(ini);
    EXPECT_TRUE(v.calendarPanel);
    EXPECT_FALSE(v.calendarMin);
    EXPECT_TRUE(v.documentPanel);
    EXPECT_TRUE(v.documentMin);
    EXPECT_FALSE(v.toDoPanel);
    EXPECT_EQ(v.toDoPanelHeight, 26);
    EXPECT_TRUE(v.toolbar);
    EXPECT_TRUE(v.liveSpell);
    EXPECT_FALSE(v.maximized);
    // With no stored position the default 800x600 is centred and truncated: (1025-800)/2 = 112.5
    // gives 112, and (769-600)/2 = 84.5 gives 84.
    EXPECT_EQ(PlaceMainWindow(v, QRect(0, 0, 1025, 769)), QRect(112, 84, 800, 600));
    EXPECT_EQ(ReadDefaultPassPhrase(ini), "[bxPanelFrame]");
}

TEST_F(SettingsStoreTest, DefaultColoursAsTheFileWritesThem)
{
    // Saving the defaults writes out every colour key, so the file's own spelling can be checked.
    SaveSettings(ini, SettingsData{});
    // A stored colour is either a name or "$00" followed by the blue, green and red bytes in hex.
    const std::pair<const char*, const char*> expected[] = {
        {"BarTitlesBackColor", "$00695545"},          {"BarTitlesFontColor", "clWhite"},
        {"CalendarMonthTitleBackColor", "$006B554B"}, {"CalendarMonthTitleFontColor", "clWhite"},
        {"CalendarColorBackColor", "$00B8C2CB"},      {"CalendarColorFontColor", "$00404435"},
        {"CalendarDayOfWeekFontColor", "$00436476"},  {"HighlightCalendarDayBackColor", "clWhite"},
        {"HighlightCalendarDayFontColor", "clBlue"},  {"DocumentCategoryBackColor", "$00BFCAD2"},
        {"DocumentCategoryFontColor", "$00404435"},   {"DocumentNameBackColor", "$00B8C2CB"},
        {"DocumentNameFontColor", "$00404435"},       {"HighlightDocumentNameBackColor", "clWhite"},
        {"HighlightDocumentNameFontColor", "clBlue"}, {"EditorTitleBackColor", "$006B554B"},
        {"EditorTitleFontColor", "clWhite"},          {"MenuSelectedItemBackColor", "$00EFD3C6"},
        {"MenuSelectedItemFontColor", "clBlack"},     {"MenuSelectedBorderBackColor", "$00423835"},
    };
    for (const auto& [key, text] : expected)
        EXPECT_EQ(ini.readString("Colors", key, ""), QString::fromLatin1(text)) << key;
    // "$00695545" read back as bytes 69, 85, 105 gives red 69, green 85 and blue 105.
    EXPECT_EQ(ToQColor(SettingsData{}.colour(ColourKey::BarTitlesBack)), QColor(69, 85, 105));
    // The default black font colour is written by name, not as hex.
    EXPECT_EQ(ini.readString("Default Font2", "Color", ""), "clBlack");
}

TEST_F(SettingsStoreTest, EveryKeyRoundTripsThroughTheFile)
{
    // Every field differs from its default, so a key that is not saved or loaded makes the
    // comparison fail.
    SettingsData d;
    d.playSounds = true;
    d.showYesterdayTodayTomorrow = false;
    d.useSystemTray = true;
    d.useAltTitle = true;
    d.altTitle = "My Journal";
    d.restoreHotKey = 13;
    // Zero is kept distinct from the -1 default.
    d.minimizeHotKey = 0;
    d.autoCheck = true;
    d.frequency = 2;
    d.lastUpdateDate = "12/13/2026 1:02:03 AM";
    d.backupEntries = false;
    d.showLog = false;
    d.showSplash = false;
    d.showToday = false;
    d.showOnThisDay = true;
    d.showDocuments = true;
    // Values holding '=' and double spaces must come back unchanged.
    d.startupDocuments = {"Recipes  (Category: Home)", "a=b  (Category: Maths)"};
    // Each key gets its own colour (i, 2i, 3i), so two keys swapped in the file would show.
    for (int i = 0; i < kColourKeyCount; ++i)
        d.colours[std::size_t(i)] = RgbValue(i, 2 * i, 3 * i);
    // A value outside plain RGB is written back as the name checked below.
    d.setColour(ColourKey::EditorTitleFont, 0xFF00000F);
    d.xpStyle = false;
    d.automaticBackups = false;
    d.backupFolder = "/media/sync/Journal backups";
    d.keepDaily = 3;
    d.keepWeekly = 0;
    d.keepMonthly = 24;
    d.fonts[0] = {"Courier New", RgbValue(255, 0, 0), 12, true, false, true, false};
    d.fonts[1] = {"Verdana", RgbValue(1, 2, 3), 10, false, true, false, true};
    d.fonts[2] = {"Times New Roman", RgbValue(0, 0, 255), 14, true, true, true, true};
    ASSERT_TRUE(SaveSettings(ini, d));
    // A second IniFile on the same path reads the saved file anew.
    EXPECT_EQ(LoadSettings(IniFile(ini.path())), d);
    // RgbValue(255, 0, 0) is written as a name, while RgbValue(1, 2, 3) becomes "$00030201", its
    // bytes reversed.
    EXPECT_EQ(ini.readString("Default Font1", "Color", ""), "clRed");
    EXPECT_EQ(ini.readString("Default Font2", "Color", ""), "$00030201");
    EXPECT_EQ(ini.readString("Colors", "EditorTitleFontColor", ""), "clBtnFace");
    EXPECT_EQ(ini.readString("Default Font3", "Strikeout", ""), "1");
    // The startup list is keyed by index from 0, so the second entry is key "1".
    EXPECT_EQ(ini.readString("DocumentsOnStartup", "1", ""), "a=b  (Category: Maths)");

    ViewState v;
    v.calendarPanel = false;
    v.calendarMin = true;
    v.documentPanel = false;
    v.documentMin = false;
    v.toDoPanel = true;
    v.toDoPanelHeight = 180;
    v.toolbar = false;
    v.liveSpell = false;
    v.width = 1000;
    v.height = 700;
    // A negative left is stored as it is; limiting it is left to placing and clamping.
    v.left = -20;
    v.top = 15;
    ASSERT_TRUE(WriteViewState(ini, v));
    EXPECT_EQ(ReadViewState(ini), v);
    // A maximised window writes only the flag and keeps its normal position.
    ViewState maxed = v;
    maxed.maximized = true;
    // This width must not reach the file, since a maximised state writes only the flag.
    maxed.width = 1;
    ASSERT_TRUE(WriteViewState(ini, maxed));
    // Restored before comparing, because reading gives back the width stored earlier.
    maxed.width = 1000;
    EXPECT_EQ(ReadViewState(ini), maxed);
    const BackupState state{QDate(2026, 12, 13), "/media/sync: the folder does not exist"};
    ASSERT_TRUE(WriteBackupState(ini, state));
    EXPECT_EQ(ReadBackupState(ini), state);
    // The writers share the file without disturbing each other.
    EXPECT_EQ(LoadSettings(ini), d);
    ASSERT_TRUE(SaveSettings(ini, d));
    EXPECT_EQ(ReadBackupState(ini), state);
}

TEST_F(SettingsStoreTest, AnOlderFileWithoutTheBackupKeysTurnsThemOn)
{
    // An older file: CR LF line ends and no [Backups] section at all.
    writeRaw("[General]\r\nPlaySounds=1\r\n[Updates]\r\nBackupEntries=0\r\n");
    const SettingsData d = LoadSettings(ini);
    EXPECT_TRUE(d.playSounds);
    // The missing backup keys take their defaults, so automatic backups come on.
    EXPECT_TRUE(d.automaticBackups);
    EXPECT_EQ(d.keepDaily, 7);
    ASSERT_TRUE(SaveSettings(ini, d));
    // Saving writes the defaulted backup keys out.
    EXPECT_EQ(ini.readString("Backups", "Automatic", ""), "1");
    EXPECT_EQ(ini.readString("Backups", "KeepMonthly", ""), "12");
}

TEST_F(SettingsStoreTest, FewerStartupDocumentsRemoveTheOldKeys)
{
    SettingsData d;
    d.startupDocuments = {"One  (Category: A)", "Two  (Category: A)", "Three  (Category: B)"};
    // Three entries are written as keys 0, 1 and 2.
    SaveSettings(ini, d);
    d.startupDocuments = {"Two  (Category: A)"};
    // Saving a shorter list must drop keys 1 and 2, or stale entries would load back in.
    SaveSettings(ini, d);
    EXPECT_EQ(ini.readString("DocumentsOnStartup", "0", ""), "Two  (Category: A)");
    EXPECT_FALSE(ini.hasKey("DocumentsOnStartup", "1"));
    EXPECT_FALSE(ini.hasKey("DocumentsOnStartup", "2"));
    EXPECT_EQ(LoadSettings(ini).startupDocuments, d.startupDocuments);
}

TEST_F(SettingsStoreTest, ValuesThatDoNotParseGiveTheKeysDefault)
{
    // Each bad value is paired with a key whose default is known.
    writeRaw(
        "[General]\nShowYesterdayTodayTomorrow=yes\nRestoreHotKey=M\nPlaySounds=7\n"
        "[Updates]\nFrequency=\n[Colors]\nBarTitlesBackColor=dark blue\n"
        "CalendarColorFontColor=clRed\nDocumentNameBackColor=$00010203\n"
        "[Default Font1]\nSize=big\nColor=nothing\nName=\n"
        "[MainFormState]\nWidth=wide\nLeft=x\nTop=12\n");
    const SettingsData d = LoadSettings(ini);
    // "yes" is not a number, so the default true stays.
    EXPECT_TRUE(d.showYesterdayTodayTomorrow);
    EXPECT_EQ(d.restoreHotKey, -1);
    EXPECT_TRUE(d.playSounds);  // any value other than 0 is true
    EXPECT_EQ(d.frequency, -1);
    // An unreadable colour falls back to that key's own default.
    EXPECT_EQ(d.colour(ColourKey::BarTitlesBack), RgbValue(69, 85, 105));
    // A known colour name is accepted even for a key written in hex by default.
    EXPECT_EQ(d.colour(ColourKey::CalendarColorFont), RgbValue(255, 0, 0));
    // "$00010203" stores blue 1, green 2 and red 3.
    EXPECT_EQ(d.colour(ColourKey::DocumentNameBack), RgbValue(3, 2, 1));
    EXPECT_EQ(d.fonts[0].size, 9);
    EXPECT_EQ(d.fonts[0].colour, RgbValue(0, 0, 0));
    EXPECT_EQ(d.fonts[0].name, "");  // a string is taken as it stands
    const ViewState v = ReadViewState(ini);
    // "wide" gives the default width 800, "x" leaves left with no value, and Top=12 is kept.
    EXPECT_EQ(v.width, 800);
    EXPECT_FALSE(v.left.has_value());
    EXPECT_EQ(v.top, 12);
}

TEST(PlaceMainWindow, LimitsAndEdges)
{
    struct Case {
        int w, h;
        std::optional<int> left, top;
        QRect expected;
    };
    // Rectangles are compared as (left, top, width, height).
    const QRect screen(0, 0, 1280, 1024);
    // Without a position the window is centred, with halves truncated: 801 gives (1280-801)/2 =
    // 239. An oversized window is cut to the screen at its corner, and a negative position becomes
    // 0. A left or top at or past the far edge is pulled back so the window touches it: 1280-800 =
    // 480 and 1024-600 = 424. One pixel less, at 1279, is still on screen and kept, even though
    // the window overhangs.
    const Case cases[] = {
        {800, 600, std::nullopt, std::nullopt, QRect(240, 212, 800, 600)},
        {801, 601, std::nullopt, std::nullopt, QRect(239, 211, 801, 601)},  // truncated
        {2000, 1500, std::nullopt, std::nullopt, QRect(0, 0, 1280, 1024)},
        {800, 600, -50, -1, QRect(0, 0, 800, 600)},
        {800, 600, 100, 50, QRect(100, 50, 800, 600)},
        {800, 600, 1500, 2000, QRect(480, 424, 800, 600)},
        {800, 600, 600, 500, QRect(600, 500, 800, 600)},  // hangs over the edge: stays
        {800, 600, 1279, 1023, QRect(1279, 1023, 800, 600)},
        {800, 600, 1280, 1024, QRect(480, 424, 800, 600)},
    };
    for (const Case& c : cases) {
        ViewState v;
        v.width = c.w;
        v.height = c.h;
        v.left = c.left;
        v.top = c.top;
        // The size is printed so a failing case can be told apart.
        EXPECT_EQ(PlaceMainWindow(v, screen), c.expected) << c.w << "x" << c.h;
    }
}

TEST(ClampViewState, AnythingInTheFileEndsWithinTheScreensFreeArea)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        int w, h;
        std::optional<int> left, top;
        int toDo;
        QRect window;
        int toDoAfter;
    };
    // A free area that does not start at the screen's corner (a panel above and left).
    const QRect room(40, 30, 1240, 970);
    // No position centres in the room: 40+(1240-800)/2 = 260 and 30+(970-600)/2 = 215. kMax fills
    // the room, and the to-do height is limited to half the window height, 970/2 = 485, or 600/2 =
    // 300 for the 301 case. kMin, zero and negative sizes give the least window, 320x240, at the
    // room's corner, with the to-do height back to 26. Left 1280 is the room's right edge
    // (40+1240), so it is pulled back to 1280-800 = 480.
    const Case cases[] = {
        {800, 600, std::nullopt, std::nullopt, 26, QRect(260, 215, 800, 600), 26},
        {kMax, kMax, kMax, kMax, kMax, QRect(40, 30, 1240, 970), 485},
        {kMin, kMin, kMin, kMin, kMin, QRect(40, 30, 320, 240), 26},
        {0, -5, 0, 0, 0, QRect(40, 30, 320, 240), 26},
        {800, 600, 1279, 999, 300, QRect(1279, 999, 800, 600), 300},  // hangs over: stays
        {800, 600, 1280, 1000, 301, QRect(480, 400, 800, 600), 300},
        {800, 600, 100, 50, 190, QRect(100, 50, 800, 600), 190},
    };
    for (const Case& c : cases) {
        ViewState v;
        v.width = c.w;
        v.height = c.h;
        v.left = c.left;
        v.top = c.top;
        v.toDoPanelHeight = c.toDo;
        const ViewState out = ClampViewState(v, room);
        // A missing position shows as -1, which no expected rectangle uses.
        EXPECT_EQ(QRect(out.left.value_or(-1), out.top.value_or(-1), out.width, out.height), c.window)
            << c.w << "x" << c.h;
        EXPECT_EQ(out.toDoPanelHeight, c.toDoAfter) << c.toDo;
        // Placing the unclamped state must give the same rectangle as clamping it.
        EXPECT_EQ(PlaceMainWindow(v, room), c.window);
    }
    // A screen smaller than the least window: the window still fits on it.
    ViewState tiny;
    // The default 800x600 shrinks to 300x200, below the 320x240 least size, so the window still
    // fits on this screen.
    EXPECT_EQ(PlaceMainWindow(tiny, QRect(0, 0, 300, 200)), QRect(0, 0, 300, 200));
}

TEST_F(SettingsStoreTest, AFileThatCannotBeWrittenIsReported)
{
    // The "missing" folder is never made, so no write can succeed.
    IniFile nowhere(dir.filePath(QStringLiteral("missing/QLR.ini")));
    EXPECT_FALSE(SaveSettings(nowhere, SettingsData{}));
    EXPECT_FALSE(WriteViewState(nowhere, ViewState{}));
    // A failed save must leave no file behind.
    EXPECT_FALSE(nowhere.exists());
}

TEST_F(SettingsStoreTest, PassPhraseAndCheckAndEncrypt)
{
    writeRaw("[security]\ndefaultpassphrase=another phrase\n");
    EXPECT_EQ(ReadDefaultPassPhrase(ini), "another phrase");
    // The flag is written as "1" under [Tools].
    EXPECT_TRUE(WriteCheckAndEncrypt(ini));
    EXPECT_EQ(ini.readString("Tools", "CheckAndEncrypt", ""), "1");
}

}  // namespace
}  // namespace qlr
