/*
 * Holds the settings in force together with the ini file they come from. Loading, saving and
 * view-state reads and writes go through the store functions on that file. Failed writes pass
 * through reportIfUnsaved, which warns at most once per Settings object. apply stores the data in
 * current_ before it emits anything, so every slot that reads current(), colour() or defaultFont()
 * sees the new values, and the emit order runs beforeHotKeys after the fonts and before the hot
 * keys.
 */
#include "settings/Settings.h"

#include "ui/MessageBox.h"
#include "settings/SettingsStore.h"

namespace qlr {

Settings::Settings(const QString& iniPath, QObject* parent) : QObject(parent), ini_(iniPath) {}

SettingsData Settings::loadFromFile() const
{
    return LoadSettings(ini_);
}

bool Settings::saveToFile(const SettingsData& data)
{
    return reportIfUnsaved(SaveSettings(ini_, data));
}

bool Settings::reportIfUnsaved(bool saved)
{
    // Once a run: a full disk would otherwise repeat it at every later write.
    if (!saved && !toldUnsaved_) {
        toldUnsaved_ = true;
        // The warning names the file's path; the two CRLF pairs leave a blank line between its
        // sentences.
        ShowWarning(programTitle(), QStringLiteral("The settings could not be saved to ") + ini_.path()
                                        + QStringLiteral(".") + CRLF + CRLF
                                        + QStringLiteral("The file was left as it was. Check that the disk is "
                                                         "not full and that the folder can be written to."));
    }
    // The result is passed through unchanged, so callers can still test it after the warning.
    return saved;
}

void Settings::apply(const SettingsData& data, const std::function<void()>& beforeHotKeys)
{
    // Stored before any signal, so slots that read back through current() or colour() get the new
    // values.
    current_ = data;
    emit titleChanged(current_.programTitle());
    emit coloursChanged();
    emit menuStyleChanged(colour(ColourKey::MenuSelectedItemBack), colour(ColourKey::MenuSelectedBorderBack),
                          colour(ColourKey::MenuSelectedItemFont), current_.xpStyle);
    emit defaultFontsChanged();
    if (beforeHotKeys)
        beforeHotKeys();
    emit hotKeysChanged(current_.minimizeHotKey, current_.restoreHotKey);
    emit applied();
}

const FontSetting& Settings::defaultFont(int number) const
{
    // qBound maps number into 1..3, so 0 or less gives font 1 and 4 or more gives font 3; for
    // example number 5 becomes 3, index 2.
    return current_.fonts[std::size_t(qBound(1, number, 3) - 1)];
}

QString Settings::defaultPassPhrase() const
{
    return ReadDefaultPassPhrase(ini_);
}

ViewState Settings::readViewState() const
{
    return ReadViewState(ini_);
}

bool Settings::writeViewState(const ViewState& state)
{
    return reportIfUnsaved(WriteViewState(ini_, state));
}

}  // namespace qlr
