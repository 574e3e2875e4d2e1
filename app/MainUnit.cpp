#include "app/MainUnit.h"

#include "app/CommandEnabling.h"
#include "app/DayNavigation.h"
#include "app/DocumentManager.h"
#include "app/EditingArea.h"
#include "app/MainLayout.h"
#include "app/PanelWidgets.h"
#include "app/ProgramStyle.h"
#include "app/SearchCommands.h"
#include "app/StatusBarClock.h"
#include "app/ToDoCommands.h"
#include "app/TrayIcon.h"
#include "app/hotkeys/HotKeys.h"
#include "core/ProgramTitle.h"
#include "editors/BaseEditorUnit.h"
#include "editors/EditorWorkspace.h"
#include "editors/RichEdit.h"
#include "editors/commands/EditActions.h"
#include "panels/CalendarEntriesUnit.h"
#include "panels/DocumentEntriesUnit.h"
#include "panels/ToDoUnit.h"
#include "print/PrintActions.h"
#include "search/OnThisDayUnit.h"
#include "settings/Settings.h"
#include "settings/SettingsData.h"
#include "spell/SpellCommands.h"
#include "storage/DatabaseUnit.h"
#include "update/UpdateUnit.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <xcb/xcb.h>

namespace qlr {

namespace {

// Sends what is queued for the X server (the window, its title) now, rather
// than when the event loop next waits.
void FlushWindowSystem()
{
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
        if (xcb_connection_t* c = x11->connection())
            xcb_flush(c);
}

}  // namespace

TMainForm::TMainForm(MainServices services, QWidget* parent) : QMainWindow(parent), services_(std::move(services))
{
    setObjectName(QStringLiteral("MainForm"));
    enabler_ = std::make_unique<CommandEnabler>();
    actions_ = std::make_unique<TAppActions>(this, *enabler_);
    layout_ = new TMainLayout(this, &services_.sounds);
    // The tabs need the journal only to open a day or a document.
    workspace_ = new TEditorWorkspace(services_.data, services_.settings, layout_->MainPanel);
    layout_->MainPanel->layout()->addWidget(workspace_->widget());
    commandUpdates_ = std::make_unique<TCommandUpdates>(*workspace_);
    SetProgramTitle(kProgramTitle);
    // The window shows the application's icon (QlrApplication), drawn once.
    tray_ = new TTrayIcon(
        this, [this] { return services_.settings.current().useSystemTray; }, this);

    // The settling phase runs once the event loop has shown the window.
    StartupTimer = new QTimer(this);
    StartupTimer->setInterval(0);
    StartupTimer->setSingleShot(true);
    connect(StartupTimer, &QTimer::timeout, this, &TMainForm::StartupTimerTimer);
    AutoUpdateTimer = new QTimer(this);
    AutoUpdateTimer->setInterval(3000);
    AutoUpdateTimer->setSingleShot(true);

    FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    EditMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
    EditMenu->setObjectName(QStringLiteral("EditMenu"));
    ViewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    GoMenu = menuBar()->addMenu(QStringLiteral("&Go"));
    GoMenu->setObjectName(QStringLiteral("GoMenu"));
    ToolsMenu = menuBar()->addMenu(QStringLiteral("&Tools"));
    ToolsMenu->setObjectName(QStringLiteral("ToolsMenu"));
    HelpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    TMainLayout& l = *layout_;
    for (QAction* a : {l.ViewCalendarAction, l.ViewDocumentsAction, l.ViewToDoListAction, l.ViewSearchResultsAction,
                       l.MinimizeCalendarAction, l.MinimizeDocumentsAction, l.ViewToolbarAction,
                       l.ViewEmoticonToolbarAction, l.StayOnTopAction})
        enabler_->addSuspended(a);
    connect((*actions_)[AppAction::ExitAction], &QAction::triggered, this, &QWidget::close);

    // The menu painter starts inactive; the settings switch it on.
    Settings& settings = services_.settings;
    connect(&settings, &Settings::menuStyleChanged, TProgramStyle::Installed(), &TProgramStyle::SetMenuPainter);
    connect(&settings, &Settings::coloursChanged, this, &TMainForm::applyColours);
    connect(&settings, &Settings::titleChanged, this, &TMainForm::SetProgramTitle);
    applyColours();
    resize(800, 600);
    move(140, 168);
}

TMainForm::~TMainForm() = default;

void TMainForm::Attach(const MainParts& parts)
{
    parts_.emplace(parts);
    assembleMenus(parts);
    returnKeysAfterViewCommands(parts);
    commandUpdates_->UpdateCommands();
    restoreViewState();
}

// Every menu in one place, in the order the user sees it; nullptr is a separator.
void TMainForm::assembleMenus(const MainParts& parts)
{
    auto fill = [](QMenu* menu, const QList<QAction*>& items) {
        for (QAction* a : items) {
            if (a)
                menu->addAction(a);
            else
                menu->addSeparator();
        }
    };
    const TAppActions& a = *actions_;
    const TEditorWorkspace& ws = *workspace_;
    using A = AppAction;
    fill(FileMenu, QList<QAction*>{ws.SaveAction, nullptr, ws.CloseTabAction, ws.CloseAllOtherTabsAction,
                                   ws.CloseAllTabsAction, nullptr, ws.DeleteEntryAction, nullptr}
                       + parts.editing.printActions()->allActions()
                       + QList<QAction*>{a[A::ExportEntriesAction], nullptr, a[A::NewAction], a[A::OpenDocumentAction],
                                         a[A::RenameAction], nullptr, a[A::ImportEntriesAction],
                                         a[A::RestoreBackupAction], nullptr, a[A::ExitAction]});

    parts.editing.editActions()->fillEditMenu(EditMenu);
    const TSearchCommands& search = parts.search;
    fill(EditMenu, {nullptr, search.SearchAction, search.SearchCalendarAction, search.SearchDocumentAction,
                    a[A::QuickSearchAction]});

    const TMainLayout& l = *layout_;
    fill(ViewMenu, {l.ViewCalendarAction, l.ViewDocumentsAction, l.ViewToDoListAction, l.ViewSearchResultsAction,
                    nullptr, l.MinimizeCalendarAction, l.MinimizeDocumentsAction, nullptr, l.ViewToolbarAction,
                    l.ViewEmoticonToolbarAction, nullptr, l.StayOnTopAction});

    const TCalendarEntriesFrame& calendar = *parts.days.calendar();
    fill(GoMenu, {a[A::GoToCalendarEntryAction], ws.GoToTodayAction, parts.search.onThisDay()->OnThisDayAction, nullptr,
                  a[A::PreviousJournalEntryAction], a[A::NextJournalEntryAction], nullptr, calendar.PreviousMonthAction,
                  calendar.NextMonthAction, nullptr, a[A::AddToDoItemAction]});

    const TSpellCommands& spell = *parts.editing.spellCommands();
    fill(ToolsMenu, {spell.SpellCheckAction, spell.LiveSpellAction, spell.SpellOptionsAction, nullptr,
                     a[A::BackupEntriesAction], a[A::CompactDatabaseAction], nullptr, a[A::ChangePasswordAction],
                     a[A::OptionsAction], nullptr, a[A::CreateDesktopShortcutAction], a[A::UninstallAction]});

    fill(HelpMenu, {parts.updater.UserGuideAction, parts.updater.CheckForUpdatesAction, nullptr, a[A::AboutAction]});
}

// After a view command or a click on a panel's button the keys go back to
// the text, as they do after every other command.
void TMainForm::returnKeysAfterViewCommands(const MainParts& parts)
{
    TMainLayout& l = *layout_;
    for (QAction* a : {l.ViewCalendarAction, l.ViewDocumentsAction, l.ViewToDoListAction, l.ViewSearchResultsAction,
                       l.MinimizeCalendarAction, l.MinimizeDocumentsAction, l.ViewToolbarAction,
                       l.ViewEmoticonToolbarAction, l.StayOnTopAction})
        connect(a, &QAction::triggered, this, &TMainForm::FocusActiveEditor);
    TCalendarEntriesFrame& calendar = *parts.days.calendar();
    for (QToolButton* b : {calendar.PreviousMonthSpeedButton, calendar.SpeedButton6, l.CalendarTitle->CloseButton,
                           l.CalendarTitle->MinimizeButton, l.DocumentTitle->CloseButton,
                           l.DocumentTitle->MinimizeButton, l.ToDoMinSpeedButton, l.ToDoCloseSpeedButton})
        connect(b, &QToolButton::clicked, this, &TMainForm::FocusActiveEditor);
    for (SideBarStrip* s : {l.LeftSideBarPanel, l.RightSideBarPanel})
        connect(s, &SideBarStrip::clicked, this, &TMainForm::FocusActiveEditor);
}

void TMainForm::restoreViewState()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const ViewState view = services_.settings.readViewState();
    layout_->RestoreViewState(services_.settings.file(), view, room);
    if (view.liveSpell)
        parts_->editing.spellCommands()->LiveSpellAction->trigger();
}

