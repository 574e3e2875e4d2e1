/*
 * Maps SettingsData, ViewState and BackupState to sections and keys of the ini file. Each field's
 * key is listed once in a Key table that pairs a section, a name and a member pointer. readKeys
 * and Writer::keys visit that variant and call the overload for the member's type, so one table
 * drives both reading and writing. Reads start from the struct's defaults and overwrite only keys
 * that are found and parse. Writes run inside an IniFile::Batch and succeed only if the commit and
 * every single write succeed. The file also places the main window inside a screen rectangle.
 */
#include "settings/SettingsStore.h"

#include "settings/IniFile.h"

#include <algorithm>
#include <variant>

namespace qlr {
namespace {

const QString kGeneral = QStringLiteral("General");
const QString kUpdates = QStringLiteral("Updates");
const QString kOnStartup = QStringLiteral("OnStartup");
const QString kDocuments = QStringLiteral("DocumentsOnStartup");
const QString kColors = QStringLiteral("Colors");
const QString kView = QStringLiteral("View");
const QString kSpelling = QStringLiteral("Spelling");
const QString kMainForm = QStringLiteral("MainFormState");
const QString kSecurity = QStringLiteral("Security");
const QString kBackups = QStringLiteral("Backups");
const QString kPassPhraseKey = QStringLiteral("DefaultPassPhrase");

// One key of the file and the member that holds its value. Reading and
// writing go through the same tables, so each key is spelled once.
template <class Data>
struct Key {
    QString section;  // empty: the caller names it (the fonts' sections)
    QString name;
    // The alternatives are exactly the types that the readValue and Writer::value overloads
    // handle; a table entry with any other member type fails to compile.
    std::variant<bool Data::*, int Data::*, QString Data::*, ColourValue Data::*, std::optional<int> Data::*> member;
};

// In the order they are written.
const Key<SettingsData> kSettingsKeys[] = {
    {kGeneral, QStringLiteral("PlaySounds"), &SettingsData::playSounds},
    {kGeneral, QStringLiteral("ShowYesterdayTodayTomorrow"), &SettingsData::showYesterdayTodayTomorrow},
    {kGeneral, QStringLiteral("UseSystemTray"), &SettingsData::useSystemTray},
    {kGeneral, QStringLiteral("UseAltTitle"), &SettingsData::useAltTitle},
    {kGeneral, QStringLiteral("AltTitle"), &SettingsData::altTitle},
    {kGeneral, QStringLiteral("RestoreHotKey"), &SettingsData::restoreHotKey},
    {kGeneral, QStringLiteral("MinimizeHotKey"), &SettingsData::minimizeHotKey},
    {kUpdates, QStringLiteral("AutoCheck"), &SettingsData::autoCheck},
    {kUpdates, QStringLiteral("Frequency"), &SettingsData::frequency},
    {kUpdates, QStringLiteral("LastUpdateDate"), &SettingsData::lastUpdateDate},
    {kUpdates, QStringLiteral("BackupEntries"), &SettingsData::backupEntries},
    {kUpdates, QStringLiteral("ShowLog"), &SettingsData::showLog},
    {kOnStartup, QStringLiteral("ShowSplash"), &SettingsData::showSplash},
    {kOnStartup, QStringLiteral("ShowToday"), &SettingsData::showToday},
    {kOnStartup, QStringLiteral("ShowOnThisDay"), &SettingsData::showOnThisDay},
    {kOnStartup, QStringLiteral("ShowDocuments"), &SettingsData::showDocuments},
    {kBackups, QStringLiteral("Automatic"), &SettingsData::automaticBackups},
    {kBackups, QStringLiteral("Folder"), &SettingsData::backupFolder},
    {kBackups, QStringLiteral("KeepDaily"), &SettingsData::keepDaily},
    {kBackups, QStringLiteral("KeepWeekly"), &SettingsData::keepWeekly},
    {kBackups, QStringLiteral("KeepMonthly"), &SettingsData::keepMonthly},
    {kColors, QStringLiteral("XPStyle"), &SettingsData::xpStyle},
};

const QString kLastAutomaticKey = QStringLiteral("LastAutomatic");
const QString kLastFailureKey = QStringLiteral("LastFailure");

// Each of the sections "Default Font1" .. "Default Font3".
const Key<FontSetting> kFontKeys[] = {
    {{}, QStringLiteral("Name"), &FontSetting::name},
    {{}, QStringLiteral("Color"), &FontSetting::colour},
    {{}, QStringLiteral("Size"), &FontSetting::size},
    {{}, QStringLiteral("Bold"), &FontSetting::bold},
    {{}, QStringLiteral("Italic"), &FontSetting::italic},
    {{}, QStringLiteral("Underline"), &FontSetting::underline},
    {{}, QStringLiteral("Strikeout"), &FontSetting::strikeout},
};

const Key<ViewState> kViewKeys[] = {
    {kView, QStringLiteral("CalendarPanel"), &ViewState::calendarPanel},
    {kView, QStringLiteral("CalendarMin"), &ViewState::calendarMin},
    {kView, QStringLiteral("DocumentPanel"), &ViewState::documentPanel},
    {kView, QStringLiteral("DocumentMin"), &ViewState::documentMin},
    {kView, QStringLiteral("ToDoPanel"), &ViewState::toDoPanel},
    {kView, QStringLiteral("ToDoPanelHeight"), &ViewState::toDoPanelHeight},
    {kView, QStringLiteral("Toolbar"), &ViewState::toolbar},
    {kSpelling, QStringLiteral("LiveSpell"), &ViewState::liveSpell},
    {kMainForm, QStringLiteral("Maximized"), &ViewState::maximized},
};

// The window's normal place and size, written only while it is not maximised.
const Key<ViewState> kPlacementKeys[] = {
    {kMainForm, QStringLiteral("Left"), &ViewState::left},
    {kMainForm, QStringLiteral("Top"), &ViewState::top},
    {kMainForm, QStringLiteral("Width"), &ViewState::width},
    {kMainForm, QStringLiteral("Height"), &ViewState::height},
};

// Index 0 gives "Default Font1" and index 2 gives "Default Font3".
QString fontSection(int index)
{
    return QStringLiteral("Default Font") + QString::number(index + 1);
}

ColourValue readColour(const IniFile& ini, const QString& section, const QString& key, ColourValue def)
{
    // The default passed is a null QString, so a null result returns def; text that ColourFromText
    // cannot parse also falls back to def through value_or.
    const QString text = ini.readString(section, key, QString());
    if (text.isNull())
        return def;
    return ColourFromText(text).value_or(def);
}

void readValue(const IniFile& ini, const QString& s, const QString& k, bool& v)
{
    // Each overload passes the member's current value, the struct's default, as the fallback, so a
    // missing key leaves the field unchanged.
    v = ini.readBool(s, k, v);
}
void readValue(const IniFile& ini, const QString& s, const QString& k, int& v)
{
    v = ini.readInteger(s, k, v);
}
void readValue(const IniFile& ini, const QString& s, const QString& k, QString& v)
{
    v = ini.readString(s, k, v);
}
void readValue(const IniFile& ini, const QString& s, const QString& k, ColourValue& v)
{
    v = readColour(ini, s, k, v);
}
void readValue(const IniFile& ini, const QString& s, const QString& k, std::optional<int>& v)
{
    // The optional is set only when the text parses as an int; a missing Left stays empty, and
    // ClampViewState then centres the window.
    bool ok = false;
    const int n = ini.readString(s, k, QString()).toInt(&ok);
    if (ok)
        v = n;
}

// Reads the keys into `data`, which holds the defaults; `section` stands in for
// a key's empty one.
template <class Data, std::size_t N>
void readKeys(const IniFile& ini, const Key<Data> (&keys)[N], Data& data, const QString& section = {})
{
    // The lambda receives the member pointer with its exact type, so overload resolution picks the
    // matching readValue; data.*member is a reference to the field itself.
    for (const Key<Data>& k : keys)
        std::visit(
            [&](auto member) { readValue(ini, k.section.isEmpty() ? section : k.section, k.name, data.*member); },
            k.member);
}

// Collects the outcome of a run of writes.
struct Writer {
    IniFile& ini;
    bool ok = true;
    // ok &= keeps a failure once it is seen, while the remaining writes are still attempted.
    void value(const QString& s, const QString& k, const QString& v) { ok &= ini.writeString(s, k, v); }
    void value(const QString& s, const QString& k, int v) { ok &= ini.writeInteger(s, k, v); }
    void value(const QString& s, const QString& k, bool v) { ok &= ini.writeBool(s, k, v); }
    // Colours are stored as the text of ColourToText, the form that ColourFromText parses on
    // reading.
    void value(const QString& s, const QString& k, ColourValue v) { value(s, k, ColourToText(v)); }
    // An unknown place is left out, so the window is centred.
    void value(const QString& s, const QString& k, const std::optional<int>& v)
    {
        if (v)
            value(s, k, *v);
    }

