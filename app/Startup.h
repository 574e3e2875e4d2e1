#pragma once
#include "core/AppPaths.h"
#include "update/UpdateEndpoints.h"
#include "update/UpdateFiles.h"

#include <QApplication>
#include <memory>

namespace qlr {

class TLbBlowfish;
class TDataModule1;
class TMainForm;
class TSplashForm;
class TAboutForm;
class TOptionsForm;
class TPasswordForm;
class HotKeyRegistry;
class Settings;
class SoundBackend;
class TSounds;
class TUpdater;
class TInstanceChannel;
class TStatusBarClock;
class TEditingArea;
class TDayNavigation;
class TDocumentManager;
class TSearchCommands;
class TToDoCommands;
class TJournalCommands;
class TBackupCommands;
class TQuickSearch;

// The application object. Commands catch their own failures; one that
// slips past them is shown here, in a message box, instead of crossing the
// event dispatch and ending the program.
class QlrApplication : public QApplication {
public:
    QlrApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Creates the program's long-lived objects in their order, starts it, and
// takes it down in order.
class Startup {
public:
    explicit Startup(AppPaths paths);
    ~Startup();

    // Opens the journal and shows the main window; false: the program ends.
    bool Run();
    // A downloaded update was handed to its script at start: the program
    // ends without showing its window.
    bool endedForUpdate() const { return endedForUpdate_; }
    // Another program had the journal open and came to the front when asked.
    bool handedOver() const { return handedOver_; }
    // The process's exit status after Run() returned false: 0 when the start did its job
    // another way (the update handed over, or the running program brought forward), 1
    // when it failed or was cancelled.
    int exitStatus() const { return endedForUpdate_ || handedOver_ ? 0 : 1; }

    TMainForm& mainForm() { return *mainForm_; }
    TDataModule1& data() { return *data_; }
    TSplashForm& splash();
    Settings& settings() { return *settings_; }
    // Made the first time it is asked for, then kept.
    TOptionsForm& options();
    HotKeyRegistry& hotKeys() { return *hotKeys_; }
    TUpdater& updater() { return *updater_; }
    // The main window's controllers, built once the journal is open.
    TStatusBarClock& status() { return *status_; }
    TEditingArea& editing() { return *editing_; }
    TDayNavigation& days() { return *days_; }
    TDocumentManager& documents() { return *documents_; }
    TSearchCommands& search() { return *search_; }
    TQuickSearch& quickSearch() { return *quickSearch_; }
    TToDoCommands& toDo() { return *toDo_; }
    TJournalCommands& journal() { return *journal_; }
    TBackupCommands& backups() { return *backups_; }

private:
    // Once the journal is open: the window's controllers and the updater, each built once
    // with everything it uses; then the window assembles its menus from them. Their boxes
    // take the keyboard with Tab in the order they are built (the document list's filter,
    // the find bar, the search hits, the to-do list).
    void buildWindow();

    AppPaths paths_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<SoundBackend> soundBackend_;
    std::unique_ptr<TSounds> sounds_;
    std::unique_ptr<TLbBlowfish> currentKey_, previousKey_;
    std::unique_ptr<HotKeyRegistry> hotKeys_;
    std::unique_ptr<TDataModule1> data_;
    std::unique_ptr<TMainForm> mainForm_;
    UpdateFiles updateFiles_;
    UpdateEndpoints endpoints_;
    TAboutForm* about_ = nullptr;  // children of the main window
    TOptionsForm* options_ = nullptr;
    TPasswordForm* password_ = nullptr;
    TStatusBarClock* status_ = nullptr;
    TEditingArea* editing_ = nullptr;
    TDayNavigation* days_ = nullptr;
    TDocumentManager* documents_ = nullptr;
    TSearchCommands* search_ = nullptr;
    TQuickSearch* quickSearch_ = nullptr;
    TToDoCommands* toDo_ = nullptr;
    TJournalCommands* journal_ = nullptr;
    TBackupCommands* backups_ = nullptr;
    TUpdater* updater_ = nullptr;
    bool endedForUpdate_ = false;
    bool handedOver_ = false;
    std::unique_ptr<TSplashForm> splash_;
    std::unique_ptr<TInstanceChannel> instanceChannel_;
};

}  // namespace qlr
