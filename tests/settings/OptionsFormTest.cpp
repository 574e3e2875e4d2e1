/*
 * Drives the Options dialog against a settings file and shortcut folders in a temporary folder,
 * with scripted message boxes, file dialogs and colour and font choosers. Each test builds a
 * TOptionsForm over one Settings object and checks three places: the controls, what Settings holds
 * and signals, and what read() finds on disk. Construction already loads the file and puts it in
 * force. OK and Apply put the controls in force and save them, Cancel drops them, and the next
 * show reloads the controls from what is in force.
 */
#include "testsupport/TestSupport.h"
#include "shading/ShadeUnit.h"
#include "settings/Choosers.h"
#include "settings/IniFile.h"
#include "settings/OptionsUnit.h"
#include "settings/OptionsWidgets.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace qlr {
namespace {

// Answers the colour and font dialogs from a script; nothing left means Cancel.
class ScriptedChoosers final : public ChooserSeam {
public:
    // The constructor installs this object as the chooser seam and the destructor removes it, so
    // it answers every chooser call made while the fixture lives.
    ScriptedChoosers() { SetChooserSeam(this); }
    ~ScriptedChoosers() override { SetChooserSeam(nullptr); }
    // Records the colour the chooser was opened with and returns the next queued answer; an empty
    // queue answers as Cancel.
    std::optional<QColor> chooseColour(QWidget*, const QColor& initial) override
    {
        colourShownWith.append(initial);
        return colours.isEmpty() ? std::nullopt : std::optional<QColor>(colours.takeFirst());
    }
    std::optional<FontSetting> chooseFont(QWidget*, const FontSetting& initial) override
    {
        fontShownWith.append(initial);
        return fonts.isEmpty() ? std::nullopt : std::optional<FontSetting>(fonts.takeFirst());
    }
    QList<QColor> colours, colourShownWith;
    QList<FontSetting> fonts, fontShownWith;
};

class OptionsFormTest : public ::testing::Test {
protected:
    // Declaration order matters: iniPath and the shortcut folders are built from dir, and settings
    // from iniPath.
    QTemporaryDir dir;
    QString iniPath = dir.filePath(QStringLiteral("QLR.ini"));
    DesktopShortcuts shortcuts{{dir.filePath("Desktop"), dir.filePath("autostart"), "/opt/q/QLR", "/opt/q/"}};
    Settings settings{iniPath};
    test::ScriptedMessages messages;
    ScriptedChoosers choosers;

