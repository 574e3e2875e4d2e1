/*
 * Drives the program's update flow from the main window: the first-run questions, the automatic
 * and manual version checks, the background download with its progress panel, and applying the
 * update before asking the program to end. A check runs through TVersionCheck, whose finished
 * signal comes back to checkResult; a newer version leads to startDownload, which creates the
 * download thread and polls the growing program file to move the gauge. The thread's finished or
 * failed signal retires it and closes the panel, and a yes to restarting starts the single-shot
 * apply timer. mode_ carries the kind of check from startCheck to checkResult, and a non-null
 * thread_ marks a running download.
 */
#include "update/UpdateUnit.h"

#include "core/Clock.h"
#include "ui/MessageBox.h"
#include "ui/QuestionStrip.h"
#include "settings/OptionsUnit.h"
#include "settings/Settings.h"
#include "update/DownloadUpdateThread.h"
#include "update/UpdateManifest.h"
#include "update/UpdateRules.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QProgressBar>
#include <QTimer>

namespace qlr {
namespace {

const QString kCheckCaption = QStringLiteral("Check For Updates");

QString UnreachableText()
{
    return QStringLiteral("Unable to check for updates.     ") + CRLF + CRLF
           + QStringLiteral(
               "(Perhaps you are not connected to the internet or your firewall is blocking the connection.)");
}

}  // namespace

TDownloadUpdatePanel::TDownloadUpdatePanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("DownloadUpdatePanel"));
    setFrameShape(QFrame::StyledPanel);
    setFixedHeight(33);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    DownloadUpdateLabel = new QLabel(QStringLiteral("Downloading Update"), this);
    DownloadUpdateLabel->setObjectName(QStringLiteral("DownloadUpdateLabel"));
    DownloadUpdateGauge = new QProgressBar(this);
    DownloadUpdateGauge->setObjectName(QStringLiteral("DownloadUpdateGauge"));
    DownloadUpdateGauge->setFixedWidth(208);
    DownloadUpdateGauge->setTextVisible(false);
    row->addWidget(DownloadUpdateLabel);
    row->addWidget(DownloadUpdateGauge);
    row->addStretch(1);
    // The panel stays hidden until startDownload shows it.
    hide();
}

ApplyOutcome ApplyPendingUpdate(const UpdateFiles& files, const SettingsData& settings,
                                const UpdateEndpoints& endpoints, const std::function<void()>& backup, QWidget* parent)
{
    ApplyHooks hooks;
    hooks.backupEntries = settings.backupEntries;
    hooks.showLog = settings.showLog;
    hooks.backup = backup;
    // The change-log URL is copied into the lambda, so the hook does not depend on the caller's
    // endpoints object.
    hooks.openChangeLog = [url = endpoints.changeLog] { QDesktopServices::openUrl(url); };
    const ApplyOutcome outcome = RunApplyStep(files, hooks);
    // Only a script that could not be written or started is reported here; every outcome is
    // returned, and TUpdater goes on to end the program only on Started.
    if (outcome == ApplyOutcome::ScriptFailed)
        ShowWarning(QStringLiteral("Apply Update"),
                    QStringLiteral("The update could not be put in place and has been discarded.     ") + CRLF + CRLF
                        + QStringLiteral("(") + files.script() + QStringLiteral(" could not be written or started.)"),
                    parent);
    return outcome;
}

// Wraps the plain options reference in a function so both constructors share one body; the lambda
// refers to the caller's form, which must therefore outlive the updater.
TUpdater::TUpdater(QMainWindow* mainWindow, Settings& settings, TOptionsForm& options, UpdateEndpoints endpoints,
                   UpdateFiles files, QByteArray publicKey)
    : TUpdater(
        mainWindow, settings, [&options]() -> TOptionsForm& { return options; }, std::move(endpoints), std::move(files),
        std::move(publicKey))
{
}

