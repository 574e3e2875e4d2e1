#pragma once
#include "app/AppActions.h"
#include "core/AppPaths.h"

#include <QDate>
#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QTimer;
class QTextEdit;

namespace qlr {

class ElidedLabel;
class TDataModule1;
class TAboutForm;
class TSplashForm;
class TMainLayout;
class TCalendarEntriesFrame;
class TEditorWorkspace;
class TBaseEditorFrame;
class TEditActions;
class TFindPanel;
class TSounds;
class Settings;
class CommandEnabler;
class TTrayIcon;
class TPrintPreviewForm;
class TPrintActions;
class TExportEntriesForm;
class TSpeller;
class TSpellCommands;
class TToDoFrame;
class TAddToDoForm;
class TSearchForm;
class TSearchResultsPanel;
class TOnThisDayCommand;
class TGoToCalendarEntryForm;
class TAddDocumentForm;
class TDocumentEntriesFrame;
class TOpenDocumentForm;

// What the main window is given to work with; it owns none of it.
struct MainServices {
    AppPaths paths;
    TDataModule1* data = nullptr;
    TAboutForm* about = nullptr;
    TSplashForm* splash = nullptr;
    Settings* settings = nullptr;
    TSounds* sounds = nullptr;
    TPrintPreviewForm* printPreview = nullptr;
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(MainServices services, QWidget* parent = nullptr);
    ~TMainForm() override;

    void setServices(const MainServices& services) { services_ = services; }

    // Everything between creating the window and showing it: open the
    // journal, the splash, the read-only warning, the panels. False when the
    // program must end instead.
    bool StartUp();
    // The first tick after showing: the settling phase.
    void StartupTimerTimer();
    void UpdateDayTimeTimerTimer();
    void StatusBarTimerTimer();

    void SetProgramTitle(const QString& title);
    const QString& programTitle() const { return programTitle_; }
    // The caption: the program title, then ": " and the sub-title if any.
    void SetCaptionSubtitle(const QString& subtitle);
    const QString& captionSubtitle() const { return subtitle_; }

    TMainLayout& layout() const { return *layout_; }
    CommandEnabler& enabler() const { return *enabler_; }
    // The window's own commands (see AppActions).
    TAppActions& actions() const { return *actions_; }
    // Lets commands run once the journal is open.
    void ReleaseActions();

    // Asked before the window closes; false keeps the program open.
    void setExitQuestion(std::function<bool()> question) { exitQuestion_ = std::move(question); }

    // A text in status panel 0, cleared five seconds later.
    void ShowStatusMessage(const QString& text);
    QString statusText(int panel) const;
    QProgressBar* progressBar() const { return ProgressBar; }
    QDate rememberedDate() const { return rememberedDate_; }

    QTimer* StartupTimer = nullptr;
    QTimer* UpdateDayTimeTimer = nullptr;
    QTimer* StatusBarTimer = nullptr;
    QTimer* AutoUpdateTimer = nullptr;


    // The document commands.
    void NewActionExecute(const QString& category = QString());
    void OpenDocumentActionExecute();
    void RenameActionExecute();
    // Brings a document to the user: its tab, or a new one.
    void OpenDocument(const QString& name, const QString& category);
    // The documents chosen to open at start, as the options list them.
    void OpenStartupDocuments();
    TAddDocumentForm* addDocumentForm() const { return addDocument_; }
    TOpenDocumentForm* openDocumentForm() const { return openDocument_; }
    TDocumentEntriesFrame* documentList() const { return documentList_; }

    // The journal's maintenance commands.
    void BackupEntriesActionExecute();
    void CompactDatabaseActionExecute();
    void ImportEntriesActionExecute();
    // A range of days into one file, through the export dialog.
    void ExportEntriesActionExecute();
    TExportEntriesForm* exportEntriesForm() const { return exportForm_; }

    TTrayIcon* tray() const { return tray_; }
    // A system-wide hot key was pressed: 2 minimises (or brings a minimised or
    // maximised window back to normal), 3 shows the window.
    void HotKeyPressed(int id);
    // The desktop shortcut, made once; an existing one is left as it is.
    void CreateDesktopShortcutActionExecute();
    // Asks twice, then hands the program's folder to the removal script and
    // ends the program.
    void UninstallActionExecute();

    TCalendarEntriesFrame* calendar() const { return calendar_; }
    TEditorWorkspace* workspace() const { return workspace_; }
    TEditActions* editActions() const { return editActions_; }
    TFindPanel* findPanel() const { return findPanel_; }
    TPrintActions* printActions() const { return printActions_; }
    // "Spell Check", "Live Spell Check", "Spelling Options..." and the live checker;
    // other boxes (the to-do description) join through spellCommands()->live().attach(box).
    TSpellCommands* spellCommands() const { return spell_; }
    TToDoFrame* toDoFrame() const { return toDoFrame_; }
    TAddToDoForm* toDoForm() const { return toDoForm_; }