    void writeRaw(const QByteArray& bytes)
    {
        QFile f(iniPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Reads through a fresh IniFile so the answer is what is on disk, with <missing> marking an
    // absent key.
    QString read(const char* section, const char* key) const
    {
        return IniFile(iniPath).readString(section, key, "<missing>");
    }
    // Sends the key press straight to the widget, so no focus or shown window is needed.
    static void key(QWidget* w, int k)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
};

TEST_F(OptionsFormTest, CreationLoadsTheFileAndAppliesItWithoutTouchingShortcuts)
{
    writeRaw(
        "[General]\nUseAltTitle=1\nAltTitle=Our Diary\nMinimizeHotKey=13\nRestoreHotKey=3\n"
        "[Colors]\nBarTitlesBackColor=clNavy\n[Default Font2]\nName=Courier New\nSize=11\n");
    // The start-up shortcut exists before the dialog is made and the file says nothing about it,
    // so it must still exist afterwards.
    ASSERT_TRUE(shortcuts.createOrRemove(kShortcutStartUp, false));
    QSignalSpy title(&settings, &Settings::titleChanged);
    QSignalSpy keys(&settings, &Settings::hotKeysChanged);
    QSignalSpy fonts(&settings, &Settings::defaultFontsChanged);

    // Construction loads the file and applies it: each change signal fires once, and hot keys
    // arrive as (minimise, restore).
    TOptionsForm form(settings, shortcuts);
    ASSERT_EQ(title.count(), 1);
    EXPECT_EQ(title.at(0).at(0).toString(), "Our Diary");
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys.at(0).at(0).toInt(), 13);  // minimise first
    EXPECT_EQ(keys.at(0).at(1).toInt(), 3);
    EXPECT_EQ(fonts.count(), 1);
    EXPECT_EQ(settings.programTitle(), "Our Diary");
    EXPECT_EQ(settings.colour(ColourKey::BarTitlesBack), QColor(0, 0, 128));
    // Font numbers in the file and in defaultFont start at 1 and FontLabels at 0, so Default Font2
    // is FontLabels[1].
    EXPECT_EQ(settings.defaultFont(2).hint(), "Courier New - Size 11");
    EXPECT_EQ(form.FontLabels[1]->text(), "Courier New - Size 11 - [ Click to Change ]");
    EXPECT_EQ(form.FontLabels[1]->font().pointSize(), 11);
    EXPECT_EQ(form.currentPage(), TOptionsForm::GeneralPage);
    EXPECT_EQ(form.pageHeading(), "General");
    EXPECT_EQ(form.windowTitle(), "Options");
    // Not shown yet: neither Yes nor No means anything, the shortcut stays.
    EXPECT_TRUE(shortcuts.exists(kShortcutStartUp));
    // The hot-key combos list an empty item and then A to Z, so index 13 is M.
    EXPECT_EQ(form.MinimizeHotKeyCombo->currentText(), "M");
    EXPECT_EQ(form.FrequencyCombo->currentIndex(), -1);
}

// The program puts the file in force without making the dialog; what it puts
// in force is what the dialog would, whatever the file holds.
TEST_F(OptionsFormTest, WhatIsPutInForceWithoutTheDialogIsWhatTheDialogPutsInForce)
{
    // Files with missing, out-of-range or oversized values, such as hot keys 27 and -4 or a
    // 40000-character title, so whatever InForce corrects is compared too.
    const QByteArray files[] = {
        "",
        "[General]\nUseAltTitle=1\nAltTitle=Our Diary\nMinimizeHotKey=13\nRestoreHotKey=26\n[Updates]\nFrequency=2\n",
        "[General]\nMinimizeHotKey=27\nRestoreHotKey=-4\n[Updates]\nFrequency=3\n",
        "[Backups]\nFolder=  /media/usb/journal  \nKeepDaily=400\nKeepWeekly=-2\nKeepMonthly=5000\n",
        "[General]\nAltTitle=" + QByteArray(40000, 'x') + "\n",
    };
    for (const QByteArray& file : files) {
        writeRaw(file);
        // InForce works on the loaded data alone; the form built next must put exactly that in
        // force.
        const SettingsData inForce = TOptionsForm::InForce(settings.loadFromFile());
        TOptionsForm form(settings, shortcuts);
        EXPECT_TRUE(settings.current() == inForce) << file.left(80).constData();
        // Made later, the dialog shows what is in force and puts nothing in force itself.
        QSignalSpy applied(&settings, &Settings::applied);
        // ShowCurrent makes a dialog that starts from what is already in force instead of loading
        // and applying the file.
        TOptionsForm later(settings, shortcuts, nullptr, TOptionsForm::Start::ShowCurrent);
        EXPECT_EQ(applied.count(), 0);
        // Applying the unchanged controls must leave the same data in force.
        later.ApplyButtonClick();
        EXPECT_TRUE(settings.current() == inForce) << file.left(80).constData();
    }
}

TEST_F(OptionsFormTest, BackupsPageEditsItsSectionAndShowsTheLastFailure)
{
    writeRaw("[Backups]\nKeepDaily=3\nLastFailure=/media/usb: the folder does not exist\n");
    TOptionsForm form(settings, shortcuts);
    // The default folder appears as the empty field's placeholder and is where browsing starts.
    form.setDefaultBackupFolder("/journal/Backups");
    EXPECT_FALSE(form.BackupFailureLabel->isVisibleTo(&form));
    form.show();
    form.PageLabelClick(TOptionsForm::BackupsPage);
    EXPECT_EQ(form.pageHeading(), "Backups");
    // An older file without the keys: on, the default folder and counts.
    EXPECT_TRUE(form.AutomaticBackupsCheckBox->isChecked());
    EXPECT_EQ(form.BackupFolderEdit->text(), "");
    EXPECT_EQ(form.BackupFolderEdit->placeholderText(), "/journal/Backups");
    EXPECT_EQ(form.KeepDailySpin->value(), 3);
    EXPECT_EQ(form.KeepMonthlySpin->value(), 12);
    EXPECT_TRUE(form.BackupFailureLabel->isVisibleTo(&form));
    EXPECT_TRUE(form.BackupFailureLabel->text().contains("/media/usb: the folder does not exist"));

    test::ScriptedFileDialogs dialogs;
    dialogs.answer("/home/me/Sync/Journal");
    form.BrowseBackupFolderButtonClick();
    // An empty folder field makes the browser open at the default folder.
    EXPECT_EQ(dialogs.folders, QStringList({"/journal/Backups"}));
    dialogs.answer("");  // cancelled: the folder stays
    form.BrowseBackupFolderButtonClick();
    EXPECT_EQ(form.BackupFolderEdit->text(), "/home/me/Sync/Journal");
    form.AutomaticBackupsCheckBox->setChecked(false);
    form.KeepWeeklySpin->setValue(9);
    form.OkButtonClick();
    EXPECT_EQ(read("Backups", "Folder"), "/home/me/Sync/Journal");
    EXPECT_EQ(read("Backups", "Automatic"), "0");
    EXPECT_EQ(read("Backups", "KeepWeekly"), "9");
    // LastFailure is not a control, and OK keeps it as the file had it.
    EXPECT_EQ(read("Backups", "LastFailure"), "/media/usb: the folder does not exist");
    EXPECT_FALSE(settings.current().automaticBackups);
}

TEST_F(OptionsFormTest, PageLabelsSwitchPagesAndLightUpUnderThePointer)
{
    TOptionsForm form(settings, shortcuts);
    const char* headings[] = {"General",         "Colors", "Default Editor Fonts", "On Program Startup",
                              "Program Updates", "Backups"};
    // Walks from the last page down so every click changes the page, the first one included.
    for (int i = TOptionsForm::kPageCount - 1; i >= 0; --i) {
        OptionsPageLabel* label = form.PageLabels[std::size_t(i)];
        // Each label's text is its heading behind six spaces.
        EXPECT_EQ(label->text(), QStringLiteral("      ") + headings[i]);
        emit label->clicked();
        EXPECT_EQ(form.currentPage(), i);
        EXPECT_EQ(form.Pages->currentIndex(), i);
        EXPECT_EQ(form.pageHeading(), headings[i]);
    }
    OptionsPageLabel* label = form.PageLabels[2];
    // Hovering fills the label white with blue text; leaving drops the fill and returns to the
    // normal text colour.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(label, &enter);
    EXPECT_TRUE(label->autoFillBackground());
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(255, 255, 255));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    EXPECT_FALSE(label->autoFillBackground());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(53, 68, 64));
}

