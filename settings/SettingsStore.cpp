#include "settings/SettingsStore.h"

#include "settings/IniFile.h"

#include <algorithm>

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

QString fontSection(int index)
{
    return QStringLiteral("Default Font") + QString::number(index + 1);
}

ColourValue readColour(const IniFile& ini, const QString& section, const QString& key,
                       ColourValue def)
{
    const QString text = ini.readString(section, key, QString());
    if (text.isNull())
        return def;
    return ColourFromText(text).value_or(def);
}

// Collects the outcome of a run of writes.
struct Writer {
    IniFile& ini;
    bool ok = true;
    void str(const QString& s, const QString& k, const QString& v) { ok &= ini.writeString(s, k, v); }
    void num(const QString& s, const QString& k, int v) { ok &= ini.writeInteger(s, k, v); }
    void flag(const QString& s, const QString& k, bool v) { ok &= ini.writeBool(s, k, v); }
    void colour(const QString& s, const QString& k, ColourValue v) { str(s, k, ColourToText(v)); }
};

}  // namespace

SettingsData LoadSettings(const IniFile& ini)
{
    SettingsData d;
    const SettingsData def;
    d.playSounds = ini.readBool(kGeneral, QStringLiteral("PlaySounds"), def.playSounds);
    d.showYesterdayTodayTomorrow = ini.readBool(kGeneral, QStringLiteral("ShowYesterdayTodayTomorrow"),
                                                def.showYesterdayTodayTomorrow);
    d.useSystemTray = ini.readBool(kGeneral, QStringLiteral("UseSystemTray"), def.useSystemTray);
    d.useAltTitle = ini.readBool(kGeneral, QStringLiteral("UseAltTitle"), def.useAltTitle);
    d.altTitle = ini.readString(kGeneral, QStringLiteral("AltTitle"), def.altTitle);
    d.restoreHotKey = ini.readInteger(kGeneral, QStringLiteral("RestoreHotKey"), def.restoreHotKey);
    d.minimizeHotKey = ini.readInteger(kGeneral, QStringLiteral("MinimizeHotKey"), def.minimizeHotKey);

    d.autoCheck = ini.readBool(kUpdates, QStringLiteral("AutoCheck"), def.autoCheck);
    d.frequency = ini.readInteger(kUpdates, QStringLiteral("Frequency"), def.frequency);
    d.lastUpdateDate = ini.readString(kUpdates, QStringLiteral("LastUpdateDate"), def.lastUpdateDate);
    d.backupEntries = ini.readBool(kUpdates, QStringLiteral("BackupEntries"), def.backupEntries);
    d.showLog = ini.readBool(kUpdates, QStringLiteral("ShowLog"), def.showLog);

    d.showSplash = ini.readBool(kOnStartup, QStringLiteral("ShowSplash"), def.showSplash);
    d.showToday = ini.readBool(kOnStartup, QStringLiteral("ShowToday"), def.showToday);
    d.showOnThisDay = ini.readBool(kOnStartup, QStringLiteral("ShowOnThisDay"), def.showOnThisDay);
    d.showDocuments = ini.readBool(kOnStartup, QStringLiteral("ShowDocuments"), def.showDocuments);
    d.startupDocuments = ini.readSectionValues(kDocuments);

    for (int i = 0; i < kColourKeyCount; ++i) {
        const auto key = ColourKey(i);
        d.setColour(key, readColour(ini, kColors, ColourKeyName(key), DefaultColour(key)));
    }
    d.xpStyle = ini.readBool(kColors, QStringLiteral("XPStyle"), def.xpStyle);

    for (int i = 0; i < 3; ++i) {
        const QString s = fontSection(i);
        const FontSetting f;
        FontSetting& out = d.fonts[std::size_t(i)];
        out.name = ini.readString(s, QStringLiteral("Name"), f.name);
        out.colour = readColour(ini, s, QStringLiteral("Color"), f.colour);
        out.size = ini.readInteger(s, QStringLiteral("Size"), f.size);
        out.bold = ini.readBool(s, QStringLiteral("Bold"), f.bold);
        out.italic = ini.readBool(s, QStringLiteral("Italic"), f.italic);
        out.underline = ini.readBool(s, QStringLiteral("Underline"), f.underline);
        out.strikeout = ini.readBool(s, QStringLiteral("Strikeout"), f.strikeout);
    }
    return d;
}

