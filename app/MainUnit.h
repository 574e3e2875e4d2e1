#pragma once
#include "app/AppActions.h"
#include "core/AppPaths.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QTimer;

namespace qlr {

class CommandEnabler;
class Settings;
class TCommandUpdates;
class TDataModule1;
class TDayNavigation;
class TDocumentManager;
class TEditingArea;
class TEditorWorkspace;
class TMainLayout;
class TSearchCommands;
class TSounds;
class TStatusBarClock;
class TToDoCommands;
class TTrayIcon;
class TUpdater;

// What the main window is given to work with; it owns none of it.
struct MainServices {
    AppPaths paths;
    TDataModule1& data;
    Settings& settings;
    TSounds& sounds;
};

// The controllers built once the journal is open, each with its commands
// (see Startup); the window assembles its menus from them.
struct MainParts {
    TStatusBarClock& status;
    TEditingArea& editing;
    TDayNavigation& days;
    TDocumentManager& documents;
    TSearchCommands& search;
    TToDoCommands& toDo;
    TUpdater& updater;
};

// The main window itself: its panels (TMainLayout), the editor tabs in the
// centre, its own commands (TAppActions) and menus, caption, tray icon and
// hot keys, the settling phase after it shows, the close sequence, and the
// keyboard, which goes back to the active editor after every command.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(MainServices services, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Once the journal is open and the controllers are built: the menus are
    // assembled, the keys come back to the text after the view commands, the
    // commands' enabling is evaluated and the view state is restored.
    void Attach(const MainParts& parts);

    // The first tick after showing: the settling phase.
    void StartupTimerTimer();
    QTimer* StartupTimer = nullptr;
    QTimer* AutoUpdateTimer = nullptr;  // its tick runs the updater's first-run questions and check

    void SetProgramTitle(const QString& title);
    const QString& programTitle() const { return programTitle_; }
    // The caption: the program title, then ": " and the sub-title if any.
    void SetCaptionSubtitle(const QString& subtitle);
    const QString& captionSubtitle() const { return subtitle_; }

    TMainLayout& layout() const { return *layout_; }
    // The editor tabs: the one editing service of the window.
    TEditorWorkspace* workspace() const { return workspace_; }
    // The window's own commands (see AppActions).
    TAppActions& appActions() const { return *actions_; }
    CommandEnabler& enabler() const { return *enabler_; }
    TCommandUpdates& commandUpdates() const { return *commandUpdates_; }
    // Lets commands run once the journal is open.
    void ReleaseActions();

    // Asked before the window closes; false keeps the program open.
    void setExitQuestion(std::function<bool()> question) { exitQuestion_ = std::move(question); }

    TTrayIcon* tray() const { return tray_; }
    // A system-wide hot key was pressed: 2 minimises (or brings a minimised or
    // maximised window back to normal), 3 shows the window.
    void HotKeyPressed(int id);

    // The keyboard to the active editor's text, if there is one.
    void FocusActiveEditor();
    // After a dialog of a command closes: the window is active again and the
    // keys are with the active editor, whatever the dialog's last message left.
    void ReturnKeysAfterDialog();

    QMenu* FileMenu = nullptr;
    QMenu* EditMenu = nullptr;
    QMenu* ViewMenu = nullptr;
    QMenu* ToolsMenu = nullptr;
    QMenu* GoMenu = nullptr;
    QMenu* HelpMenu = nullptr;

signals:
    void settled();
    // The window accepted a close: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void assembleMenus(const MainParts& parts);
    void returnKeysAfterViewCommands(const MainParts& parts);
    void restoreViewState();
    void applyColours();
    void bringToFront();

    MainServices services_;
    std::unique_ptr<CommandEnabler> enabler_;
    std::unique_ptr<TAppActions> actions_;
    TMainLayout* layout_ = nullptr;
    TEditorWorkspace* workspace_ = nullptr;
    std::unique_ptr<TCommandUpdates> commandUpdates_;
    TTrayIcon* tray_ = nullptr;
    // Present once Attach ran: a window closed before the journal opened has none.
    std::optional<MainParts> parts_;
    QString programTitle_;
    QString subtitle_;
    std::function<bool()> exitQuestion_;
};

}  // namespace qlr
