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

// Where the main window goes on a screen of the given size: width and height
// limited to the screen, left and top centred by default, a negative edge
// moved to 0, and a left or top edge that lies beyond the screen moved back
// so that the window's right or bottom edge meets the screen's edge.
QRect PlaceMainWindow(const ViewState& state, QSize screen);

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
