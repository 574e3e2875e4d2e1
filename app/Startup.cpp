#include "app/Startup.h"

#include "app/AboutUnit.h"
#include "app/Icons.h"
#include "app/InstanceChannel.h"
#include "app/DayNavigation.h"
#include "app/DocumentManager.h"
#include "app/EditingArea.h"
#include "app/JournalCommands.h"
#include "app/BackupCommands.h"
#include "app/messages/JournalMessages.h"
#include "app/MainUnit.h"
#include "app/QuickSearch.h"
#include "app/SearchCommands.h"
#include "app/StatusBarClock.h"
#include "app/ToDoCommands.h"
#include "app/ProgramStyle.h"
#include "app/SplashUnit.h"
#include "ui/MessageBox.h"
#include "core/ProgramTitle.h"
#include "app/Sounds.h"
#include "editors/EditorWorkspace.h"
#include "app/hotkeys/HotKeys.h"
#include "settings/OptionsUnit.h"
#include "password/PasswordUnit.h"
#include "settings/Settings.h"
#include "settings/Shortcuts.h"
#include "storage/DatabaseUnit.h"
#include "storage/Failures.h"
#include "storage/LbBlowfish.h"
#include "storage/Connection.h"
#include "storage/JournalBackups.h"
#include "storage/JournalChanges.h"
#include "settings/SettingsStore.h"
#include "panels/CalendarEntriesUnit.h"
#include "panels/DocumentEntriesUnit.h"
#include "panels/ToDoUnit.h"
#include "editors/commands/TextCommands.h"
#include "core/Clock.h"
#include "update/Signature.h"
#include "update/UpdateUnit.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>

namespace qlr {
namespace {

// The backup before an update is put in place at start, before the journal is
// opened: into the backup folder, like every other backup, with the message of
// the "Backup Entries" command. A failure is also kept for the options' Backups
// page; the update goes on, as it always has.
void BackupBeforeUpdate(const AppPaths& paths, Settings& settings)
{
    if (!QFile::exists(paths.database()))
        return;
    const SettingsData s = settings.loadFromFile();
    const QString folder = s.backupFolder.isEmpty() ? DefaultBackupFolder(paths) : s.backupFolder;
    const BackupRun run = BackupJournalFile(paths.database(), folder, s.backupFolder.isEmpty(), Now(),
                                            {s.keepDaily, s.keepWeekly, s.keepMonthly});
    BackupState state = ReadBackupState(settings.file());
    state.lastFailure = run.failure;
    WriteBackupState(settings.file(), state);
    ShowUpdateBackupOutcome(paths.database(), folder, run.path, run.ok());
}

}  // namespace

QlrApplication::QlrApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The window class and the caption of dialogs that bring none of their own.
    setApplicationName(kProgramTitle);
    setWindowIcon(ProgramIcon());
    setStyle(new TProgramStyle);
}

bool QlrApplication::notify(QObject* receiver, QEvent* event)
{
    // The last guard: every command catches its own failures, so reaching
    // this is a fault of ours. The program runs on; the user hears what failed.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowError(kProgramTitle,
                  QStringLiteral("The last command could not be completed.   ") + CRLF + CRLF + DescribeFailure(e));
    } catch (...) {
        ShowError(kProgramTitle, QStringLiteral("The last command could not be completed.   "));
    }
    return false;
}