TUpdater::TUpdater(QMainWindow* mainWindow, Settings& settings, std::function<TOptionsForm&()> options,
                   UpdateEndpoints endpoints, UpdateFiles files, QByteArray publicKey)
    : QObject(mainWindow),
      window_(mainWindow),
      settings_(settings),
      options_(std::move(options)),
      endpoints_(std::move(endpoints)),
      files_(std::move(files)),
      publicKey_(std::move(publicKey))
{
    // The check object is a child of this one; its finished signal is the only path by which a
    // check result reaches checkResult.
    check_ = new TVersionCheck(this);
    connect(check_, &TVersionCheck::finished, this, &TUpdater::checkResult);

    CheckForUpdatesAction = new QAction(QStringLiteral("Check For Updates"), this);
    CheckForUpdatesAction->setObjectName(QStringLiteral("CheckForUpdatesAction"));
    CheckForUpdatesAction->setStatusTip(QStringLiteral("Check the web site for a newer version of the program"));
    connect(CheckForUpdatesAction, &QAction::triggered, this, &TUpdater::CheckForUpdatesActionExecute);
    UserGuideAction = new QAction(QStringLiteral("User Guide"), this);
    UserGuideAction->setObjectName(QStringLiteral("UserGuideAction"));
    UserGuideAction->setShortcut(QKeySequence(Qt::Key_F1));
    connect(UserGuideAction, &QAction::triggered, this, &TUpdater::UserGuideActionExecute);

    DownloadUpdatePanel = new TDownloadUpdatePanel(window_);
    QuestionStrip = new TQuestionStrip(window_);
    // This guard becomes null if the window deletes the strip first, and the destructor relies on
    // that.
    stripAlive_ = QuestionStrip;
    if (QWidget* central = window_->centralWidget(); central && central->layout()) {
        central->layout()->addWidget(DownloadUpdatePanel);
        // In a box layout the strip goes in at index 0, above everything else; any other layout
        // simply appends it after the panel.
        if (auto* box = qobject_cast<QBoxLayout*>(central->layout()))
            box->insertWidget(0, QuestionStrip);
        else
            central->layout()->addWidget(QuestionStrip);
    }

    auto makeTimer = [this](int interval, bool singleShot) {
        auto* t = new QTimer(this);
        t->setInterval(interval);
        t->setSingleShot(singleShot);
        return t;
    };
    // The gauge refreshes twice a second. The apply timer fires once, 100 ms after the restart
    // answer, so the apply runs from the event loop after the question's callback has returned.
    DownloadUpdateTimer = makeTimer(500, false);
    ApplyUpdateThenShutdownTimer = makeTimer(100, true);
    connect(DownloadUpdateTimer, &QTimer::timeout, this, &TUpdater::DownloadUpdateTimerTimer);
    connect(ApplyUpdateThenShutdownTimer, &QTimer::timeout, this, &TUpdater::ApplyUpdateThenShutdownTimerTimer);
}

TUpdater::~TUpdater()
{
    // The strip belongs to the window; its questions answer into this object.
    if (stripAlive_)
        stripAlive_->dropAll();
    // The thread stops its transfer and removes its partial file.
    if (thread_) {
        // Disconnecting before deleting stops the thread's last signals from reaching this object
        // while it is being destroyed.
        thread_->disconnect(this);
        delete thread_;
    }
}

void TUpdater::AutoUpdateTimerTimer()
{
    const SettingsData& s = settings_.current();
    if (s.frequency == FrequencyUnset) {
        // Asked in the strip: the user may be typing. Left unanswered, the
        // frequency stays unset and both are asked again at the next start.
        QuestionStrip->ask(QStringLiteral("Create Shortcut"),
                           QStringLiteral("Would you like to put a shortcut to this program on your desktop?"),
                           [this](bool yes) {
                               if (yes)
                                   options_().CreateDesktopShortcutButtonClick();
                           });
        QuestionStrip->ask(QStringLiteral("Auto Update"),
                           QStringLiteral("Would you like this program to auto check for updates periodically?"),
                           [this](bool autoCheck) {
                               // Either answer sets the frequency to weekly and applies it. That
                               // is what stops both first-run questions from being asked again at
                               // the next start.
                               options_().setFrequency(FrequencyWeekly);
                               options_().setAutoCheck(autoCheck);
                               options_().ApplyButtonClick();
                               if (autoCheck)
                                   startCheck(CheckMode::Silent);
                           });
        return;
    }
    if (!s.autoCheck)
        return;
    // The last-check text decides between Skip and Check; text that does not read as a time, such
    // as "Never", leads to one check without a retry.
    switch (PlanAutoCheck(s.frequency, s.lastUpdateDate, Now())) {
        case AutoCheckPlan::Skip:
            break;
        case AutoCheckPlan::Check:
            // With SilentWithRetry, an unreachable server gets one further attempt, run as Silent,
            // in checkResult.
            startCheck(CheckMode::SilentWithRetry);
            break;
        case AutoCheckPlan::CheckUnreadable:
            // The one further attempt, whose error is shown.
            startCheck(CheckMode::Silent);
            break;
    }
}

void TUpdater::CheckForUpdatesActionExecute()
{
    startCheck(CheckMode::Manual);
}

