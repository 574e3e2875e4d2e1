#pragma once
#include "settings/IniFile.h"
#include "settings/SettingsData.h"

#include <QColor>
#include <QObject>

#include <functional>

namespace qlr {

// The settings in force for this run, and the one place the program reads
// them from. The options dialog edits a copy and applies it here; panels,
// editors and the main window read the values and follow the signals.
class Settings : public QObject {
    Q_OBJECT
public:
    explicit Settings(const QString& iniPath, QObject* parent = nullptr);

    IniFile& file() { return ini_; }
    const IniFile& file() const { return ini_; }

    // The settings in force (the defaults until the first apply).
    const SettingsData& current() const { return current_; }

    SettingsData loadFromFile() const;
    // False when the file could not be written; the user is then told, once a run.
    bool saveToFile(const SettingsData& data);

    // Puts the values in force and tells the program, in this order: title,
    // colours and menu style, default fonts, then `beforeHotKeys` (the start-up
    // shortcut of the options dialog), then the hot keys.
    void apply(const SettingsData& data, const std::function<void()>& beforeHotKeys = {});

    QString programTitle() const { return current_.programTitle(); }
    // One of the current colours, as painted on screen.
    QColor colour(ColourKey key) const { return ToQColor(current_.colour(key)); }
    // Default editor font 1, 2 or 3.
    const FontSetting& defaultFont(int number) const;

    QString defaultPassPhrase() const;
    ViewState readViewState() const;
    bool writeViewState(const ViewState& state);

signals:
    void titleChanged(const QString& title);
    // The current colours were published: panels repaint, the document list
    // reloads, the calendar rebuilds.
    void coloursChanged();
    void menuStyleChanged(const QColor& selectedItemBack, const QColor& selectedBorder, const QColor& selectedItemFont,
                          bool xpStyle);
    void defaultFontsChanged();
    // Indexes in the list blank, A..Z; the hot-key registry withdraws both
    // keys and registers the chosen ones.
    void hotKeysChanged(int minimizeIndex, int restoreIndex);
    // After every apply, for readers of the other choices.
    void applied();

private:
    bool reportIfUnsaved(bool saved);

    IniFile ini_;
    SettingsData current_;
    bool toldUnsaved_ = false;
};

}  // namespace qlr