Startup::Startup(AppPaths paths) : paths_(std::move(paths))
{
    settings_ = std::make_unique<Settings>(paths_.settings());
    // A finished download is put in place before anything else starts.
    updateFiles_ = {paths_.folder, QFileInfo(QCoreApplication::applicationFilePath()).fileName()};
    endpoints_ = EndpointsFor(ReadUpdateServers(settings_->file()), HasDevSwitch(QCoreApplication::arguments()));
    endedForUpdate_ = ApplyPendingUpdate(updateFiles_, settings_->loadFromFile(), endpoints_,
                                         [this] { BackupBeforeUpdate(paths_, *settings_); })
                      == ApplyOutcome::Started;
    // The updated program starts in a moment and needs the hot keys and the
    // journal: this start ends here, before it builds a window or takes either.
    if (endedForUpdate_)
        return;
    soundBackend_ = std::make_unique<EmbeddedSoundBackend>();
    sounds_ = std::make_unique<TSounds>(*soundBackend_, [s = settings_.get()] { return s->current().playSounds; });

    // The services first, then the window that uses them.
    currentKey_ = std::make_unique<TLbBlowfish>();
    previousKey_ = std::make_unique<TLbBlowfish>();
    data_ = std::make_unique<TDataModule1>(paths_, CipherKeys{*currentKey_, *previousKey_});
    mainForm_ = std::make_unique<TMainForm>(MainServices{paths_, *data_, *settings_, *sounds_});
    hotKeys_ = std::make_unique<HotKeyRegistry>(CreateSystemHotKeyBackend());
    QObject::connect(settings_.get(), &Settings::hotKeysChanged, mainForm_.get(),
                     [this](int minimizeIndex, int restoreIndex) {
                         ApplyHotKeys(*hotKeys_, minimizeIndex, restoreIndex, mainForm_.get());
                     });
    QObject::connect(hotKeys_.get(), &HotKeyRegistry::hotKeyPressed, mainForm_.get(), &TMainForm::HotKeyPressed);
    // The settings file in force, as the options dialog puts it; the dialog
    // itself is made the first time it is needed.
    settings_->apply(TOptionsForm::InForce(settings_->loadFromFile()));
    data_->setDefaultPassPhrase(settings_->defaultPassPhrase());

    // Derives the key in force from the default pass phrase; asks for the
    // password at start when the journal has one.
    password_ = new TPasswordForm(*data_, *settings_, mainForm_.get());
    data_->setHooks({[this] { return password_->AskPassword(); }, [this] { mainForm_->ReleaseActions(); },
                     [this] { return handedOver_ = TInstanceChannel::AskRunningToShow(paths_.folder); }});
    // Shown once the window is up: the note about a journal given the strong form at its unlock.
    data_->setStatusNote([this](const QString& note) {
        // The status bar is built once the journal is open, before this runs.
        QTimer::singleShot(0, mainForm_.get(), [this, note] {
            if (status_)
                status_->ShowStatusMessage(note);
        });
    });

    const TAppActions& actions = mainForm_->appActions();
    QObject::connect(actions[AppAction::OptionsAction], &QAction::triggered, mainForm_.get(),
                     [this] { options().exec(); });
    QObject::connect(actions[AppAction::ChangePasswordAction], &QAction::triggered, password_, [this] {
        password_->ChangePassword();
        mainForm_->ReturnKeysAfterDialog();
    });
    QObject::connect(actions[AppAction::AboutAction], &QAction::triggered, mainForm_.get(), [this] {
        // Made the first time it is asked for, then kept.
        if (!about_) {
            about_ = new TAboutForm(
                paths_, [this] { return data_->CountSavedItems(); }, mainForm_.get());
            about_->setSettings(settings_.get());
        }
        about_->exec();
    });
}

TOptionsForm& Startup::options()
{
    if (!options_) {
        options_ = new TOptionsForm(*settings_, DesktopShortcuts::forUser(paths_), mainForm_.get(),
                                    TOptionsForm::Start::ShowCurrent);
        options_->setDocumentListProvider([this] { return data_->FillDocumentList(); });
        options_->setDefaultBackupFolder(DefaultBackupFolder(paths_));
    }
    return *options_;
}

TSplashForm& Startup::splash()
{
    // Made only when it is to be seen.
    if (!splash_)
        splash_ = std::make_unique<TSplashForm>(mainForm_.get(), paths_.file(QStringLiteral("splash.jpg")),
                                                settings_->colour(ColourKey::BarTitlesBack));
    return *splash_;
}

Startup::~Startup()
{
    // No more requests to show this window; then windows, then the journal (which removes
    // its lock file).
    instanceChannel_.reset();
    splash_.reset();
    mainForm_.reset();
    data_.reset();
}