void TUpdater::UserGuideActionExecute()
{
    const QString guide = files_.userGuide();
    // The file's existence is checked first; a false from openUrl covers a file that no viewer
    // opens.
    if (!QFileInfo::exists(guide) || !QDesktopServices::openUrl(QUrl::fromLocalFile(guide)))
        ShowWarning(QStringLiteral("User Guide"),
                    QStringLiteral("The user guide could not be opened:") + CRLF + guide + QStringLiteral("     "),
                    window_);
}

void TUpdater::startCheck(CheckMode mode)
{
    // A check or download already running makes this call do nothing, and no checkFinished is
    // emitted for it.
    if (check_->running() || downloading())
        return;
    // An address that is not https (but for this machine's own test server) is never asked.
    if (!IsAcceptableUpdateUrl(endpoints_.versionFile)) {
        if (mode == CheckMode::Manual)
            ShowWarning(kCheckCaption,
                        QStringLiteral("Updates are fetched over a secure connection (https) only; the update "
                                       "server's address is not used:")
                            + CRLF + endpoints_.versionFile.toDisplayString() + QStringLiteral("     "),
                        window_);
        // checkFinished is still emitted, but queued through the event loop, so it arrives after
        // this call returns, just as it would after a real check.
        QTimer::singleShot(0, this, &TUpdater::checkFinished);
        return;
    }
    // The time is recorded before the server is asked, so a failed check counts.
    options_().setLastUpdateText(CheckTimeText(Now()));
    options_().ApplyButtonClick();
    // mode_ is read back in checkResult; the action stays disabled until then.
    mode_ = mode;
    CheckForUpdatesAction->setEnabled(false);
    check_->start(endpoints_.versionFile, limits_.versionFile);
}

void TUpdater::checkResult(const CheckResult& result)
{
    // mode_ is copied first because the retry below calls startCheck, which overwrites it.
    const CheckMode mode = mode_;
    CheckForUpdatesAction->setEnabled(true);
    switch (result.kind) {
        case CheckResult::Unreachable:
            // Only SilentWithRetry retries, and the retry runs as Silent, so the server is tried
            // at most twice and a second failure is shown even though the check was silent.
            if (mode == CheckMode::SilentWithRetry)
                startCheck(CheckMode::Silent);
            else
                ShowError(settings_.programTitle(), UnreachableText(), window_);
            break;
        case CheckResult::Unusable:
            // Unusable and UpToDate results speak only to a manual check; silent checks stay
            // quiet.
            if (mode == CheckMode::Manual)
                ShowWarning(kCheckCaption,
                            QStringLiteral("Could not get update.version from QLR website to check for updates.     "),
                            window_);
            break;
        case CheckResult::UpToDate:
            if (mode == CheckMode::Manual)
                ShowInfo(kCheckCaption, QStringLiteral("There are no new updates.     "), window_);
            break;
        case CheckResult::NewerVersion: {
            // A caption is one line, so the version's line ends are not shown.
            const QString caption = QStringLiteral("Download Update ") + result.version.trimmed();
            const QString text = QStringLiteral("An update for Quillary is available.     ") + CRLF + CRLF
                                 + QStringLiteral("Do you want to download the update?");
            // A silent check asks in the strip so it does not interrupt the user; a manual check
            // asks in a dialog whose default answer is Yes.
            if (mode != CheckMode::Manual)
                QuestionStrip->ask(caption, text, [this](bool yes) {
                    if (yes)
                        startDownload();
                });
            else if (AskYesNo(caption, text, MsgAnswer::Yes, window_) == MsgAnswer::Yes)
                startDownload();
            break;
        }
    }
    // This is emitted after any retry started above, so checkFinished can arrive while the retried
    // check is already running.
    emit checkFinished();
}

bool TUpdater::downloading() const
{
    // Set in startDownload and cleared by Retire, so this is true for the thread's whole life.
    return thread_ != nullptr;
}