bool SaveSettings(IniFile& ini, const SettingsData& d)
{
    IniFile::Batch batch(ini);
    Writer w{ini};
    w.flag(kGeneral, QStringLiteral("PlaySounds"), d.playSounds);
    w.flag(kGeneral, QStringLiteral("ShowYesterdayTodayTomorrow"), d.showYesterdayTodayTomorrow);
    w.flag(kGeneral, QStringLiteral("UseSystemTray"), d.useSystemTray);
    w.flag(kGeneral, QStringLiteral("UseAltTitle"), d.useAltTitle);
    w.str(kGeneral, QStringLiteral("AltTitle"), d.altTitle);
    w.num(kGeneral, QStringLiteral("RestoreHotKey"), d.restoreHotKey);
    w.num(kGeneral, QStringLiteral("MinimizeHotKey"), d.minimizeHotKey);

    w.flag(kUpdates, QStringLiteral("AutoCheck"), d.autoCheck);
    w.num(kUpdates, QStringLiteral("Frequency"), d.frequency);
    w.str(kUpdates, QStringLiteral("LastUpdateDate"), d.lastUpdateDate);
    w.flag(kUpdates, QStringLiteral("BackupEntries"), d.backupEntries);
    w.flag(kUpdates, QStringLiteral("ShowLog"), d.showLog);

    w.flag(kOnStartup, QStringLiteral("ShowSplash"), d.showSplash);
    w.flag(kOnStartup, QStringLiteral("ShowToday"), d.showToday);
    w.flag(kOnStartup, QStringLiteral("ShowOnThisDay"), d.showOnThisDay);
    w.flag(kOnStartup, QStringLiteral("ShowDocuments"), d.showDocuments);

    for (int i = 0; i < kColourKeyCount; ++i)
        w.colour(kColors, ColourKeyName(ColourKey(i)), d.colours[std::size_t(i)]);
    w.flag(kColors, QStringLiteral("XPStyle"), d.xpStyle);

    for (int i = 0; i < 3; ++i) {
        const QString s = fontSection(i);
        const FontSetting& f = d.fonts[std::size_t(i)];
        w.str(s, QStringLiteral("Name"), f.name);
        w.colour(s, QStringLiteral("Color"), f.colour);
        w.num(s, QStringLiteral("Size"), f.size);
        w.flag(s, QStringLiteral("Bold"), f.bold);
        w.flag(s, QStringLiteral("Italic"), f.italic);
        w.flag(s, QStringLiteral("Underline"), f.underline);
        w.flag(s, QStringLiteral("Strikeout"), f.strikeout);
    }

    w.ok &= ini.eraseSection(kDocuments);
    for (qsizetype i = 0; i < d.startupDocuments.size(); ++i)
        w.str(kDocuments, QString::number(i), d.startupDocuments.at(i));
    return batch.commit() && w.ok;
}

ViewState ReadViewState(const IniFile& ini)
{
    ViewState v;
    const ViewState def;
    v.calendarPanel = ini.readBool(kView, QStringLiteral("CalendarPanel"), def.calendarPanel);
    v.calendarMin = ini.readBool(kView, QStringLiteral("CalendarMin"), def.calendarMin);
    v.documentPanel = ini.readBool(kView, QStringLiteral("DocumentPanel"), def.documentPanel);
    v.documentMin = ini.readBool(kView, QStringLiteral("DocumentMin"), def.documentMin);
    v.toDoPanel = ini.readBool(kView, QStringLiteral("ToDoPanel"), def.toDoPanel);
    v.toDoPanelHeight = ini.readInteger(kView, QStringLiteral("ToDoPanelHeight"), def.toDoPanelHeight);
    v.toolbar = ini.readBool(kView, QStringLiteral("Toolbar"), def.toolbar);
    v.liveSpell = ini.readBool(kSpelling, QStringLiteral("LiveSpell"), def.liveSpell);
    v.maximized = ini.readBool(kMainForm, QStringLiteral("Maximized"), def.maximized);
    v.width = ini.readInteger(kMainForm, QStringLiteral("Width"), def.width);
    v.height = ini.readInteger(kMainForm, QStringLiteral("Height"), def.height);
    bool ok = false;
    const int left = ini.readString(kMainForm, QStringLiteral("Left"), QString()).toInt(&ok);
    if (ok)
        v.left = left;
    const int top = ini.readString(kMainForm, QStringLiteral("Top"), QString()).toInt(&ok);
    if (ok)
        v.top = top;
    return v;
}

