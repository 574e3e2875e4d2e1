#pragma once
#include "core/DefaultPassPhrase.h"
#include "settings/SettingsData.h"

#include <QRect>
#include <QSize>

namespace qlr {

class IniFile;

// Reading and writing the settings of the options dialog. Values that do
// not parse give the key's default.
SettingsData LoadSettings(const IniFile& ini);
// The values land in the file in one replacement; false when it could not
// be written.
bool SaveSettings(IniFile& ini, const SettingsData& data);

// The main window's state keys.
ViewState ReadViewState(const IniFile& ini);
bool WriteViewState(IniFile& ini, const ViewState& state);

// The view state brought within the free area of the screen (`room`, in screen
// coordinates), as it is read at start: anything may stand in the file. The width and
// height are limited to the room and kept from going below a usable size; left and top
// are centred by default, an edge before the room's moves to the room's, and one that
// lies beyond the room moves back so that the window's far edge meets the room's edge.
// The to-do panel takes at most half the window's height, so the editors keep room.
ViewState ClampViewState(ViewState state, const QRect& room);
inline constexpr int kLeastWindowWidth = 320;
inline constexpr int kLeastWindowHeight = 240;
inline constexpr int kLeastToDoHeight = 26;

// Where the main window goes: the clamped state's rectangle.
QRect PlaceMainWindow(const ViewState& state, const QRect& room);

// Section "Backups": the day of the last automatic backup and the last
// failure, written by the backups themselves.
BackupState ReadBackupState(const IniFile& ini);
bool WriteBackupState(IniFile& ini, const BackupState& state);

// Section "Security": the pass phrase that enciphers entries while no
// password is set.
QString ReadDefaultPassPhrase(const IniFile& ini);

// Section "Security": the database password of the previous edition's
// journal files. Only an engine that enforces it needs it; the import reads
// those files without it.
QString ReadLegacyDatabasePassword(const IniFile& ini);

// Deletes the settings file for "Restore All Defaults". A default pass
// phrase set in the file is written back: it is no option of the dialog, and
// losing it would leave the journal's texts unreadable at the next start.
bool DeleteSettingsFile(IniFile& ini);

// Section "Tools": set once every text was enciphered again under a new
// password.
bool WriteCheckAndEncrypt(IniFile& ini);

}  // namespace qlr
