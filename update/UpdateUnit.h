#pragma once
#include "update/UpdateEndpoints.h"
#include "update/UpdateFiles.h"
#include "update/VersionCheck.h"

#include <QByteArray>
#include <QFrame>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QLabel;
class QMainWindow;
class QProgressBar;
class QTimer;

namespace qlr {

class Settings;
class TOptionsForm;
class TDownloadUpdateThread;
class TQuestionStrip;
struct SettingsData;

// The strip at the bottom of the main window while an update downloads.
class TDownloadUpdatePanel : public QFrame {
    Q_OBJECT
public:
    explicit TDownloadUpdatePanel(QWidget* parent = nullptr);
    QLabel* DownloadUpdateLabel = nullptr;
    QProgressBar* DownloadUpdateGauge = nullptr;
};

// The apply step with the program's own hooks: the journal backup, the change
// log in the browser, and a message when the script cannot be started.
ApplyOutcome ApplyPendingUpdate(const UpdateFiles& files, const SettingsData& settings,
                                const UpdateEndpoints& endpoints, const std::function<void()>& backup,
                                QWidget* parent = nullptr);

// The program's updates: the first-run questions, the automatic and the
// manual check, the download with its progress panel, and applying the update
// with a restart.
class TUpdater : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<bool()> closeAllTabs;  // false: a text stays open, nothing is applied
        std::function<void()> backupEntries;
    };

    // The panel goes at the bottom of the window's central area, the question
    // strip at its top.
    TUpdater(QMainWindow* mainWindow, Settings& settings, TOptionsForm& options, UpdateEndpoints endpoints,
             UpdateFiles files, QByteArray publicKey);
    // The options dialog made only when the updater needs it.
    TUpdater(QMainWindow* mainWindow, Settings& settings, std::function<TOptionsForm&()> options,
             UpdateEndpoints endpoints, UpdateFiles files, QByteArray publicKey);
    ~TUpdater() override;

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    // The most each download may bring; tests make them small.
    void setDownloadLimits(const DownloadLimits& limits) { limits_ = limits; }

    // The first-run questions and the automatic check: one tick of the main
    // window's AutoUpdateTimer, three seconds after start-up.
    void AutoUpdateTimerTimer();
    void CheckForUpdatesActionExecute();
    void UserGuideActionExecute();

    // Closing the program while a download runs asks first; false: stay.
    bool ConfirmExit();
    bool downloading() const;

    void DownloadUpdateTimerTimer();
    // The thread's last word arrives as a queued signal, which stands in for
    // a timer started from the thread.
    void CloseDownloadUpdatePanel();
    void ApplyUpdateThenShutdownTimerTimer();

    const UpdateEndpoints& endpoints() const { return endpoints_; }

    QAction* CheckForUpdatesAction = nullptr;
    QAction* UserGuideAction = nullptr;
    TDownloadUpdatePanel* DownloadUpdatePanel = nullptr;
    // Questions raised on their own (first run, automatic check, finished
    // download); at the top of the window's central area.
    TQuestionStrip* QuestionStrip = nullptr;
    QTimer* DownloadUpdateTimer = nullptr;
    QTimer* ApplyUpdateThenShutdownTimer = nullptr;

    // The expected size of "update.dat" until the server tells its own.
    static constexpr int kExpectedProgramSize = 2005344;

signals:
    // The update's script runs: the program must end now.
    void applicationEndRequested();
    // A check finished (whatever its outcome); for tests and the status bar.
    void checkFinished();

private:
    enum class CheckMode { Manual, Silent, SilentWithRetry };
    void startCheck(CheckMode mode);
    void checkResult(const CheckResult& result);
    void startDownload();
    void downloadFinished();
    void downloadFailed(const QString& reason);

    QMainWindow* window_;
    Settings& settings_;
    std::function<TOptionsForm&()> options_;
    const UpdateEndpoints endpoints_;
    const UpdateFiles files_;
    const QByteArray publicKey_;
    Hooks hooks_;
    DownloadLimits limits_;
    TVersionCheck* check_ = nullptr;
    CheckMode mode_ = CheckMode::Manual;
    TDownloadUpdateThread* thread_ = nullptr;
    QPointer<TQuestionStrip> stripAlive_;  // the window may take it first at teardown
};

}  // namespace qlr