    TGoToCalendarEntryForm* goToForm() const { return goToForm_; }
    // The go-to-date dialog, modal; after OK the calendar shows the chosen month first.
    void GoToCalendarEntryActionExecute();
    // Arms the step from the day of `fromKey` to the next or previous stored entry.
    void StepFromDay(const QString& fromKey, bool forward);
    // Replaces the active tab by the tab of StepTarget.
    void NextDayTimerTimer();
    QString StepTarget;
    QTimer* NextDayTimer = nullptr;
    // Prepares the to-do dialog for a new item and shows it, not modal.
    void AddToDoItemActionExecute();
    // Shows the to-do dialog on the item of the key.
    void EditToDoItem(const QString& key);
    TSearchForm* searchForm() const { return searchForm_; }
    TSearchResultsPanel* searchResults() const { return searchResults_; }
    // "On This Day" (Go menu and the calendar's pop-up menu).
    TOnThisDayCommand* onThisDay() const { return onThisDay_; }
    // Brings a day to the user: its tab, or a new one.
    void OpenDay(const QDate& date);
    // The keyboard to the active editor's text, if there is one.
    void FocusActiveEditor();
    // After a dialog of a command closes: the window is active again and the
    // keys are with the active editor, whatever the dialog's last message left.
    void ReturnKeysAfterDialog();
    // Re-evaluates which commands are enabled (soon, once per burst of events).
    void ScheduleCommandUpdate();
    void UpdateCommands();

    QMenu* FileMenu = nullptr;
    QMenu* EditMenu = nullptr;
    QMenu* ViewMenu = nullptr;
    QMenu* ToolsMenu = nullptr;
    QMenu* GoMenu = nullptr;
    QMenu* HelpMenu = nullptr;

signals:
    // The date changed while the program ran (midnight): the calendar redraws.
    void dayChanged(QDate today);
    void settled();
    // The window accepted a close: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QAction* act(AppAction id) const { return (*actions_)[id]; }
    void buildMenus();
    void buildMaintenanceCommands();
    void buildStatusBar();
    void placeProgressBar();
    void bringToFront();

    void applyColours();
    void buildPanels();
    void buildEditing();
    void buildSearch();
    void followEditor(TBaseEditorFrame* editor);
    void buildSpelling(const std::function<QTextEdit*()>& richEdit, QMenu* editorPopup);
    void buildToDo();
    void buildGoTo();
    void showToDoForm();
    void buildDocumentCommands();
    void documentCreated(const QString& name, const QString& category);
    bool renameDocument(const QString& oldName, const QString& oldCategory, const QString& newName,
                        const QString& newCategory);

    MainServices services_;
    TMainLayout* layout_ = nullptr;
    TCalendarEntriesFrame* calendar_ = nullptr;
    TEditorWorkspace* workspace_ = nullptr;
    TEditActions* editActions_ = nullptr;
    TFindPanel* findPanel_ = nullptr;
    TTrayIcon* tray_ = nullptr;
    TPrintActions* printActions_ = nullptr;
    TExportEntriesForm* exportForm_ = nullptr;
    TSpeller* speller_ = nullptr;
    TSpellCommands* spell_ = nullptr;
    TToDoFrame* toDoFrame_ = nullptr;
    TAddToDoForm* toDoForm_ = nullptr;
    TSearchForm* searchForm_ = nullptr;
    TSearchResultsPanel* searchResults_ = nullptr;
    TOnThisDayCommand* onThisDay_ = nullptr;
    TGoToCalendarEntryForm* goToForm_ = nullptr;
    TAddDocumentForm* addDocument_ = nullptr;
    TOpenDocumentForm* openDocument_ = nullptr;
    TDocumentEntriesFrame* documentList_ = nullptr;
    QTimer* commandUpdateTimer_ = nullptr;
    QMetaObject::Connection editorConnections_[5];
    QMetaObject::Connection focusConnection_;
    std::unique_ptr<CommandEnabler> enabler_;
    std::unique_ptr<TAppActions> actions_;
    QString programTitle_;
    QString subtitle_;
    QDate rememberedDate_;
    ElidedLabel* statusPanel0_ = nullptr;
    QLabel* statusPanel1_ = nullptr;
    QProgressBar* ProgressBar = nullptr;
    std::unique_ptr<class TBusyIndicator> busy_;
    std::function<bool()> exitQuestion_;
};

}  // namespace qlr