TEST_F(OptionsFormTest, StartupDocumentsAddEnterDuplicateAndDelete)
{
    TOptionsForm form(settings, shortcuts);
    // Supplies the names the documents combo offers once the dialog is shown; each name carries
    // its category.
    form.setDocumentListProvider([] {
        return QStringList{"Budget  (Category: Home)", "Recipes  (Category: Home)", "a=b  (Category: Maths)"};
    });
    form.show();
    ASSERT_EQ(form.DocumentsCombo->count(), 3);
    form.DocumentsCombo->setCurrentIndex(1);
    form.AddButtonClick();
    form.DocumentsCombo->setCurrentIndex(2);
    // Enter in the combo adds the chosen document as the Add button does.
    key(form.DocumentsCombo, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());  // Enter added, it did not close the dialog
    ASSERT_EQ(form.StartupDocumentsList->count(), 2);
    EXPECT_EQ(messages.count(), 0);

    form.DocumentsCombo->setCurrentIndex(1);
    // Adding a name already in the list is refused with an information message.
    form.AddButtonClick();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Document Already In List");
    EXPECT_EQ(messages.last().text, "That document is already in the list");
    EXPECT_EQ(messages.last().icon, MsgIcon::Information);
    EXPECT_EQ(form.StartupDocumentsList->count(), 2);

    form.StartupDocumentsList->setCurrentRow(0);
    // Delete in the list removes the selected row.
    key(form.StartupDocumentsList, Qt::Key_Delete);
    ASSERT_EQ(form.StartupDocumentsList->count(), 1);
    EXPECT_EQ(form.StartupDocumentsList->item(0)->text(), "a=b  (Category: Maths)");
    // The start-up page also offers On This Day, off until chosen.
    EXPECT_EQ(form.ShowOnThisDayCheckBox->parentWidget(), form.ShowTodayCheckBox->parentWidget());
    EXPECT_FALSE(form.ShowOnThisDayCheckBox->isChecked());
    form.ShowOnThisDayCheckBox->setChecked(true);

    form.OkButtonClick();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(settings.current().startupDocuments, QStringList{"a=b  (Category: Maths)"});
    EXPECT_TRUE(settings.current().showOnThisDay);
    // The list is saved as keys numbered from 0; with one name left there is no key 1.
    EXPECT_EQ(read("OnStartup", "ShowOnThisDay"), "1");
    EXPECT_EQ(read("DocumentsOnStartup", "0"), "a=b  (Category: Maths)");
    EXPECT_EQ(read("DocumentsOnStartup", "1"), "<missing>");
}

