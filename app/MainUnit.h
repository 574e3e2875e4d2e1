#pragma once
#include "core/AppPaths.h"

#include <QDate>
#include <QMainWindow>

class QAction;
class QLabel;
class QProgressBar;
class QTimer;

namespace qlr {

class TDataModule1;
class TAboutForm;
class TSplashForm;

// What the main window is given to work with; it owns none of it.
struct MainServices {
    AppPaths paths;
    TDataModule1* data = nullptr;
    TAboutForm* about = nullptr;
    TSplashForm* splash = nullptr;
    // Read from the settings; the splash shows at start when on.
    bool showSplash = true;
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

    // A text in status panel 0, cleared five seconds later.
    void ShowStatusMessage(const QString& text);
    QString statusText(int panel) const;
    QProgressBar* progressBar() const { return ProgressBar; }
    QDate rememberedDate() const { return rememberedDate_; }

    QTimer* StartupTimer = nullptr;
    QTimer* UpdateDayTimeTimer = nullptr;
    QTimer* StatusBarTimer = nullptr;
    QTimer* AutoUpdateTimer = nullptr;

    QAction* AboutAction = nullptr;
    QAction* ExitAction = nullptr;

signals:
    // The date changed while the program ran (midnight): the calendar redraws.
    void dayChanged(QDate today);
    void settled();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void buildStatusBar();
    void placeProgressBar();

    MainServices services_;
    QString programTitle_;
    QDate rememberedDate_;
    QLabel* statusPanel0_ = nullptr;
    QLabel* statusPanel1_ = nullptr;
    QProgressBar* ProgressBar = nullptr;
};

}  // namespace qlr