bool Startup::Run()
{
    if (endedForUpdate_)
        return false;
    try {
        if (!OpenJournal(*data_))
            return false;
        if (settings_->current().showSplash)
            splash().StartFadeIn();
        CheckReadOnly(*data_);
        buildWindow();
    } catch (const std::exception& e) {
        // A damaged journal can fail any read of the start-up (the calendar's month, the
        // document list): say which journal, and end with its lock removed.
        ShowError(QStringLiteral("Could Not Launch Quillary"),
                  paths_.database() + QStringLiteral(" could not be read.") + CRLF + CRLF + DescribeFailure(e) + CRLF
                      + CRLF
                      + QStringLiteral("The journal may be damaged; \"qlrtool check\" tells what is wrong with it."));
        data_->CloseDatabase();
        return false;
    }
    // A second start on this journal brings this window forward instead of opening it twice.
    instanceChannel_ = std::make_unique<TInstanceChannel>();
    instanceChannel_->Listen(paths_.folder, [this] { mainForm_->HotKeyPressed(kRestoreHotKeyId); });
    // Closing the main window ends the program even while another of its
    // windows (the fading splash) is still up and no last window closes.
    QObject::connect(
        mainForm_.get(), &TMainForm::closed, mainForm_.get(),
        [this] {
            if (splash_)
                splash_->hide();
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
    mainForm_->show();
    mainForm_->StartupTimer->start();
    return true;
}

void Startup::buildWindow()
{
    TMainForm& w = *mainForm_;
    status_ = new TStatusBarClock(w);
    status_->PlaceProgressBar();
    days_ = new TDayNavigation(w, *data_, *settings_, *status_);
    documents_ = new TDocumentManager(w, *data_, *settings_, *sounds_);
    editing_ = new TEditingArea(w, paths_, *settings_, *sounds_, *status_);
    search_ = new TSearchCommands(w, *data_, *settings_, *sounds_, *status_, *days_, *documents_, *editing_);
    quickSearch_ = new TQuickSearch(w, *data_, *search_->searchResults());
    toDo_ = new TToDoCommands(w, *data_, *settings_, *editing_);
    journal_ = new TJournalCommands(w, paths_, *data_, *settings_, *status_, *days_, *documents_, *toDo_);
    backups_ = new TBackupCommands(w, paths_, *data_, *settings_, *status_, *password_);
    journal_->beforeRisk = [this] { backups_->BackupBeforeRisk(); };
    password_->setBeforeReEncrypt([this] { backups_->BackupBeforeRisk(); });
    backups_->afterReopen = [this] {
        // The new journal as the start shows it; the quick search reads it anew.
        data_->Changes().Notify({JournalChange::Kind::Everything, {}, {}});
        search_->ForgetResults();
        days_->calendar()->RefreshCalendar();
        documents_->documentList()->RebuildDocumentList();
        toDo_->toDoFrame()->RefreshToDoList();
        if (settings_->current().showToday)
            mainForm_->workspace()->GoToTodayAction->trigger();
        mainForm_->FocusActiveEditor();
    };
    // The day's first backup starts once the window is up and settled, off its thread.
    QObject::connect(&w, &TMainForm::settled, backups_, &TBackupCommands::StartDailyBackup);

    updater_ = new TUpdater(
        &w, *settings_, [this]() -> TOptionsForm& { return options(); }, endpoints_, updateFiles_, ReleasePublicKey());
    updater_->setHooks(
        {[this] { return mainForm_->workspace()->CloseAllForExit(); }, [this] { backups_->BackupBeforeUpdate(); }});
    QObject::connect(w.AutoUpdateTimer, &QTimer::timeout, updater_, [this] {
        mainForm_->AutoUpdateTimer->stop();
        updater_->AutoUpdateTimerTimer();
    });
    QObject::connect(updater_, &TUpdater::applicationEndRequested, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    w.setExitQuestion([this] { return updater_->ConfirmExit(); });
    w.addActions({updater_->UserGuideAction, updater_->CheckForUpdatesAction});

    w.Attach({*status_, *editing_, *days_, *documents_, *search_, *toDo_, *updater_});
}

}  // namespace qlr