TEST_F(OptionsFormTest, OkAppliesAndSavesCancelDiscardsAtTheNextShowing)
{
    TOptionsForm form(settings, shortcuts);
    QSignalSpy title(&settings, &Settings::titleChanged);
    form.show();
    form.UseAltTitleCheckBox->setChecked(true);
    form.AltTitleEdit->setText("First");
    // OK applies the controls, saves them and closes the dialog.
    form.OkButtonClick();
    EXPECT_EQ(settings.programTitle(), "First");
    EXPECT_EQ(read("General", "AltTitle"), "First");
    EXPECT_EQ(read("General", "UseAltTitle"), "1");

    form.show();
    form.AltTitleEdit->setText("Second");
    form.PlaySoundsCheckBox->setChecked(true);
    // Cancel closes without applying or saving; the next show reloads the controls from what is in
    // force.
    form.CancelButtonClick();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(settings.programTitle(), "First");
    EXPECT_FALSE(settings.current().playSounds);
    EXPECT_EQ(read("General", "AltTitle"), "First");
    form.show();
    EXPECT_EQ(form.AltTitleEdit->text(), "First");
    EXPECT_FALSE(form.PlaySoundsCheckBox->isChecked());

    form.AltTitleEdit->setText("Third");
    // Apply does what OK does but leaves the dialog open.
    form.ApplyButtonClick();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(settings.programTitle(), "Third");
    EXPECT_EQ(read("General", "AltTitle"), "Third");
    // titleChanged fires for OK and Apply, not for Cancel.
    EXPECT_EQ(title.count(), 2);
}

TEST_F(OptionsFormTest, ApplyPressedByTheUpdateCheckSavesNothingThatWasCancelled)
{
    TOptionsForm form(settings, shortcuts);
    form.show();
    form.PlaySoundsCheckBox->setChecked(true);
    form.CancelButtonClick();

    // The update check sets these fields on the dialog and then presses Apply itself.
    form.setLastUpdateText("12/13/2026 1:15:00 AM");
    form.setFrequency(1);
    form.setAutoCheck(true);
    form.ApplyButtonClick();
    EXPECT_EQ(read("Updates", "LastUpdateDate"), "12/13/2026 1:15:00 AM");
    EXPECT_EQ(read("Updates", "Frequency"), "1");
    EXPECT_EQ(read("Updates", "AutoCheck"), "1");
    // The sound setting cancelled earlier is not saved by that Apply.
    EXPECT_EQ(read("General", "PlaySounds"), "0");
    EXPECT_EQ(settings.current().lastUpdateDate, "12/13/2026 1:15:00 AM");
    EXPECT_FALSE(settings.current().playSounds);
}

