#include "app/Startup.h"

#include "app/AboutUnit.h"
#include "app/Icons.h"
#include "app/InstanceChannel.h"
#include "app/MainUnit.h"
#include "app/ProgramStyle.h"
#include "app/SplashUnit.h"
#include "core/MessageBox.h"
#include "core/ProgramTitle.h"
#include "print/PrintPreviewUnit.h"
#include "app/Sounds.h"
#include "editors/EditorWorkspace.h"
#include "app/hotkeys/HotKeys.h"
#include "settings/OptionsUnit.h"
#include "storage/PasswordUnit.h"
#include "settings/Settings.h"
#include "settings/Shortcuts.h"
#include "storage/DatabaseUnit.h"
#include "storage/Failures.h"
#include "storage/LbBlowfish.h"
#include "storage/JournalMaintenance.h"
#include "storage/Table.h"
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
// opened: the same copy and messages as the "Backup Entries" command.
void BackupBeforeUpdate(const AppPaths& paths)
{
    if (!QFile::exists(paths.database()))
        return;
    const QDateTime now = Now();
    BusyWork quiet;
    BackupEntries(paths, nullptr, now, LongTimeText(now.time()), quiet);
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
        ShowError(kProgramTitle, QStringLiteral("The last command could not be completed.   ") + CRLF + CRLF
                                     + DescribeFailure(e));
    } catch (...) {
        ShowError(kProgramTitle, QStringLiteral("The last command could not be completed.   "));
    }
    return false;
}