    template <class Data, std::size_t N>
    void keys(const Key<Data> (&keys)[N], const Data& data, const QString& section = {})
    {
        for (const Key<Data>& k : keys)
            std::visit([&](auto member) { value(k.section.isEmpty() ? section : k.section, k.name, data.*member); },
                       k.member);
    }
};

}  // namespace

SettingsData LoadSettings(const IniFile& file)
{
    // One reading of the file serves every key; the batch writes nothing.
    IniFile ini(file);
    const IniFile::Batch reading(ini);
    // d starts with the struct's defaults, and any key absent from the file keeps its default.
    SettingsData d;
    readKeys(ini, kSettingsKeys, d);
    // The document list is the section's values; SaveSettings writes them under keys "0", "1", ...
    // in list order.
    d.startupDocuments = ini.readSectionValues(kDocuments);
    // The colours are read in a loop rather than from a table, because each key's name and default
    // come from kColourKeys through ColourKeyName and DefaultColour.
    for (int i = 0; i < kColourKeyCount; ++i) {
        const auto key = ColourKey(i);
        d.setColour(key, readColour(ini, kColors, ColourKeyName(key), DefaultColour(key)));
    }
    for (int i = 0; i < 3; ++i)
        readKeys(ini, kFontKeys, d.fonts[std::size_t(i)], fontSection(i));
    return d;
}

bool SaveSettings(IniFile& ini, const SettingsData& d)
{
    IniFile::Batch batch(ini);
    Writer w{ini};
    w.keys(kSettingsKeys, d);
    for (int i = 0; i < kColourKeyCount; ++i)
        w.value(kColors, ColourKeyName(ColourKey(i)), d.colours[std::size_t(i)]);
    for (int i = 0; i < 3; ++i)
        w.keys(kFontKeys, d.fonts[std::size_t(i)], fontSection(i));

    // The section is erased first so a shorter list leaves no stale keys; for example, saving
    // three documents after five leaves only keys 0 to 2.
    w.ok &= ini.eraseSection(kDocuments);
    for (qsizetype i = 0; i < d.startupDocuments.size(); ++i)
        w.value(kDocuments, QString::number(i), d.startupDocuments.at(i));
    // commit is evaluated first, so it runs even when a write has already failed; either failure
    // makes the result false.
    return batch.commit() && w.ok;
}

ViewState ReadViewState(const IniFile& file)
{
    IniFile ini(file);
    const IniFile::Batch reading(ini);
    ViewState v;
    readKeys(ini, kViewKeys, v);
    // Placement keys missing from the file leave left and top empty and width and height at their
    // defaults.
    readKeys(ini, kPlacementKeys, v);
    return v;
}

bool WriteViewState(IniFile& ini, const ViewState& v)
{
    IniFile::Batch batch(ini);
    Writer w{ini};
    w.keys(kViewKeys, v);
    // A maximised window keeps the normal position it had before.
    if (!v.maximized)
        w.keys(kPlacementKeys, v);
    return batch.commit() && w.ok;
}

ViewState ClampViewState(ViewState v, const QRect& room)
{
    // A room smaller than the least size wins: the window never exceeds the screen.
    v.width = std::clamp(v.width, std::min(kLeastWindowWidth, room.width()), room.width());
    v.height = std::clamp(v.height, std::min(kLeastWindowHeight, room.height()), room.height());
    auto place = [](std::optional<int> edge, int size, int start, int extent) {
        // A missing edge centres the window: start 0, extent 1000 and size 800 give 100.
        int e = edge.value_or(start + (extent - size) / 2);
        if (e < start)
            e = start;
        // Only a window that lies wholly beyond the edge is pulled back; one
        // that merely hangs over it stays where the user left it.
        if (e >= start + extent)
            e = start + extent - size;
        // For example, with start 0, extent 1000 and size 800, an edge at 1200 becomes 200, while
        // an edge at 900 stays at 900 and hangs over.
        return e;
    };
    v.left = place(v.left, v.width, room.left(), room.width());
    v.top = place(v.top, v.height, room.top(), room.height());
    // The upper bound is never below kLeastToDoHeight, which keeps the bounds ordered; a height of
    // 600 allows up to 300 when 300 is at least that least height.
    v.toDoPanelHeight = std::clamp(v.toDoPanelHeight, kLeastToDoHeight, std::max(kLeastToDoHeight, v.height / 2));
    return v;
}

QRect PlaceMainWindow(const ViewState& state, const QRect& room)
{
    const ViewState v = ClampViewState(state, room);
    // After ClampViewState, left and top always hold values, because place returns an int for each
    // of them.
    return QRect(*v.left, *v.top, v.width, v.height);
}

BackupState ReadBackupState(const IniFile& ini)
{
    BackupState state;
    // Missing or malformed date text gives an invalid QDate, which means no automatic backup yet.
    state.lastAutomatic = QDate::fromString(ini.readString(kBackups, kLastAutomaticKey, QString()), Qt::ISODate);
    state.lastFailure = ini.readString(kBackups, kLastFailureKey, QString());
    return state;
}

bool WriteBackupState(IniFile& ini, const BackupState& state)
{
    IniFile::Batch batch(ini);
    Writer w{ini};
    w.value(kBackups, kLastAutomaticKey,
            state.lastAutomatic.isValid() ? state.lastAutomatic.toString(Qt::ISODate) : QString());
    w.value(kBackups, kLastFailureKey, state.lastFailure);
    return batch.commit() && w.ok;
}

QString ReadDefaultPassPhrase(const IniFile& ini)
{
    // kDefaultPassPhrase is returned when the key is absent.
    return ini.readString(kSecurity, kPassPhraseKey, kDefaultPassPhrase);
}

QString ReadLegacyDatabasePassword(const IniFile& ini)
{
    // The previous edition's files were all made with this password.
    return ini.readString(kSecurity, QStringLiteral("LegacyDatabasePassword"), QStringLiteral("%Qv71!Rb_905kw&@218x"));
}

bool DeleteSettingsFile(IniFile& ini)
{
    // Whether the key was present is noted before deletion, so a phrase is written back only when
    // the file really held one and not merely the default.
    const bool keep = ini.hasKey(kSecurity, kPassPhraseKey);
    const QString phrase = ReadDefaultPassPhrase(ini);
    if (!ini.deleteFile())
        return false;
    // Returns true after deletion when there was no phrase to restore; otherwise the result of
    // writing it back.
    return !keep || ini.writeString(kSecurity, kPassPhraseKey, phrase);
}

bool WriteCheckAndEncrypt(IniFile& ini)
{
    // A single key written outside any batch; the result is that one write's.
    return ini.writeBool(QStringLiteral("Tools"), QStringLiteral("CheckAndEncrypt"), true);
}

}  // namespace qlr
