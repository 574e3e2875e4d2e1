#pragma once
#include "ui/ElidedLabel.h"
#include "settings/SettingsData.h"
#include "settings/Shortcuts.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace qlr {

class ColourSwatch;
class FontLabel;
class OptionsPageLabel;
class Settings;
class ShadePaintBoxWidget;

// The options dialog. It edits a copy of the settings: showing reloads the
// controls from the file, OK and Apply save them and put them in force,
// Cancel leaves the settings in force as they were.
//
// Made with PutFileInForce, the constructor loads the file and applies it, so
// connect to the Settings signals before creating the dialog. The program puts
// the file in force at start with InForce() and makes the dialog with
// ShowCurrent the first time it is needed.
class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    enum Page { GeneralPage, ColorsPage, FontsPage, StartupPage, UpdatesPage, BackupsPage };
    static constexpr int kPageCount = 6;
    enum class Start { PutFileInForce, ShowCurrent };

    TOptionsForm(Settings& settings, DesktopShortcuts shortcuts, QWidget* parent = nullptr,
                 Start start = Start::PutFileInForce);

    // The settings as the dialog's controls hold them, so as it puts them in
    // force: choices out of their lists none, numbers within their ranges, the
    // folder without surrounding blanks.
    static SettingsData InForce(SettingsData data);
    ~TOptionsForm() override;

    // The documents offered on the start-up page, as
    // name + "  (Category: " + category + ")".
    void setDocumentListProvider(std::function<QStringList()> provider);

    // For the update check and its first-run questions, which then press Apply.
    void setLastUpdateText(const QString& text);
    void setFrequency(int index);
    void setAutoCheck(bool on);
    // The folder the backups go to while none is chosen, shown in its place.
    void setDefaultBackupFolder(const QString& folder);

    // The buttons.
    void OkButtonClick();
    void CancelButtonClick();
    void ApplyButtonClick();
    void RestoreDefaultsButtonClick();
    void AddButtonClick();
    void PageLabelClick(int page);
    void CreateDesktopShortcutButtonClick();
    void BrowseBackupFolderButtonClick();

    int currentPage() const;
    QString pageHeading() const;
    // What the controls hold now.
    SettingsData controlsData() const;

    // Controls, for the tests and the screenshots.
    std::array<OptionsPageLabel*, kPageCount> PageLabels{};
    QLabel* PageHeadingLabel = nullptr;
    QLabel* TitleLabel = nullptr;
    ShadePaintBoxWidget* TitleBox = nullptr;
    ShadePaintBoxWidget* LabelStrip = nullptr;
    QStackedWidget* Pages = nullptr;

    QRadioButton* LaunchYesRadio = nullptr;
    QRadioButton* LaunchNoRadio = nullptr;
    QPushButton* CreateDesktopShortcutButton = nullptr;
    QCheckBox* PlaySoundsCheckBox = nullptr;
    QCheckBox* ShowYesterdayTodayTomorrowCheckBox = nullptr;
    QCheckBox* UseSystemTrayCheckBox = nullptr;
    QCheckBox* UseAltTitleCheckBox = nullptr;
    QLineEdit* AltTitleEdit = nullptr;
    QComboBox* RestoreHotKeyCombo = nullptr;
    QComboBox* MinimizeHotKeyCombo = nullptr;

    std::array<ColourSwatch*, kColourKeyCount> ColourSwatches{};
    QCheckBox* XPStyleCheckBox = nullptr;

    std::array<FontLabel*, 3> FontLabels{};

    QCheckBox* ShowSplashCheckBox = nullptr;
    QCheckBox* ShowTodayCheckBox = nullptr;
    QCheckBox* ShowOnThisDayCheckBox = nullptr;
    QCheckBox* ShowDocumentsCheckBox = nullptr;
    QComboBox* DocumentsCombo = nullptr;
    QPushButton* AddButton = nullptr;
    QListWidget* StartupDocumentsList = nullptr;

    QCheckBox* AutoCheckCheckBox = nullptr;
    QComboBox* FrequencyCombo = nullptr;
    ElidedLabel* LastUpdateLabel = nullptr;  // read from the file, so of any length
    QCheckBox* BackupEntriesCheckBox = nullptr;
    QCheckBox* ShowLogCheckBox = nullptr;

    QCheckBox* AutomaticBackupsCheckBox = nullptr;
    QLineEdit* BackupFolderEdit = nullptr;  // empty: the default folder
    QPushButton* BrowseBackupFolderButton = nullptr;
    QLabel* BackupFailureLabel = nullptr;  // why the last backup failed, if it did
    QSpinBox* KeepDailySpin = nullptr;
    QSpinBox* KeepWeeklySpin = nullptr;
    QSpinBox* KeepMonthlySpin = nullptr;

    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* ApplyButton = nullptr;
    QPushButton* RestoreDefaultsButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildGeneralPage();
    QWidget* buildColorsPage();
    QWidget* buildFontsPage();
    QWidget* buildStartupPage();
    QWidget* buildUpdatesPage();
    QWidget* buildBackupsPage();

    void loadControls(const SettingsData& data);
    void applyControls();
    void recolour();
    void chooseColour(ColourKey key);
    void chooseFont(int index);

    Settings& settings_;
    DesktopShortcuts shortcuts_;
    std::function<QStringList()> documents_;
    bool shown_ = false;
};

}  // namespace qlr