Startup::Startup(AppPaths paths) : paths_(std::move(paths))
{
    settings_ = std::make_unique<Settings>(paths_.settings());
    // A finished download is put in place before anything else starts.
    const UpdateFiles updateFiles{paths_.folder, QFileInfo(QCoreApplication::applicationFilePath()).fileName()};
    const UpdateEndpoints endpoints =
        EndpointsFor(ReadUpdateServers(settings_->file()), HasDevSwitch(QCoreApplication::arguments()));
    endedForUpdate_ = ApplyPendingUpdate(updateFiles, settings_->loadFromFile(), endpoints,
                                         [this] { BackupBeforeUpdate(paths_); }) == ApplyOutcome::Started;
    // The updated program starts in a moment and needs the hot keys and the
    // journal: this start ends here, before it builds a window or takes either.
    if (endedForUpdate_)
        return;
    soundBackend_ = std::make_unique<EmbeddedSoundBackend>();
    sounds_ = std::make_unique<TSounds>(*soundBackend_, [s = settings_.get()] { return s->current().playSounds; });

    currentKey_ = std::make_unique<TLbBlowfish>();
    previousKey_ = std::make_unique<TLbBlowfish>();
    mainForm_ = std::make_unique<TMainForm>(
        MainServices{paths_, nullptr, nullptr, nullptr, settings_.get(), sounds_.get()});
    hotKeys_ = std::make_unique<HotKeyRegistry>(CreateSystemHotKeyBackend());
    QObject::connect(settings_.get(), &Settings::hotKeysChanged, mainForm_.get(),
                     [this](int minimizeIndex, int restoreIndex) {
                         ApplyHotKeys(*hotKeys_, minimizeIndex, restoreIndex, mainForm_.get());
                     });
    QObject::connect(hotKeys_.get(), &HotKeyRegistry::hotKeyPressed, mainForm_.get(), &TMainForm::HotKeyPressed);
    data_ = std::make_unique<TDataModule1>(paths_, CipherKeys{*currentKey_, *previousKey_});
    // The options dialog loads the settings file and puts its values in force.
    options_ = new TOptionsForm(*settings_, DesktopShortcuts::forUser(paths_), mainForm_.get());
    options_->setDocumentListProvider([this] { return data_->FillDocumentList(); });
    data_->setDefaultPassPhrase(settings_->defaultPassPhrase());
    about_ = new TAboutForm(paths_, [this] { return data_->CountSavedItems(); }, mainForm_.get());
    about_->setSettings(settings_.get());
    splash_ = std::make_unique<TSplashForm>(mainForm_.get(), paths_.file(QStringLiteral("splash.jpg")),
                                            settings_->colour(ColourKey::BarTitlesBack));

    // Derives the key in force from the default pass phrase; asks for the
    // password at start when the journal has one.
    password_ = new TPasswordForm(*data_, *settings_, mainForm_.get());
    data_->setHooks({[this] { return password_->AskPassword(); }, [this] { mainForm_->ReleaseActions(); },
                     [this] { return handedOver_ = TInstanceChannel::AskRunningToShow(paths_.folder); }});
    // Shown once the window is up: the note about a journal given the strong form at its unlock.
    data_->setStatusNote([this](const QString& note) {
        QTimer::singleShot(0, mainForm_.get(), [this, note] { mainForm_->ShowStatusMessage(note); });
    });

    printPreview_ = new TPrintPreviewForm(mainForm_.get());
    updater_ = new TUpdater(mainForm_.get(), *settings_, *options_, endpoints, updateFiles, ReleasePublicKey());
    updater_->setHooks({[this] { return !mainForm_->workspace() || mainForm_->workspace()->CloseAllForExit(); },
                        [this] { mainForm_->BackupEntriesActionExecute(); }});
    QObject::connect(mainForm_->AutoUpdateTimer, &QTimer::timeout, updater_, [this] {
        mainForm_->AutoUpdateTimer->stop();
        updater_->AutoUpdateTimerTimer();
    });
    QObject::connect(updater_, &TUpdater::applicationEndRequested, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    mainForm_->setExitQuestion([this] { return updater_->ConfirmExit(); });
    mainForm_->HelpMenu->insertActions(mainForm_->AboutAction,
                                       {updater_->UserGuideAction, updater_->CheckForUpdatesAction});
    mainForm_->HelpMenu->insertSeparator(mainForm_->AboutAction);
    mainForm_->addActions({updater_->UserGuideAction, updater_->CheckForUpdatesAction});

    mainForm_->setServices(
        MainServices{paths_, data_.get(), about_, splash_.get(), settings_.get(), sounds_.get(), printPreview_});
    QObject::connect(mainForm_->OptionsAction, &QAction::triggered, options_, [this] { options_->exec(); });
    QObject::connect(mainForm_->ChangePasswordAction, &QAction::triggered, password_,
                     [this] {
                         password_->ChangePassword();
                         mainForm_->ReturnKeysAfterDialog();
                     });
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
        if (!mainForm_->StartUp())
            return false;
    } catch (const std::exception& e) {
        // A damaged journal can fail any read of the start-up (the calendar's month, the
        // document list): say which journal, and end with its lock removed.
        ShowError(QStringLiteral("Could Not Launch Quillary"),
                  paths_.database() + QStringLiteral(" could not be read.") + CRLF + CRLF
                      + QString::fromStdString(e.what()) + CRLF + CRLF
                      + QStringLiteral("The journal may be damaged; \"qlrtool check\" tells what is wrong with it."));
        data_->CloseDatabase();
        return false;
    }
    // A second start on this journal brings this window forward instead of opening it twice.
    instanceChannel_ = std::make_unique<TInstanceChannel>();
    instanceChannel_->Listen(paths_.folder, [this] { mainForm_->HotKeyPressed(kRestoreHotKeyId); });
    // Closing the main window ends the program even while another of its
    // windows (the fading splash) is still up and no last window closes.
    QObject::connect(mainForm_.get(), &TMainForm::closed, mainForm_.get(), [this] {
        if (splash_)
            splash_->hide();
        QCoreApplication::quit();
    }, Qt::QueuedConnection);
    mainForm_->show();
    mainForm_->StartupTimer->start();
    return true;
}

}  // namespace qlr