TEST_F(OptionsFormTest, RestoreAllDefaultsThenCancelLeavesNoFileAndTheDefaultsInForce)
{
    writeRaw("[General]\nPlaySounds=1\nUseAltTitle=1\nAltTitle=Mine\n[Colors]\nDocumentNameBackColor=clRed\n");
    TOptionsForm form(settings, shortcuts);
    EXPECT_TRUE(settings.current().playSounds);
    form.show();
    QSignalSpy title(&settings, &Settings::titleChanged);
    // Restoring all defaults deletes the file, puts the default data in force, resets the controls
    // and announces the default title once.
    form.RestoreDefaultsButtonClick();
    EXPECT_FALSE(QFile::exists(iniPath));
    EXPECT_EQ(settings.current(), SettingsData{});
    EXPECT_EQ(form.controlsData(), SettingsData{});
    ASSERT_EQ(title.count(), 1);
    EXPECT_EQ(title.at(0).at(0).toString(), "Quillary");
    EXPECT_EQ(form.LabelStrip->baseColour(), QColor(203, 194, 184));

    // Cancel after a restore does not bring back the old settings or the file.
    form.CancelButtonClick();
    EXPECT_FALSE(QFile::exists(iniPath));
    EXPECT_EQ(settings.current(), SettingsData{});
    form.show();
    EXPECT_EQ(form.controlsData(), SettingsData{});
    form.CancelButtonClick();
    EXPECT_FALSE(QFile::exists(iniPath));

    // The main window writes its state when it closes; that creates the file.
    settings.writeViewState(ViewState{});
    EXPECT_TRUE(QFile::exists(iniPath));
    // A file holding only view state loads as the default data.
    EXPECT_EQ(settings.loadFromFile(), SettingsData{});
}

TEST_F(OptionsFormTest, RestoreAllDefaultsKeepsADefaultPassPhraseSetInTheFile)
{
    writeRaw("[General]\nPlaySounds=1\n[security]\nDefaultPassPhrase=our own phrase\n");
    TOptionsForm form(settings, shortcuts);
    form.show();
    // The pass phrase from the [security] section, written here in lower case, is still known
    // after the restore, while PlaySounds is gone from the file.
    form.RestoreDefaultsButtonClick();
    EXPECT_EQ(settings.current(), SettingsData{});
    EXPECT_EQ(settings.defaultPassPhrase(), "our own phrase");
    EXPECT_EQ(read("General", "PlaySounds"), "<missing>");
}

TEST_F(OptionsFormTest, LaunchAtStartupFollowsTheShortcutOnceShown)
{
    TOptionsForm form(settings, shortcuts);
    form.show();
    // With no start-up shortcut, No is selected once the dialog is shown.
    EXPECT_TRUE(form.LaunchNoRadio->isChecked());
    form.LaunchYesRadio->setChecked(true);
    // Apply creates the start-up shortcut at once, and the Cancel that follows does not undo it.
    form.ApplyButtonClick();
    EXPECT_TRUE(shortcuts.exists(kShortcutStartUp));
    form.CancelButtonClick();

    form.show();
    EXPECT_TRUE(form.LaunchYesRadio->isChecked());
    form.LaunchNoRadio->setChecked(true);
    form.OkButtonClick();
    EXPECT_FALSE(shortcuts.exists(kShortcutStartUp));

    EXPECT_FALSE(shortcuts.exists(kShortcutDesktop));
    // The desktop button makes its shortcut immediately, without OK or Apply.
    form.CreateDesktopShortcutButtonClick();
    EXPECT_TRUE(shortcuts.exists(kShortcutDesktop));
}

