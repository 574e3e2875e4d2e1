#pragma once
#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace qlr {

// The icon in the desktop's notification area that stands in for the
// taskbar entry while the main window is minimised, with "Show Journal" and
// "Exit". Hidden at start.
class TTrayIcon : public QObject {
    Q_OBJECT
public:
    // `useTray` says whether the user chose the tray icon.
    TTrayIcon(QWidget* mainWindow, std::function<bool()> useTray, QObject* parent = nullptr);
    ~TTrayIcon() override;

    // Whether the desktop has a notification area (asked each time; tests
    // and other desktops replace it).
    void setTrayAvailable(std::function<bool()> available) { trayAvailable_ = std::move(available); }

    // The main window was minimised: with the tray chosen (and a tray to put
    // it in) the icon shows and the window leaves the taskbar; otherwise the
    // icon goes and the window stays an ordinary minimised window.
    void MainWindowMinimized();
    // "Show Journal": the window back in the taskbar, in front, focused.
    void ShowJournal();
    // "Exit": the main window's normal close, which ends the program.
    void Exit();

    bool isIconVisible() const;
    // True while the window is out of the taskbar, hidden behind the icon.
    bool isHidingWindow() const { return hiding_; }

    QAction* ShowJournalAction = nullptr;
    QAction* ExitAction = nullptr;
    QMenu* TrayPopup = nullptr;
    QSystemTrayIcon* TrayIcon = nullptr;  // none until the tray is first used

private:
    QSystemTrayIcon* icon();
    void hideWindow();

    QWidget* window_;
    std::function<bool()> useTray_;
    std::function<bool()> trayAvailable_;
    bool hiding_ = false;
};

}  // namespace qlr