void TUpdater::startDownload()
{
    DownloadJob job;
    job.program = endpoints_.program;
    job.manifest = endpoints_.manifest;
    job.manifestSignature = endpoints_.manifestSignature;
    job.userGuide = endpoints_.userGuide;
    job.files = files_;
    job.publicKey = publicKey_;
    // The executable's name is sent as the download's user agent.
    job.agent = files_.executableName;
    job.limits = limits_;
    thread_ = new TDownloadUpdateThread(std::move(job), this);
    connect(thread_, &TDownloadUpdateThread::programSizeKnown, this, [this](qint64 bytes) {
        // Once the server's size is known it replaces the gauge's maximum, clamped to INT_MAX
        // because the bar takes an int.
        DownloadUpdatePanel->DownloadUpdateGauge->setMaximum(int(qMin<qint64>(bytes, INT_MAX)));
    });
    connect(thread_, &TDownloadUpdateThread::downloadFinished, this, &TUpdater::downloadFinished);
    connect(thread_, &TDownloadUpdateThread::downloadFailed, this, &TUpdater::downloadFailed);
    CheckForUpdatesAction->setEnabled(false);
    // Until the server reports a size, the gauge runs against kExpectedProgramSize.
    DownloadUpdatePanel->DownloadUpdateGauge->setRange(0, kExpectedProgramSize);
    DownloadUpdatePanel->DownloadUpdateGauge->setValue(0);
    DownloadUpdatePanel->show();
    // Progress comes from polling the file on disk in DownloadUpdateTimerTimer, not from thread
    // signals.
    DownloadUpdateTimer->start();
    thread_->start();
}

void TUpdater::DownloadUpdateTimerTimer()
{
    QProgressBar* gauge = DownloadUpdatePanel->DownloadUpdateGauge;
    // The partial file's size on disk, which is 0 while the file does not exist. The maximum only
    // grows, so a file bigger than expected fills the bar instead of passing its end.
    const qint64 size = QFileInfo(files_.program()).size();
    if (size > gauge->maximum())
        gauge->setMaximum(int(qMin<qint64>(size, INT_MAX)));
    gauge->setValue(int(qMin<qint64>(size, INT_MAX)));
    DownloadUpdatePanel->DownloadUpdateLabel->setText(QStringLiteral("Downloading Update"));
}

void TUpdater::CloseDownloadUpdatePanel()
{
    DownloadUpdateTimer->stop();
    DownloadUpdatePanel->hide();
}

namespace {

// The thread has ended by the time its last signal arrives; it goes once
// control is back in the event loop.
void Retire(TDownloadUpdateThread*& thread)
{
    // Clearing thread_ through the reference makes downloading() false at once, while deleteLater
    // defers the deletion until control is back in the event loop.
    thread->wait();
    thread->deleteLater();
    thread = nullptr;
}

}  // namespace

void TUpdater::downloadFinished()
{
    Retire(thread_);
    CloseDownloadUpdatePanel();
    CheckForUpdatesAction->setEnabled(true);
    // The download ends while the user does something else: asked in the strip.
    QuestionStrip->ask(QStringLiteral("Download Complete"),
                       QStringLiteral("Quillary will be updated the next time the program is started.    ") + CRLF
                           + CRLF + QStringLiteral("Do you want to restart the program now?"),
                       [this](bool yes) {
                           // The apply itself runs from the timer, not inside this callback.
                           if (yes)
                               ApplyUpdateThenShutdownTimer->start();
                       });
}

void TUpdater::downloadFailed(const QString& reason)
{
    Retire(thread_);
    CloseDownloadUpdatePanel();
    CheckForUpdatesAction->setEnabled(true);
    ShowWarning(QStringLiteral("Download Update"),
                QStringLiteral("The update could not be downloaded and has been discarded.     ") + CRLF + CRLF + reason
                    + QStringLiteral("     "),
                window_);
}

bool TUpdater::ConfirmExit()
{
    // A visible panel or a live thread counts as a running download; No is the default answer.
    if (!DownloadUpdatePanel->isVisible() && !downloading())
        return true;
    return AskYesNo(QStringLiteral("Exit Program"),
                    QStringLiteral("The update has not finished downloading.      ") + CRLF
                        + QStringLiteral("Closing the program now will abort the download.    ") + CRLF + CRLF
                        + QStringLiteral("Are you sure you want to exit?"),
                    MsgAnswer::No, window_)
           == MsgAnswer::Yes;
}

void TUpdater::ApplyUpdateThenShutdownTimerTimer()
{
    // Without a closeAllTabs hook, nothing is asked and the apply goes ahead.
    if (hooks_.closeAllTabs && !hooks_.closeAllTabs())
        return;  // a text stays open; the update is applied at the next start
    // Only Started leads on to ending the program; a script that could not be started has already
    // been reported inside ApplyPendingUpdate, and the program keeps running.
    if (ApplyPendingUpdate(files_, settings_.current(), endpoints_, hooks_.backupEntries, window_)
        != ApplyOutcome::Started)
        return;
    // Out of sight while the program ends; its size and place stay as they
    // were, so the view state kept for the next start is the user's own.
    window_->hide();
    // Tells the owner to end the program now, since the update's script is already running.
    emit applicationEndRequested();
}

}  // namespace qlr