TEST_F(OptionsFormTest, ADesktopShortcutThatCannotBeMadeIsReported)
{
    // A plain file named not-a-folder makes the desktop folder beneath it impossible to create.
    QFile blocker(dir.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DesktopShortcuts blocked{
        {dir.filePath("not-a-folder/Desktop"), dir.filePath("autostart"), "/opt/q/QLR", "/opt/q/"}};
    TOptionsForm form(settings, blocked);
    form.CreateDesktopShortcutButtonClick();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Create Shortcut");
    EXPECT_EQ(messages.last().icon, MsgIcon::Warning);
    // The warning ends with the path of the shortcut that could not be made.
    EXPECT_TRUE(messages.last().text.endsWith(blocked.pathFor(kShortcutDesktop)));
}

TEST_F(OptionsFormTest, HotKeyChoicesArePublishedAfterTheOtherSettings)
{
    TOptionsForm form(settings, shortcuts);
    QStringList order;
    QObject::connect(&settings, &Settings::titleChanged, &form, [&] { order << "title"; });
    QObject::connect(&settings, &Settings::coloursChanged, &form, [&] { order << "colours"; });
    QObject::connect(&settings, &Settings::defaultFontsChanged, &form, [&] { order << "fonts"; });
    QObject::connect(&settings, &Settings::hotKeysChanged, &form,
                     [&](int minimise, int restore) { order << QString("keys %1 %2").arg(minimise).arg(restore); });
    form.show();
    // 27 items: an empty choice, then A to Z.
    EXPECT_EQ(form.RestoreHotKeyCombo->count(), 27);
    EXPECT_EQ(form.RestoreHotKeyCombo->itemText(0), "");
    EXPECT_EQ(form.RestoreHotKeyCombo->itemText(26), "Z");
    // Both keys may be the same letter, and the choice is saved as made.
    form.MinimizeHotKeyCombo->setCurrentIndex(13);
    form.RestoreHotKeyCombo->setCurrentIndex(13);
    // Apply announces title, colours and fonts before the hot keys.
    form.ApplyButtonClick();
    EXPECT_EQ(order, (QStringList{"title", "colours", "fonts", "keys 13 13"}));
    EXPECT_EQ(read("General", "MinimizeHotKey"), "13");
    EXPECT_EQ(read("General", "RestoreHotKey"), "13");
}

TEST_F(OptionsFormTest, SwatchesAndFontLabelsUseTheChoosers)
{
    TOptionsForm form(settings, shortcuts);
    form.show();
    ColourSwatch* swatch = form.ColourSwatches[std::size_t(ColourKey::CalendarColorBack)];
    choosers.colours = {QColor(255, 0, 0)};
    emit swatch->clicked();
    ASSERT_EQ(choosers.colourShownWith.size(), 1);
    // The chooser opens with the swatch's current colour, here the default for the calendar
    // background.
    EXPECT_EQ(choosers.colourShownWith.at(0), QColor(203, 194, 184));
    EXPECT_EQ(swatch->value(), RgbValue(255, 0, 0));
    // The queue is empty, so this click answers as Cancel and the swatch stays red.
    emit swatch->clicked();  // cancelled: unchanged
    EXPECT_EQ(swatch->value(), RgbValue(255, 0, 0));
    choosers.colours = {QColor(1, 2, 3)};
    emit form.ColourSwatches[std::size_t(ColourKey::MenuSelectedBorderBack)]->clicked();

    // Fields run name, colour, size, then bold, italic and underline, as the checks below read
    // them.
    FontSetting courier{"Courier New", RgbValue(0, 0, 128), 12, true, true, false, false};
    choosers.fonts = {courier};
    // FontLabels[2] edits font 3 and opens with the default font setting.
    emit form.FontLabels[2]->clicked();
    ASSERT_EQ(choosers.fontShownWith.size(), 1);
    EXPECT_EQ(choosers.fontShownWith.at(0), FontSetting{});
    EXPECT_EQ(form.FontLabels[2]->text(), "Courier New - Size 12 - [ Click to Change ]");
    EXPECT_TRUE(form.FontLabels[2]->font().bold());
    EXPECT_TRUE(form.FontLabels[2]->font().italic());

    QSignalSpy colours(&settings, &Settings::coloursChanged);
    QSignalSpy menu(&settings, &Settings::menuStyleChanged);
    form.XPStyleCheckBox->setChecked(false);
    form.OkButtonClick();
    EXPECT_EQ(colours.count(), 1);
    ASSERT_EQ(menu.count(), 1);
    // menuStyleChanged carries the menu border colour as its second argument and the XP flag as
    // its fourth.
    EXPECT_EQ(menu.at(0).at(1).value<QColor>(), QColor(1, 2, 3));
    EXPECT_FALSE(menu.at(0).at(3).toBool());
    EXPECT_EQ(settings.colour(ColourKey::CalendarColorBack), QColor(255, 0, 0));
    EXPECT_EQ(settings.defaultFont(3), courier);
    // A colour that has a name is saved by name, any other as $ hex in blue-green-red order.
    EXPECT_EQ(read("Colors", "CalendarColorBackColor"), "clRed");
    EXPECT_EQ(read("Colors", "MenuSelectedBorderBackColor"), "$00030201");
    EXPECT_EQ(read("Default Font3", "Name"), "Courier New");
    EXPECT_EQ(read("Default Font3", "Color"), "clNavy");
    EXPECT_EQ(read("Default Font3", "Italic"), "1");
}

// The real font dialog opens preset to the label's font and gives it back
// unchanged when accepted as it stands.
TEST_F(OptionsFormTest, TheFontDialogIsPresetToTheLabelsFont)
{
    // Clearing the seam makes ChooseFont open the real dialog; the seam is set back right after
    // the call.
    SetChooserSeam(nullptr);
    const FontSetting initial{"DejaVu Sans", RgbValue(0, 0, 128), 12, true, false, true, false};
    const QString keep = qEnvironmentVariable("QLR_SCREENSHOT_DIR");
    bool seen = false;
    // Runs once the dialog's modal loop has started, finds the dialog and accepts it as it stands.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        if (!keep.isEmpty())
            dialog->grab().save(QDir(keep).filePath(QStringLiteral("font-dialog.png")));
        dialog->accept();
    });
    const std::optional<FontSetting> chosen = ChooseFont(nullptr, initial);
    SetChooserSeam(&choosers);
    EXPECT_TRUE(seen);
    ASSERT_TRUE(chosen.has_value());
    // The colour survives the dialog, and the size and styles come back as they went in.
    EXPECT_EQ(chosen->colour, initial.colour);
    EXPECT_EQ(chosen->size, 12);
    EXPECT_TRUE(chosen->bold);
    EXPECT_TRUE(chosen->underline);
    EXPECT_FALSE(chosen->italic);
}