void TMainForm::StartupTimerTimer()
{
    const SettingsData& settings = services_.settings.current();
    StartupTimer->stop();
    parts_->status.UpdateDayTimeTimer->start();
    parts_->status.UpdateDayTimeTimerTimer();
    if (isVisible())
        parts_->documents.OpenStartupDocuments();
    if (isVisible() && settings.showToday)
        workspace_->GoToTodayAction->trigger();
    // Offered once, after today's entry is open, and only with something to show.
    if (isVisible() && settings.showOnThisDay)
        parts_->search.onThisDay()->OfferAtStartup();
    // The user types at once, whatever the start-up showed before.
    FocusActiveEditor();
    // The window with today's entry goes to the screen now; what follows is not
    // needed to see it.
    FlushWindowSystem();
    // Reading and sorting every document's name waits until then.
    parts_->documents.documentList()->RebuildDocumentList();
    parts_->toDo.toDoFrame()->RefreshToDoList();
    AutoUpdateTimer->start();
    emit settled();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (exitQuestion_ && !exitQuestion_()) {
        event->ignore();
        return;
    }
    // Every open text is saved first; a text that cannot be saved keeps the
    // program open unless the user chooses to discard it.
    if (!workspace_->CloseAllForExit()) {
        event->ignore();
        return;
    }
    // Nothing of the start-up comes after a close, however early it came.
    StartupTimer->stop();
    AutoUpdateTimer->stop();
    if (parts_) {
        parts_->status.UpdateDayTimeTimer->stop();
        if (services_.data.isOpen()) {
            ViewState view = layout_->CurrentViewState(services_.settings.readViewState());
            view.liveSpell = parts_->editing.spellCommands()->LiveSpellAction->isChecked();
            services_.settings.writeViewState(view);
        }
    }
    event->accept();
    emit closed();
}

void TMainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        tray_->MainWindowMinimized();
}

void TMainForm::bringToFront()
{
    tray_->ShowJournal();
}

void TMainForm::HotKeyPressed(int id)
{
    // Before the journal is open (the password prompt) the window stays as it is.
    if (!services_.data.isOpen())
        return;
    if (id == kMinimizeHotKeyId) {
        if (isMinimized() || isMaximized()) {
            setWindowState(Qt::WindowNoState);
            bringToFront();
        } else {
            showMinimized();
        }
    } else if (id == kRestoreHotKeyId) {
        if (isMinimized())
            setWindowState(Qt::WindowNoState);
        bringToFront();
    }
}

void TMainForm::SetProgramTitle(const QString& title)
{
    programTitle_ = title;
    layout_->setProgramTitle(title);
    SetCaptionSubtitle(subtitle_);
}

void TMainForm::SetCaptionSubtitle(const QString& subtitle)
{
    subtitle_ = subtitle;
    QString shown = subtitle;
    // With a title of the user's own, the product name stays in the caption.
    if (shown.isEmpty() && services_.settings.current().useAltTitle)
        shown = kProgramTitle;
    setWindowTitle(shown.isEmpty() ? programTitle_ : programTitle_ + QStringLiteral(": ") + shown);
}

void TMainForm::ReleaseActions()
{
    enabler_->release();
}

void TMainForm::applyColours()
{
    layout_->setColours(services_.settings.colour(ColourKey::BarTitlesBack),
                        services_.settings.colour(ColourKey::BarTitlesFont));
}

void TMainForm::FocusActiveEditor()
{
    if (TBaseEditorFrame* editor = workspace_->ActiveEditor())
        editor->RichEdit->setFocus(Qt::OtherFocusReason);
}

void TMainForm::ReturnKeysAfterDialog()
{
    if (!isVisible())
        return;
    raise();
    activateWindow();
    FocusActiveEditor();
}

}  // namespace qlr