bool WriteViewState(IniFile& ini, const ViewState& v)
{
    IniFile::Batch batch(ini);
    Writer w{ini};
    w.flag(kView, QStringLiteral("CalendarPanel"), v.calendarPanel);
    w.flag(kView, QStringLiteral("CalendarMin"), v.calendarMin);
    w.flag(kView, QStringLiteral("DocumentPanel"), v.documentPanel);
    w.flag(kView, QStringLiteral("DocumentMin"), v.documentMin);
    w.flag(kView, QStringLiteral("ToDoPanel"), v.toDoPanel);
    w.num(kView, QStringLiteral("ToDoPanelHeight"), v.toDoPanelHeight);
    w.flag(kView, QStringLiteral("Toolbar"), v.toolbar);
    w.flag(kSpelling, QStringLiteral("LiveSpell"), v.liveSpell);
    w.flag(kMainForm, QStringLiteral("Maximized"), v.maximized);
    // A maximised window keeps the normal position it had before.
    if (!v.maximized) {
        if (v.left)
            w.num(kMainForm, QStringLiteral("Left"), *v.left);
        if (v.top)
            w.num(kMainForm, QStringLiteral("Top"), *v.top);
        w.num(kMainForm, QStringLiteral("Width"), v.width);
        w.num(kMainForm, QStringLiteral("Height"), v.height);
    }
    return batch.commit() && w.ok;
}

ViewState ClampViewState(ViewState v, const QRect& room)
{
    // A room smaller than the least size wins: the window never exceeds the screen.
    v.width = std::clamp(v.width, std::min(kLeastWindowWidth, room.width()), room.width());
    v.height = std::clamp(v.height, std::min(kLeastWindowHeight, room.height()), room.height());
    auto place = [](std::optional<int> edge, int size, int start, int extent) {
        int e = edge.value_or(start + (extent - size) / 2);
        if (e < start)
            e = start;
        // Only a window that lies wholly beyond the edge is pulled back; one
        // that merely hangs over it stays where the user left it.
        if (e >= start + extent)
            e = start + extent - size;
        return e;
    };
    v.left = place(v.left, v.width, room.left(), room.width());
    v.top = place(v.top, v.height, room.top(), room.height());
    v.toDoPanelHeight = std::clamp(v.toDoPanelHeight, kLeastToDoHeight, std::max(kLeastToDoHeight, v.height / 2));
    return v;
}

QRect PlaceMainWindow(const ViewState& state, const QRect& room)
{
    const ViewState v = ClampViewState(state, room);
    return QRect(*v.left, *v.top, v.width, v.height);
}

QString ReadDefaultPassPhrase(const IniFile& ini)
{
    return ini.readString(QStringLiteral("Security"), QStringLiteral("DefaultPassPhrase"),
                          kDefaultPassPhrase);
}

QString ReadLegacyDatabasePassword(const IniFile& ini)
{
    // The previous edition's files were all made with this password.
    return ini.readString(QStringLiteral("Security"), QStringLiteral("LegacyDatabasePassword"),
                          QStringLiteral("%Qv71!Rb_905kw&@218x"));
}

bool DeleteSettingsFile(IniFile& ini)
{
    const QString section = QStringLiteral("Security");
    const QString key = QStringLiteral("DefaultPassPhrase");
    const bool keep = ini.hasKey(section, key);
    const QString phrase = ReadDefaultPassPhrase(ini);
    if (!ini.deleteFile())
        return false;
    return !keep || ini.writeString(section, key, phrase);
}

bool WriteCheckAndEncrypt(IniFile& ini)
{
    return ini.writeBool(QStringLiteral("Tools"), QStringLiteral("CheckAndEncrypt"), true);
}

}  // namespace qlr