// Escape in the font chooser cancels the whole dialog rather than hiding the
// chooser inside it.
TEST_F(OptionsFormTest, EscapeInTheFontDialogCancelsIt)
{
    SetChooserSeam(nullptr);
    bool escaped = false;
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The font chooser is embedded in the dialog; Escape is typed into its first line edit.
        auto* chooser = dialog->findChild<QFontDialog*>();
        if (QLineEdit* family = chooser ? chooser->findChild<QLineEdit*>() : nullptr) {
            QTest::keyClick(family, Qt::Key_Escape);
            escaped = true;
        }
        // If Escape only hid the inner chooser, the dialog would still be visible; rejecting it
        // then keeps ChooseFont from waiting forever.
        stillOpen = dialog->isVisible();
        if (stillOpen)
            dialog->reject();  // ends the wait either way
    });
    const FontSetting initial{"DejaVu Sans", RgbValue(0, 0, 128), 12, false, false, false, false};
    const std::optional<FontSetting> chosen = ChooseFont(nullptr, initial);
    SetChooserSeam(&choosers);
    EXPECT_TRUE(escaped);
    EXPECT_FALSE(stillOpen);
    // Cancelled by Escape, ChooseFont gives no font.
    EXPECT_FALSE(chosen.has_value());
}

// Grabs every page; with QLR_SCREENSHOT_DIR set the pictures are kept there.
TEST_F(OptionsFormTest, EveryPageIsPaintedWithTheShadedStrips)
{
    TOptionsForm form(settings, shortcuts);
    form.setDocumentListProvider([] { return QStringList{"Budget  (Category: Home)"}; });
    form.show();
    // An item is added so the start-up page has a list row to paint.
    form.StartupDocumentsList->addItem("Budget  (Category: Home)");
    const QString keep = qEnvironmentVariable("QLR_SCREENSHOT_DIR");
    const QColor strip(203, 194, 184);  // DocumentNameBackColor
    const QColor bar(69, 85, 105);      // BarTitlesBackColor
    for (int page = 0; page < 5; ++page) {
        form.PageLabelClick(page);
        const QImage shot = form.grab().toImage();
        ASSERT_FALSE(shot.isNull());
        // The bottom pixel row of the title box is the bar colour, and the row above is lightened
        // from it.
        const int titleBottom = form.TitleBox->height() - 1;
        EXPECT_EQ(shot.pixelColor(form.width() - 3, titleBottom), bar);
        EXPECT_EQ(shot.pixelColor(form.width() - 3, titleBottom - 1), LightenColour(55, 55, 55, bar));
        // One pixel in and two rows above the bottom of the label strip, the strip colour appears
        // lightened.
        const QPoint stripTop = form.LabelStrip->mapTo(&form, QPoint(1, form.LabelStrip->height() - 2));
        EXPECT_EQ(shot.pixelColor(stripTop), LightenColour(35, 35, 35, strip));
        // Screenshots are written only when the variable names a folder.
        if (!keep.isEmpty())
            shot.save(QDir(keep).filePath(QStringLiteral("options-page-%1.png").arg(page + 1)));
    }
}

}  // namespace
}  // namespace qlr
