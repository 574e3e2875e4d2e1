#pragma once
#include "core/ProgramTitle.h"
#include "settings/Colours.h"

#include <QDate>
#include <QFont>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace qlr {

// The colour keys of section Colors; the first seventeen are the program's
// current colours, the last three belong to the menu painter.
enum class ColourKey {
    BarTitlesBack,
    BarTitlesFont,
    CalendarMonthTitleBack,
    CalendarMonthTitleFont,
    CalendarColorBack,
    CalendarColorFont,
    CalendarDayOfWeekFont,
    HighlightCalendarDayBack,
    HighlightCalendarDayFont,
    DocumentCategoryBack,
    DocumentCategoryFont,
    DocumentNameBack,
    DocumentNameFont,
    HighlightDocumentNameBack,
    HighlightDocumentNameFont,
    EditorTitleBack,
    EditorTitleFont,
    MenuSelectedItemBack,
    MenuSelectedItemFont,
    MenuSelectedBorderBack,
};
inline constexpr int kColourKeyCount = 20;
inline constexpr int kCurrentColourCount = 17;

// The key name in the file ("BarTitlesBackColor") and its default.
QString ColourKeyName(ColourKey key);
ColourValue DefaultColour(ColourKey key);

// One of the three default editor fonts.
struct FontSetting {
    QString name = QStringLiteral("Arial");
    ColourValue colour = RgbValue(0, 0, 0);
    int size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;

    QFont toQFont() const;
    // Takes face, size and styles; the colour is not part of a QFont.
    void setFromQFont(const QFont& font);
    // "Arial - Size 9 - [ Click to Change ]"
    QString caption() const;
    // "Arial - Size 9": the hint of the main window's default-font action.
    QString hint() const;

    bool operator==(const FontSetting&) const = default;
};

// Everything the options dialog edits.
struct SettingsData {
    // General
    bool playSounds = false;
    bool showYesterdayTodayTomorrow = true;
    bool useSystemTray = false;
    bool useAltTitle = false;
    QString altTitle = QStringLiteral("<Enter Your Title for Main Form>");
    int restoreHotKey = -1;  // index in the list blank, A..Z; -1 or 0: none
    int minimizeHotKey = -1;

    // Updates
    bool autoCheck = false;
    int frequency = -1;  // 0 Daily, 1 Weekly, 2 Monthly; -1 not asked yet
    QString lastUpdateDate = QStringLiteral("Never");
    bool backupEntries = true;
    bool showLog = true;

    // OnStartup, DocumentsOnStartup
    bool showSplash = true;
    bool showToday = true;
    bool showOnThisDay = false;  // list the entries of this day in earlier years
    bool showDocuments = false;
    QStringList startupDocuments;

    // Backups: automatic copies of the journal, kept in a folder of the user's
    // choice (empty: "Backups" beside the journal), thinned to the newest of
    // each of the last days, weeks and months.
    bool automaticBackups = true;
    QString backupFolder;
    int keepDaily = 7;
    int keepWeekly = 4;
    int keepMonthly = 12;

    // Colors
    std::array<ColourValue, kColourKeyCount> colours = defaultColours();
    bool xpStyle = true;

    // "Default Font1" .. "Default Font3"
    std::array<FontSetting, 3> fonts;

    ColourValue colour(ColourKey key) const { return colours[std::size_t(key)]; }
    void setColour(ColourKey key, ColourValue v) { colours[std::size_t(key)] = v; }
    // "Quillary", or the alternate title when that is chosen.
    QString programTitle() const;

    static std::array<ColourValue, kColourKeyCount> defaultColours();
    bool operator==(const SettingsData&) const = default;
};

// What the automatic backups remember between runs (section Backups, beside
// the choices above but never written by the options dialog).
struct BackupState {
    QDate lastAutomatic;  // the day of the last automatic backup; invalid: none yet
    QString lastFailure;  // why the last backup failed; empty once one succeeds
    bool operator==(const BackupState&) const = default;
};

// The main window's view state and position (sections View, Spelling,
// MainFormState).
struct ViewState {
    bool calendarPanel = true;
    bool calendarMin = false;
    bool documentPanel = true;
    bool documentMin = true;
    bool toDoPanel = false;
    int toDoPanelHeight = 26;
    bool toolbar = true;
    bool liveSpell = true;
    bool maximized = false;
    int width = 800;
    int height = 600;
    std::optional<int> left;  // none: centred on the screen
    std::optional<int> top;

    bool operator==(const ViewState&) const = default;
};

}  // namespace qlr
