/*
 * Runs the journal's backups and the restore command for the main window. The daily backup runs on
 * a std::thread with its own copies of the settings values and posts its BackupRun back to the GUI
 * thread. On-demand backups run on the GUI thread only after waiting for that thread, so two
 * backups never overlap. recordOutcome stores each result in the backup state kept through the
 * settings file and emits backupFinished. A restore checks the chosen backup, finds a pass phrase
 * that opens it, closes every tab, swaps the journal and reopens it through the start-up path.
 */
#include "app/BackupCommands.h"

#include "app/AppActions.h"
#include "app/BusyIndicator.h"
#include "app/MainUnit.h"
#include "app/RestoreBackupUnit.h"
#include "app/StatusBarClock.h"
#include "app/messages/JournalMessages.h"
#include "core/Clock.h"
#include "editors/EditorWorkspace.h"
#include "password/PasswordUnit.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "storage/DatabaseUnit.h"
#include "storage/Failures.h"
#include "ui/MessageBox.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QScopeGuard>

namespace qlr {

TBackupCommands::TBackupCommands(TMainForm& window, const AppPaths& paths, TDataModule1& data, Settings& settings,
                                 TStatusBarClock& status, TPasswordForm& password)
    : QObject(&window),
      window_(window),
      paths_(paths),
      data_(data),
      settings_(settings),
      status_(status),
      password_(password),
      busy_(std::make_unique<TBusyIndicator>(status.progressBar()))
{
    // The restore dialog is created on first use and parented to the window, which deletes it.
    chooseBackup = [this](const QString& folder) {
        if (!form_)
            form_ = new TRestoreBackupForm(&window_);
        return form_->Execute(folder);
    };
    askPassPhrase = [this](const QString& file) -> std::optional<QString> {
        bool ok = false;
        const QString typed = QInputDialog::getText(
            &window_, kRestoreCaption,
            QStringLiteral("The texts of %1 are protected by another password.\n\nPassword of the backup:")
                .arg(QDir::toNativeSeparators(file)),
            QLineEdit::Password, QString(), &ok);
        // A cancelled prompt yields nullopt. An empty confirmed answer is passed on as an empty
        // pass phrase.
        return ok ? std::optional<QString>(typed) : std::nullopt;
    };
    connect(window.appActions()[AppAction::RestoreBackupAction], &QAction::triggered, this,
            &TBackupCommands::RestoreFromBackupActionExecute);
}

// Joining here keeps the worker thread from outliving the object whose pointer it captured. A
// std::thread destroyed while still joinable would terminate the program.
TBackupCommands::~TBackupCommands()
{
    WaitForDailyBackup();
}

QString TBackupCommands::folder() const
{
    const QString chosen = settings_.current().backupFolder;
    return chosen.isEmpty() ? DefaultBackupFolder(paths_) : chosen;
}

bool TBackupCommands::defaultFolder() const
{
    return settings_.current().backupFolder.isEmpty();
}

BackupKeep TBackupCommands::keep() const
{
    const SettingsData& s = settings_.current();
    return {s.keepDaily, s.keepWeekly, s.keepMonthly};
}

void TBackupCommands::StartDailyBackup()
{
    // Skips when automatic backups are off, when an earlier daily thread has not yet been joined,
    // or when no journal is open.
    if (!settings_.current().automaticBackups || daily_.joinable() || !data_.isOpen())
        return;
    const QDateTime now = Now();
    if (!DailyBackupDue(ReadBackupState(settings_.file()).lastAutomatic, now.date()))
        return;
    // Its own connection on its own thread: the window and the journal's connection
    // go on as if nothing ran. The answer comes back through the event loop, and
    // is dropped if this object is gone by then.
    daily_ = std::thread(
        [this, journal = paths_.database(), folder = folder(), create = defaultFolder(), now, keep = keep()] {
            const BackupRun run = BackupJournalFile(journal, folder, create, now, keep);
            QMetaObject::invokeMethod(
                this, [this, run] { recordOutcome(run, true); }, Qt::QueuedConnection);
        });
}

void TBackupCommands::WaitForDailyBackup()
{
    if (daily_.joinable())
        daily_.join();
}

bool TBackupCommands::BackupBeforeRisk(bool evenWhenOff)
{
    if ((!settings_.current().automaticBackups && !evenWhenOff) || !data_.isOpen())
        return false;
    // Returns false without a backup in the skipped cases. Otherwise it returns true only when
    // backupNow produced a file.
    return backupNow().ok();
}

void TBackupCommands::BackupBeforeUpdate()
{
    if (!data_.isOpen())
        return;
    const BackupRun run = backupNow();
    ShowUpdateBackupOutcome(paths_.database(), folder(), run.path, run.ok());
}

BackupRun TBackupCommands::backupNow()
{
    // Waiting first keeps a manual backup from running while the daily one is still copying.
    WaitForDailyBackup();
    BackupRun run;
    const QDateTime now = Now();
    try {
        BusyScope busy(*busy_);
        run.path = BackupJournalInto(data_.connection(), folder(), now, *busy_, defaultFolder());
        run.removed = ThinBackupFolder(folder(), now, keep());
    } catch (const std::exception& e) {
        run.path.clear();
        run.failure = QString::fromUtf8(e.what());
    }
    // Recorded as not daily, so the day's automatic backup stays due if it has not run yet.
    recordOutcome(run, false);
    return run;
}

void TBackupCommands::recordOutcome(const BackupRun& run, bool daily)
{
    // The posted outcome arrives after the worker's last step, so this join only waits for the
    // thread to finish returning.
    if (daily && daily_.joinable())
        daily_.join();
    BackupState state = ReadBackupState(settings_.file());
    if (run.ok()) {
        // Only a successful daily run moves the last automatic date. Any success clears the stored
        // failure.
        if (daily)
            state.lastAutomatic = Today();
        state.lastFailure.clear();
    } else {
        state.lastFailure = run.failure;
        status_.ShowStatusMessage(BackupFailedStatusText(run.failure));
        qWarning("The journal could not be backed up: %s", qUtf8Printable(run.failure));
    }
    WriteBackupState(settings_.file(), state);
    emit backupFinished(run.path, run.failure);
}

void TBackupCommands::RestoreFromBackupActionExecute()
{
    // The guard hands the keys back on every exit path, including the early returns and
    // cancellations.
    const auto refocus = qScopeGuard([this] { window_.ReturnKeysAfterDialog(); });
    if (!data_.isOpen())
        return;
    const QString file = chooseBackup(folder());
    if (file.isEmpty())
        return;

    std::optional<BackupCandidate> candidate;
    {
        BusyScope busy(*busy_);
        candidate.emplace(file);
    }
    // A backup that is not Readable is refused. The Damaged verdict selects the damaged wording of
    // the refusal.
    if (candidate->verdict() != BackupCandidate::Verdict::Readable) {
        ShowError(kRestoreCaption,
                  RestoreRefusalText(QDir::toNativeSeparators(file),
                                     candidate->verdict() == BackupCandidate::Verdict::Damaged, candidate->detail()),
                  &window_);
        return;
    }
    // Its texts must read under its own pass phrase: the one in force, no
    // password at all, or one the user gives for it.
    QString typed;
    try {
        // Tries the key in force, then the default pass phrase, before asking. The prompt repeats
        // until a phrase opens the backup or the user cancels.
        if (!candidate->opensWith(data_.textKey()) && !candidate->opensWithPassPhrase(data_.defaultPassPhrase())) {
            for (;;) {
                const std::optional<QString> answer = askPassPhrase(file);
                if (!answer)
                    return;
                bool opens = false;
                {
                    BusyScope busy(*busy_);
                    opens = candidate->opensWithPassPhrase(*answer);
                }
                if (opens) {
                    typed = *answer;
                    break;
                }
                ShowError(kRestoreCaption, QStringLiteral("That is not the password of this backup."), &window_);
            }
        }
    } catch (const std::exception& e) {
        // An exception while testing keys is reported as a damaged backup, with the failure's
        // description.
        ShowError(kRestoreCaption, RestoreRefusalText(QDir::toNativeSeparators(file), true, DescribeFailure(e)),
                  &window_);
        return;
    }
    if (AskYesNo(kRestoreCaption,
                 RestoreQuestionText(QDir::toNativeSeparators(file), candidate->entries(), candidate->documents()),
                 MsgAnswer::Yes, &window_)
        != MsgAnswer::Yes)
        return;
    // Once the user has agreed, the candidate is no longer needed, so it is destroyed before the
    // journal is touched.
    candidate.reset();
    // What is typed goes into the journal that is put aside; a text that cannot
    // be saved keeps its tab, and the restore waits for the user.
    if (!window_.workspace()->CloseAllTabs())
        return;
    // No daily backup may be reading the journal while it is replaced.
    WaitForDailyBackup();

    QString before;
    try {
        BusyScope busy(*busy_);
        before = RestoreJournal(
            data_.connection(), paths_.database(), [this] { data_.CloseDatabase(); }, file, folder(), defaultFolder(),
            Now(), *busy_);
    } catch (const std::exception& e) {
        ShowError(kRestoreCaption,
                  QStringLiteral("The backup could not be restored: ") + DescribeFailure(e) + CRLF + CRLF
                      + QStringLiteral("The journal was left as it is."),
                  &window_);
        // After a failed restore the old journal stays, so the backup's pass phrase must not be
        // offered for it.
        typed.clear();
    }
    // Called whether or not the restore succeeded, because the close callback may already have
    // closed the database.
    reopenJournal(typed);
    if (!before.isEmpty())
        status_.ShowStatusMessage(QStringLiteral("Restored ") + QDir::toNativeSeparators(file)
                                  + QStringLiteral("; the journal as it was is in ")
                                  + QDir::toNativeSeparators(before));
}

void TBackupCommands::reopenJournal(const QString& typedPassPhrase)
{
    // A journal that is still open and ready needs no reopening, only the panels' refresh.
    if (data_.isOpen() && data_.isReady()) {
        if (afterReopen)
            afterReopen();
        return;
    }
    // As at start-up: the same questions and password prompt, and the program
    // ends when the journal does not open.
    const TDataModule1::Hooks hooks = data_.hooks();
    // The password hook is swapped only for this open, seeded with the typed phrase. The original
    // hooks are put back before the result is acted on.
    TDataModule1::Hooks reopening = hooks;
    reopening.askPassword = password_.ReopeningPrompt(typedPassPhrase);
    data_.setHooks(reopening);
    const bool opened = OpenJournal(data_);
    data_.setHooks(hooks);
    if (!opened) {
        // A journal that will not open ends the program, as at start-up.
        window_.hide();
        QCoreApplication::quit();
        return;
    }
    if (afterReopen)
        afterReopen();
}

}  // namespace qlr
