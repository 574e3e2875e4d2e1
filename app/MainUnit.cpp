#include "app/MainUnit.h"

#include "app/AboutUnit.h"
#include "app/BusyIndicator.h"
#include "app/CommandEnabling.h"
#include "app/Icons.h"
#include "app/JournalMessages.h"
#include "app/MainLayout.h"
#include "app/PanelWidgets.h"
#include "app/Sounds.h"
#include "search/OnThisDayUnit.h"
#include "search/SearchResultsPanel.h"
#include "search/SearchUnit.h"
#include "app/PanelWidgets.h"
#include "app/ProgramStyle.h"
#include "app/SplashUnit.h"
#include "app/TrayIcon.h"
#include "app/hotkeys/HotKeys.h"
#include "core/Clock.h"
#include "core/FileDialog.h"
#include "core/MessageBox.h"
#include "core/ProgramTitle.h"
#include "core/DateTimeText.h"
#include "core/ElidedLabel.h"
#include "editors/BaseEditorUnit.h"
#include "editors/DayEditorUnit.h"
#include "editors/EditorTexts.h"
#include "editors/EditorWorkspace.h"
#include "editors/RichEdit.h"
#include "editors/commands/EditActions.h"
#include "editors/commands/FindPanel.h"
#include "panels/AddToDoUnit.h"
#include "panels/CalendarEntriesUnit.h"
#include "panels/GoToCalendarEntryUnit.h"
#include "panels/ToDoUnit.h"
#include "editors/DocumentEditorUnit.h"
#include "panels/AddDocument.h"
#include "panels/DocumentEntriesUnit.h"
#include "panels/OpenDocumentUnit.h"
#include "print/ExportEntriesUnit.h"
#include "print/PrintActions.h"
#include "print/PrintPreviewUnit.h"
#include "settings/Settings.h"
#include "settings/Shortcuts.h"
#include "settings/SettingsData.h"
#include "spell/Dictionaries.h"
#include "spell/LiveSpell.h"
#include "spell/SpellCommands.h"
#include "spell/Speller.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/EntrySteps.h"
#include "storage/Connection.h"
#include "storage/JournalMaintenance.h"
#include "storage/LegacyImportUnit.h"
#include "storage/PasswordUnit.h"
#include "update/UninstallUnit.h"

#include <QAction>
#include <QScopeGuard>
#include <QCalendarWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QGuiApplication>
#include <QLayout>
#include <QApplication>
#include <QToolBar>
#include <QToolButton>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

namespace qlr {

TMainForm::TMainForm(MainServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services))
{
    setObjectName(QStringLiteral("MainForm"));
    enabler_ = std::make_unique<CommandEnabler>();
    layout_ = new TMainLayout(this, services_.sounds);
    SetProgramTitle(kProgramTitle);
    setWindowIcon(ProgramIcon());
    rememberedDate_ = Today();
    tray_ = new TTrayIcon(this, [this] { return services_.settings && services_.settings->current().useSystemTray; },
                          this);

    auto makeTimer = [this](int interval, bool singleShot) {
        auto* t = new QTimer(this);
        t->setInterval(interval);
        t->setSingleShot(singleShot);
        return t;
    };
    // The settling phase runs once the event loop has shown the window.
    StartupTimer = makeTimer(0, true);
    UpdateDayTimeTimer = makeTimer(1000, false);
    StatusBarTimer = makeTimer(5000, true);
    AutoUpdateTimer = makeTimer(3000, true);
    NextDayTimer = makeTimer(1, true);
    connect(NextDayTimer, &QTimer::timeout, this, &TMainForm::NextDayTimerTimer);
    connect(StartupTimer, &QTimer::timeout, this, &TMainForm::StartupTimerTimer);
    connect(UpdateDayTimeTimer, &QTimer::timeout, this, &TMainForm::UpdateDayTimeTimerTimer);
    connect(StatusBarTimer, &QTimer::timeout, this, &TMainForm::StatusBarTimerTimer);

    buildMenus();
    buildStatusBar();
    busy_ = std::make_unique<TBusyIndicator>(ProgressBar);
    buildMaintenanceCommands();
    // The menu painter starts inactive; the settings switch it on.
    TProgramStyle* style = TProgramStyle::Installed();
    if (services_.settings) {
        connect(services_.settings, &Settings::menuStyleChanged, style, &TProgramStyle::SetMenuPainter);
        connect(services_.settings, &Settings::coloursChanged, this, &TMainForm::applyColours);
        connect(services_.settings, &Settings::titleChanged, this, &TMainForm::SetProgramTitle);
        applyColours();
    }
    resize(800, 600);
    move(140, 168);
}

TMainForm::~TMainForm()
{
    // Children that lose the focus while they are destroyed make the application
    // report a focus change; by then this object is no longer a main window.
    disconnect(focusConnection_);
}

void TMainForm::buildMenus()
{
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

    NewAction = new QAction(QStringLiteral("New Document Entry"), this);
    NewAction->setObjectName(QStringLiteral("NewAction"));
    NewAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    NewAction->setToolTip(QStringLiteral("Create a New Document"));
    NewAction->setStatusTip(QStringLiteral("Create a New Document"));
    connect(NewAction, &QAction::triggered, this, [this] { NewActionExecute(); });
    FileMenu->addAction(NewAction);
    enabler_->addSuspended(NewAction);
    OpenDocumentAction = new QAction(QStringLiteral("Open Document Entry"), this);
    OpenDocumentAction->setObjectName(QStringLiteral("OpenDocumentAction"));
    OpenDocumentAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    OpenDocumentAction->setStatusTip(QStringLiteral("Find and open a document"));
    connect(OpenDocumentAction, &QAction::triggered, this, &TMainForm::OpenDocumentActionExecute);
    FileMenu->addAction(OpenDocumentAction);
    enabler_->addSuspended(OpenDocumentAction);
    RenameAction = new QAction(QStringLiteral("Rename Document Entry"), this);
    RenameAction->setObjectName(QStringLiteral("RenameAction"));
    RenameAction->setStatusTip(QStringLiteral("Give the open document a new name or category"));
    RenameAction->setEnabled(false);
    connect(RenameAction, &QAction::triggered, this, &TMainForm::RenameActionExecute);
    FileMenu->addAction(RenameAction);
    FileMenu->addSeparator();

    ExitAction = new QAction(QStringLiteral("E&xit"), this);
    ExitAction->setObjectName(QStringLiteral("ExitAction"));
    connect(ExitAction, &QAction::triggered, this, &QWidget::close);
    FileMenu->addAction(ExitAction);

    TMainLayout& l = *layout_;
    ViewMenu->addActions({l.ViewCalendarAction, l.ViewDocumentsAction, l.ViewToDoListAction, l.ViewSearchResultsAction});
    ViewMenu->addSeparator();
    ViewMenu->addActions({l.MinimizeCalendarAction, l.MinimizeDocumentsAction});
    ViewMenu->addSeparator();
    ViewMenu->addActions({l.ViewToolbarAction, l.ViewEmoticonToolbarAction});
    ViewMenu->addSeparator();
    ViewMenu->addAction(l.StayOnTopAction);
    for (QAction* a : ViewMenu->actions())
        if (!a->isSeparator())
            enabler_->addSuspended(a);

    ChangePasswordAction = new QAction(QString::fromLatin1(TPasswordForm::kChangePasswordCaption), this);
    ChangePasswordAction->setObjectName(QStringLiteral("ChangePasswordAction"));
    ToolsMenu->addAction(ChangePasswordAction);
    enabler_->addSuspended(ChangePasswordAction);

    OptionsAction = new QAction(QStringLiteral("Options"), this);
    OptionsAction->setObjectName(QStringLiteral("OptionsAction"));
    ToolsMenu->addAction(OptionsAction);
    enabler_->addSuspended(OptionsAction);

    ToolsMenu->addSeparator();
    CreateDesktopShortcutAction = new QAction(QStringLiteral("Create Desktop Shortcut"), this);
    CreateDesktopShortcutAction->setObjectName(QStringLiteral("CreateDesktopShortcutAction"));
    CreateDesktopShortcutAction->setStatusTip(QStringLiteral("Put a shortcut to Quillary on the desktop"));
    connect(CreateDesktopShortcutAction, &QAction::triggered, this, &TMainForm::CreateDesktopShortcutActionExecute);
    ToolsMenu->addAction(CreateDesktopShortcutAction);
    UninstallAction = new QAction(QStringLiteral("Uninstall ") + kProgramTitle, this);
    UninstallAction->setObjectName(QStringLiteral("UninstallAction"));
    UninstallAction->setStatusTip(QStringLiteral("Remove Quillary and its journal from this computer"));
    connect(UninstallAction, &QAction::triggered, this, &TMainForm::UninstallActionExecute);
    ToolsMenu->addAction(UninstallAction);
    enabler_->addSuspended(UninstallAction);

    AboutAction = new QAction(QStringLiteral("About"), this);
    HelpMenu->addAction(AboutAction);
    AboutAction->setObjectName(QStringLiteral("AboutAction"));
    connect(AboutAction, &QAction::triggered, this, [this] {
        if (services_.about)
            services_.about->exec();
    });
}

void TMainForm::buildMaintenanceCommands()
{
    auto make = [this](QAction*& action, const char* name, const QString& caption, const QString& hint,
                       void (TMainForm::*execute)()) {
        action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setStatusTip(hint);
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this, execute);
        enabler_->addSuspended(action);
    };
    make(ImportEntriesAction, "ImportEntriesAction", QStringLiteral("Import Entries From Previous Version"),
         QStringLiteral("Import the entries and documents of a previous version's database"),
         &TMainForm::ImportEntriesActionExecute);
    make(ExportEntriesAction, "ExportEntriesAction", QStringLiteral("Export Entries..."),
         QStringLiteral("Write the entries of a range of days into one file"), &TMainForm::ExportEntriesActionExecute);
    make(BackupEntriesAction, "BackupEntriesAction", QStringLiteral("Backup Entries"),
         QStringLiteral("Copy the journal database beside itself"), &TMainForm::BackupEntriesActionExecute);
    make(CompactDatabaseAction, "CompactDatabaseAction", QStringLiteral("Compact Database"),
         QStringLiteral("Reclaim the free space in the journal database"), &TMainForm::CompactDatabaseActionExecute);

    // Before Exit: import with the file commands; backup and compaction with the tools.
    FileMenu->insertAction(ExitAction, ImportEntriesAction);
    FileMenu->insertSeparator(ExitAction);
    QAction* firstTool = ToolsMenu->actions().value(0);
    ToolsMenu->insertActions(firstTool, {BackupEntriesAction, CompactDatabaseAction});
    ToolsMenu->insertSeparator(firstTool);
}

void TMainForm::BackupEntriesActionExecute()
{
    const QDateTime now = Now();
    BackupEntries(services_.paths, services_.data, now, LongTimeText(now.time()), *busy_);
}

void TMainForm::CompactDatabaseActionExecute()
{
    if (!services_.data || !services_.data->isOpen())
        return;
    CompactDatabaseCommand(*services_.data, *busy_);
    if (calendar_)
        calendar_->RefreshCalendar();
}

void TMainForm::ExportEntriesActionExecute()
{
    if (!exportForm_ || !calendar_)
        return;
    const TExportEntriesForm::Outcome outcome = exportForm_->Execute(calendar_->DisplayedMonth());
    if (!outcome.status.isEmpty())
        ShowStatusMessage(outcome.status);
    FocusActiveEditor();
}

void TMainForm::ImportEntriesActionExecute()
{
    if (!services_.data || !services_.data->isOpen())
        return;
    const QString file = GetOpenFileName(this, QStringLiteral("Select ") + kProgramTitle + QStringLiteral(" Database"), QString(),
                                         kImportFileFilter);
    // The keys go back to the text however the import ends.
    const auto refocus = qScopeGuard([this] { ReturnKeysAfterDialog(); });
    if (file.isEmpty())
        return;
    const std::optional<LegacyImportCounts> counts = ImportLegacyFile(*services_.data, file, *busy_);
    // Whatever was imported before a failure stays, so the panels show it either way.
    if (calendar_)
        calendar_->RefreshCalendar();
    if (documentList_)
        documentList_->RebuildDocumentList();
    if (toDoFrame_)
        toDoFrame_->RefreshToDoList();
    if (counts)
        ShowInfo(QStringLiteral("Import Statistics"), ImportStatisticsText(*counts), this);
}

void TMainForm::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    // Messages may carry the user's text (a link, a search text): cut to the panel, never
    // widening the window.
    statusPanel0_ = new ElidedLabel(bar);
    statusPanel0_->setObjectName(QStringLiteral("StatusPanel0"));
    statusPanel1_ = new QLabel(bar);
    bar->addWidget(statusPanel0_, 1);
    bar->addWidget(statusPanel1_);
    // The progress bar sits over the status bar, shown only while busy.
    ProgressBar = new QProgressBar(bar);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ProgressBar->hide();
}

void TMainForm::placeProgressBar()
{
    const int h = statusBar()->height();
    ProgressBar->setGeometry(200, 1, std::max(0, width() - 230), std::max(0, h - 2));
    // At most the window less 200 pixels: a bound, not a minimum, so the window can narrow.
    statusPanel0_->setMaximumWidth(std::max(0, width() - 200));
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    placeProgressBar();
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
    if (!services_.data || !services_.data->isOpen())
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

void TMainForm::CreateDesktopShortcutActionExecute()
{
    CreateDesktopShortcut(DesktopShortcuts::forUser(services_.paths), this);
}

void TMainForm::UninstallActionExecute()
{
    TUninstall uninstall({services_.paths, QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                          DesktopShortcuts::forUser(services_.paths),
                          [this] { return services_.data ? services_.data->CountSavedItems() : -1; }});
    if (!uninstall.Execute(this))
        return;
    // The journal is about to go: nothing is saved, the program just ends.
    hide();
    QCoreApplication::quit();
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
    if (shown.isEmpty() && services_.settings && services_.settings->current().useAltTitle)
        shown = kProgramTitle;
    setWindowTitle(shown.isEmpty() ? programTitle_ : programTitle_ + QStringLiteral(": ") + shown);
}

void TMainForm::ReleaseActions()
{
    enabler_->release();
}

void TMainForm::applyColours()
{
    layout_->setColours(services_.settings->colour(ColourKey::BarTitlesBack),
                        services_.settings->colour(ColourKey::BarTitlesFont));
}

bool TMainForm::StartUp()
{
    TDataModule1* data = services_.data;
    if (!data || !OpenJournal(*data))
        return false;
    if (services_.splash && (!services_.settings || services_.settings->current().showSplash))
        services_.splash->StartFadeIn();
    CheckReadOnly(*data);
    placeProgressBar();
    buildPanels();
    if (services_.settings) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        const ViewState view = services_.settings->readViewState();
        layout_->RestoreViewState(services_.settings->file(), view, room);
        if (view.liveSpell && spell_)
            spell_->LiveSpellAction->trigger();
    }
    return true;
}

void TMainForm::buildPanels()
{
    if (!services_.settings)
        return;
    calendar_ = new TCalendarEntriesFrame(*services_.data, *services_.settings, layout_->CalendarEntriesPanel);
    layout_->CalendarEntriesPanel->layout()->addWidget(calendar_);
    calendar_->SetDisplayedMonth(Today());
    calendar_->RefreshCalendar();
    connect(this, &TMainForm::dayChanged, calendar_, [this] { calendar_->RefreshCalendar(); });
    documentList_ = new TDocumentEntriesFrame(services_.data->Documents(), *services_.settings,
                                              layout_->DocumentEntriesPanel);
    layout_->DocumentEntriesPanel->layout()->addWidget(documentList_);
    documentList_->setSoundPlayer([this] {
        if (services_.sounds)
            services_.sounds->Play(QStringLiteral("START"));
    });
    documentList_->RebuildDocumentList();
    buildEditing();
}

void TMainForm::buildEditing()
{
    Settings& settings = *services_.settings;
    workspace_ = new TEditorWorkspace(*services_.data, settings, layout_->MainPanel);
    layout_->MainPanel->layout()->addWidget(workspace_->widget());
    auto richEdit = [this]() -> QTextEdit* {
        TBaseEditorFrame* e = workspace_->ActiveEditor();
        return e ? e->RichEdit : nullptr;
    };
    editActions_ = new TEditActions(richEdit, &settings, this);
    findPanel_ = new TFindPanel(richEdit, layout_->MainPanel);
    layout_->MainPanel->layout()->addWidget(findPanel_);
    findPanel_->setSettings(&settings);
    findPanel_->setSoundPlayer([this](const QString& name) {
        if (services_.sounds)
            services_.sounds->Play(name);
    });
    editActions_->setFindPanel(findPanel_);
    if (!services_.printPreview)
        services_.printPreview = new TPrintPreviewForm(this);
    printActions_ = new TPrintActions([this] { return workspace_->ActiveEditor(); },
                                      [this] { return subtitle_; }, *services_.printPreview, this);
    buildSearch();
    QMenu* editorPopup = editActions_->createEditorPopup(this, searchForm_->SearchForAction);
    workspace_->setEditorPopupMenu(editorPopup);
    buildSpelling(richEdit, editorPopup);

    // The commands' keys work wherever the focus is in the window.
    addActions(editActions_->allActions());
    const QList<QAction*> tabCommands = {workspace_->SaveAction, workspace_->CloseTabAction,
                                         workspace_->CloseAllOtherTabsAction, workspace_->CloseAllTabsAction,
                                         workspace_->GoToTodayAction, workspace_->DeleteEntryAction};
    addActions(tabCommands);
    addActions(printActions_->allActions());

    const QList<QAction*> fileItems = FileMenu->actions();
    FileMenu->insertActions(fileItems.value(0), {workspace_->SaveAction});
    FileMenu->insertSeparator(fileItems.value(0));
    FileMenu->insertActions(fileItems.value(0), {workspace_->CloseTabAction, workspace_->CloseAllOtherTabsAction,
                                                 workspace_->CloseAllTabsAction});
    FileMenu->insertSeparator(fileItems.value(0));
    FileMenu->insertAction(fileItems.value(0), workspace_->DeleteEntryAction);
    FileMenu->insertSeparator(fileItems.value(0));
    FileMenu->insertActions(fileItems.value(0), printActions_->allActions());
    FileMenu->insertAction(fileItems.value(0), ExportEntriesAction);
    FileMenu->insertSeparator(fileItems.value(0));
    exportForm_ = new TExportEntriesForm(*services_.data, &settings, this);
    exportForm_->beforeExport = [this](const DayRange& range) {
        // What is typed in an open day goes into the file as well.
        return workspace_->SaveOpenDays([&](const QString& key) { return KeyInRange(key, range); });
    };
    editActions_->fillEditMenu(EditMenu);
    EditMenu->addSeparator();
    EditMenu->addActions({searchForm_->SearchAction, searchForm_->SearchCalendarAction,
                          searchForm_->SearchDocumentAction});
    GoMenu->addAction(workspace_->GoToTodayAction);
    GoMenu->addSeparator();
    GoMenu->addActions({calendar_->PreviousMonthAction, calendar_->NextMonthAction});
    calendar_->SetGoToTodayAction(workspace_->GoToTodayAction);

    for (auto [action, icon] : {std::pair{workspace_->SaveAction, SaveIcon()},
                                std::pair{editActions_->FindAction, FindIcon()},
                                std::pair{workspace_->GoToTodayAction, TodayIcon()},
                                std::pair{printActions_->PrintAction, PrintIcon()},
                                std::pair{printActions_->PrintPreviewAction, PrintPreviewIcon()}})
        if (action->icon().isNull())
            action->setIcon(icon);

    QToolBar* bar = layout_->MainToolbar;
    bar->addAction(workspace_->SaveAction);
    bar->addActions({printActions_->PrintAction, printActions_->PrintPreviewAction});
    bar->addSeparator();
    bar->addActions({editActions_->UndoAction, editActions_->RedoAction});
    bar->addSeparator();
    bar->addActions({editActions_->BoldAction, editActions_->ItalicAction, editActions_->UnderlineAction,
                     editActions_->StrikeOutAction});
    bar->addSeparator();
    bar->addWidget(editActions_->createFontColorButton(bar));
    bar->addWidget(editActions_->createHighlightButton(bar));
    bar->addSeparator();
    bar->addActions({editActions_->BulletsAction, editActions_->AlignLeftAction, editActions_->CenterAction,
                     editActions_->AlignRightAction});
    bar->addSeparator();
    bar->addActions({editActions_->FindAction, workspace_->GoToTodayAction});
    editActions_->fillEmoticonToolBar(layout_->EmoticonToolBar);

    connect(calendar_, &TCalendarEntriesFrame::OpenDay, this, &TMainForm::OpenDay);
    calendar_->SetOpenKeyQuery([this]() -> QString {
        auto* day = qobject_cast<TDayEditorFrame*>(workspace_->ActiveEditor());
        return day ? day->DateKey : QString();
    });
    connect(workspace_, &TEditorWorkspace::dayHighlighted, calendar_,
            [this](const QDate& d) { calendar_->HighlightDay(d); });
    connect(workspace_, &TEditorWorkspace::dayHighlightHidden, calendar_, &TCalendarEntriesFrame::HideHighlight);
    connect(workspace_, &TEditorWorkspace::monthDaysChanged, calendar_, [this] { calendar_->RefreshCalendar(); });
    connect(workspace_, &TEditorWorkspace::captionSubtitleChanged, this, &TMainForm::SetCaptionSubtitle);
    connect(workspace_, &TEditorWorkspace::statusMessage, this, &TMainForm::ShowStatusMessage);
    // The find bar stays open without tabs and searches the next one opened.
    connect(workspace_, &TEditorWorkspace::tabsPresenceChanged, layout_, &TMainLayout::ShowEditors);
    connect(workspace_, &TEditorWorkspace::activeEditorChanged, this, &TMainForm::followEditor);
    connect(workspace_, &TEditorWorkspace::tabDoubleClicked, layout_, &TMainLayout::TabPanelDblClick);

    // After a view command or a click on a panel's button the keys go back
    // to the text, as they do after every other command.
    TMainLayout& l = *layout_;
    for (QAction* a : {l.ViewCalendarAction, l.ViewDocumentsAction, l.ViewToDoListAction, l.ViewSearchResultsAction,
                       l.MinimizeCalendarAction, l.MinimizeDocumentsAction, l.ViewToolbarAction,
                       l.ViewEmoticonToolbarAction, l.StayOnTopAction})
        connect(a, &QAction::triggered, this, &TMainForm::FocusActiveEditor);
    for (QToolButton* b : {calendar_->PreviousMonthSpeedButton, calendar_->SpeedButton6, l.CalendarTitle->CloseButton,
                           l.CalendarTitle->MinimizeButton, l.DocumentTitle->CloseButton, l.DocumentTitle->MinimizeButton,
                           l.ToDoMinSpeedButton, l.ToDoCloseSpeedButton})
        connect(b, &QToolButton::clicked, this, &TMainForm::FocusActiveEditor);
    for (SideBarStrip* s : {l.LeftSideBarPanel, l.RightSideBarPanel})
        connect(s, &SideBarStrip::clicked, this, &TMainForm::FocusActiveEditor);
    focusConnection_ = connect(qApp, &QApplication::focusChanged, this, &TMainForm::ScheduleCommandUpdate);
    buildToDo();
    buildGoTo();
    buildDocumentCommands();
    UpdateCommands();
}

void TMainForm::buildGoTo()
{
    goToForm_ = new TGoToCalendarEntryForm(services_.settings, this);
    goToForm_->SetOpenDay([this](const QString& key) { OpenDay(KeyToDate(key)); });

    auto make = [this](QAction*& a, const char* name, const QString& caption, const QKeySequence& key) {
        a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        addAction(a);
    };
    make(GoToCalendarEntryAction, "GoToCalendarEntryAction", QStringLiteral("Go To Calendar Entry"),
         QKeySequence(Qt::CTRL | Qt::Key_E));
    make(NextJournalEntryAction, "NextJournalEntryAction", QStringLiteral("Go To Next Journal Entry"),
         QKeySequence(Qt::Key_F8));
    make(PreviousJournalEntryAction, "PreviousJournalEntryAction", QStringLiteral("Go To Previous Journal Entry"),
         QKeySequence(Qt::Key_F7));
    enabler_->addSuspended(GoToCalendarEntryAction);
    connect(GoToCalendarEntryAction, &QAction::triggered, this, &TMainForm::GoToCalendarEntryActionExecute);
    // The keys press the active day editor's own buttons.
    connect(NextJournalEntryAction, &QAction::triggered, this, [this] {
        if (auto* day = qobject_cast<TDayEditorFrame*>(workspace_->ActiveEditor()))
            day->NextSpeedButton->click();
    });
    connect(PreviousJournalEntryAction, &QAction::triggered, this, [this] {
        if (auto* day = qobject_cast<TDayEditorFrame*>(workspace_->ActiveEditor()))
            day->PreviousSpeedButton->click();
    });
    connect(workspace_, &TEditorWorkspace::nextEntryRequested, this,
            [this](const QString& key) { StepFromDay(key, true); });
    connect(workspace_, &TEditorWorkspace::previousEntryRequested, this,
            [this](const QString& key) { StepFromDay(key, false); });

    QAction* first = GoMenu->actions().value(0);
    GoMenu->insertActions(first, {GoToCalendarEntryAction});
    QAction* afterToday = GoMenu->actions().value(GoMenu->actions().indexOf(workspace_->GoToTodayAction) + 1);
    GoMenu->insertSeparator(afterToday);
    GoMenu->insertActions(afterToday, {PreviousJournalEntryAction, NextJournalEntryAction});

    // "On This Day" follows Go To Today's Entry in both menus.
    QAction* onThisDay = onThisDay_->OnThisDayAction;
    addAction(onThisDay);
    enabler_->addSuspended(onThisDay);
    const QList<QAction*> go = GoMenu->actions();
    GoMenu->insertAction(go.value(go.indexOf(workspace_->GoToTodayAction) + 1), onThisDay);
    const QList<QAction*> popup = calendar_->CalendarPopup->actions();
    calendar_->CalendarPopup->insertAction(popup.value(popup.indexOf(workspace_->GoToTodayAction) + 1), onThisDay);
}

void TMainForm::GoToCalendarEntryActionExecute()
{
    if (!goToForm_ || goToForm_->exec() != QDialog::Accepted)
        return;
    calendar_->SetDisplayedMonth(goToForm_->MonthCalendar1->selectedDate());
    calendar_->RefreshCalendar();
    if (TBaseEditorFrame* editor = workspace_->ActiveEditor())
        editor->RichEdit->setFocus();
}

void TMainForm::StepFromDay(const QString& fromKey, bool forward)
{
    try {
        StepTarget = services_.data->DayEntries().StepTarget(fromKey, forward);
    } catch (const DbError&) {
        ShowError(QStringLiteral("Journal"), QStringLiteral("The journal's entries could not be read.   "), this);
        return;
    }
    // The tab goes only after the button's click has been handled.
    NextDayTimer->start();
}

void TMainForm::NextDayTimerTimer()
{
    NextDayTimer->stop();
    workspace_->setReactivationSuppressed(true);
    workspace_->CloseActiveTab();
    workspace_->setReactivationSuppressed(false);
    OpenDay(KeyToDate(StepTarget));
}

void TMainForm::buildSpelling(const std::function<QTextEdit*()>& richEdit, QMenu* editorPopup)
{
    const QString folder = services_.paths.folder;
    QStringList dictionaryFolders = DefaultDictionaryFolders(folder);
    if (folder.isEmpty())
        dictionaryFolders = dictionaryFolders.mid(2);
    speller_ = new TSpeller(services_.paths.file(kSpellConfigName), dictionaryFolders, this);
    speller_->open();
    spell_ = new TSpellCommands(*speller_, richEdit, this);
    spell_->live().extendMenu(editorPopup);
    const QList<QAction*> commands = {spell_->SpellCheckAction, spell_->LiveSpellAction, spell_->SpellOptionsAction};
    addActions(commands);
    QAction* first = ToolsMenu->actions().value(0);
    ToolsMenu->insertActions(first, commands);
    ToolsMenu->insertSeparator(first);
}

void TMainForm::buildToDo()
{
    ToDoStore& toDos = services_.data->ToDos();
    toDoFrame_ = new TToDoFrame(toDos, layout_->ToDoPanel);
    layout_->ToDoPanel->layout()->addWidget(toDoFrame_);
    toDoForm_ = new TAddToDoForm(toDos, services_.settings, this);
    toDoForm_->SetOpenTodaysEntry([this]() -> QTextEdit* {
        workspace_->GoToTodayAction->trigger();
        auto* day = qobject_cast<TDayEditorFrame*>(workspace_->ActiveEditor());
        return day && day->DateKey == DateToKey(Today()) ? day->RichEdit : nullptr;
    });
    toDoForm_->SetApplyDefaultFont([this] {
        UpdateCommands();  // today's editor may have opened just now
        editActions_->DefaultFontAction->trigger();
    });

    AddToDoItemAction = new QAction(QStringLiteral("Add To Do Item"), this);
    AddToDoItemAction->setObjectName(QStringLiteral("AddToDoItemAction"));
    AddToDoItemAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    AddToDoItemAction->setStatusTip(QStringLiteral("Add another To Do item."));
    connect(AddToDoItemAction, &QAction::triggered, this, &TMainForm::AddToDoItemActionExecute);
    addAction(AddToDoItemAction);
    enabler_->addSuspended(AddToDoItemAction);
    GoMenu->addSeparator();
    GoMenu->addAction(AddToDoItemAction);

    connect(layout_->SpeedButton4, &QToolButton::clicked, AddToDoItemAction, &QAction::trigger);
    connect(toDoFrame_, &TToDoFrame::titleChanged, layout_->ToDoListLabel, &QLabel::setText);
    connect(toDoFrame_, &TToDoFrame::editItemRequested, this, &TMainForm::EditToDoItem);
    connect(toDoFrame_, &TToDoFrame::newItemRequested, AddToDoItemAction, &QAction::trigger);
    connect(toDoForm_, &TAddToDoForm::toDoListChanged, toDoFrame_, &TToDoFrame::RefreshToDoList);

    // The description is checked as it is typed, like the editors.
    if (spell_) {
        QPlainTextEdit* box = toDoForm_->ToDoRichEdit;
        spell_->live().attach(box);
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint& at) {
            std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
            const QList<QAction*> spelling = spell_->live().actionsAt(box, at, menu.get());
            if (!spelling.isEmpty()) {
                QAction* first = menu->actions().value(0);
                menu->insertActions(first, spelling);
                menu->insertSeparator(first);
            }
            menu->exec(box->viewport()->mapToGlobal(at));
        });
    }
}

void TMainForm::showToDoForm()
{
    toDoForm_->show();
    toDoForm_->raise();
    toDoForm_->activateWindow();
}

void TMainForm::AddToDoItemActionExecute()
{
    if (!toDoForm_)
        return;
    toDoForm_->PrepareNewToDo();
    showToDoForm();
}

void TMainForm::EditToDoItem(const QString& key)
{
    // An item deleted meanwhile is gone from the list too.
    if (!toDoForm_->LoadToDoForEdit(key)) {
        toDoFrame_->RefreshToDoList();
        return;
    }
    showToDoForm();
}

void TMainForm::buildSearch()
{
    searchResults_ = new TSearchResultsPanel(layout_->SearchResultsPanel);
    layout_->SearchResultsPanel->layout()->addWidget(searchResults_);
    layout_->SearchResultsPanel->setMinimumHeight(TSearchResultsPanel::kMinimisedHeight);
    searchForm_ = new TSearchForm(*services_.data, *services_.settings, *searchResults_, ProgressBar, this);
    TSearchResultsPanel::Hooks panel;
    panel.openDay = [this](const QDate& d) {
        if (isMinimized())
            showNormal();
        OpenDay(d);
    };
    panel.openDocument = [this](const QString& name, const QString& category) {
        if (isMinimized())
            showNormal();
        OpenDocument(name, category);
    };
    panel.activeEditor = [this] { return workspace_->ActiveEditor(); };
    panel.closeActiveTab = [this] {
        workspace_->setReactivationSuppressed(true);
        workspace_->CloseActiveTab();
        workspace_->setReactivationSuppressed(false);
    };
    panel.searchAll = [this] { searchForm_->SearchAction->trigger(); };
    panel.hidePanel = [this] {
        if (TMainLayout::shown(layout_->SearchResultsPanel))
            layout_->ViewSearchResultsAction->trigger();
    };
    panel.playMinimize = [this] {
        if (services_.sounds)
            services_.sounds->Play(QStringLiteral("MINIMIZE"));
    };
    searchResults_->setHooks(std::move(panel));
    TSearchForm::Hooks form;
    form.statusText = [this](const QString& text) {
        ShowStatusMessage(text);
        statusBar()->repaint();
    };
    form.resultsPanelShown = [this] { return TMainLayout::shown(layout_->SearchResultsPanel); };
    form.showResultsPanel = [this] { layout_->ViewSearchResultsAction->trigger(); };
    form.selectedText = [this] {
        TBaseEditorFrame* e = workspace_->ActiveEditor();
        // The control's own selected text holds paragraph marks as U+2029.
        return e ? e->RichEdit->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char(' '))
                 : QString();
    };
    searchForm_->setHooks(std::move(form));
    onThisDay_ = new TOnThisDayCommand(*services_.data, *searchResults_, this);
    TOnThisDayCommand::Hooks onThisDay;
    onThisDay.statusText = [this](const QString& text) { ShowStatusMessage(text); };
    onThisDay.resultsPanelShown = [this] { return TMainLayout::shown(layout_->SearchResultsPanel); };
    onThisDay.showResultsPanel = [this] { layout_->ViewSearchResultsAction->trigger(); };
    onThisDay.searchRunning = [this] { return searchForm_->isSearching(); };
    onThisDay_->setHooks(std::move(onThisDay));
    auto colours = [this] {
        searchResults_->setColours(services_.settings->colour(ColourKey::BarTitlesBack),
                                   services_.settings->colour(ColourKey::BarTitlesFont));
    };
    colours();
    connect(services_.settings, &Settings::coloursChanged, searchResults_, colours);

    const QList<QAction*> searchCommands = {searchForm_->SearchAction, searchForm_->SearchCalendarAction,
                                            searchForm_->SearchDocumentAction};
    addActions(searchCommands);
}

void TMainForm::FocusActiveEditor()
{
    if (TBaseEditorFrame* editor = workspace_ ? workspace_->ActiveEditor() : nullptr)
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

// ---------------------------------------------------------------- documents

void TMainForm::buildDocumentCommands()
{
    DocumentStore& documents = services_.data->Documents();
    addDocument_ = new TAddDocumentForm(
        documents, *services_.settings,
        {[this](const DocumentKey& k) { OpenDocument(k.name, k.category); },
         [this](const DocumentKey& k) { documentCreated(k.name, k.category); },
         [this](const DocumentKey& from, const DocumentKey& to) {
             return renameDocument(from.name, from.category, to.name, to.category);
         }},
        this);
    openDocument_ = new TOpenDocumentForm(documents, *services_.settings,
                                          {[this](const DocumentKey& k) { OpenDocument(k.name, k.category); },
                                           [this] { NewAction->trigger(); }},
                                          this);
    addActions({NewAction, OpenDocumentAction, RenameAction});

    RefreshDocsAction = new QAction(QStringLiteral("Refresh Documents"), this);
    RefreshDocsAction->setObjectName(QStringLiteral("RefreshDocsAction"));
    QWidget* title = layout_->DocumentTitle;
    // The to-do title offers it too: the list may be folded away while the to-do list is open.
    for (QWidget* strip : {title, static_cast<QWidget*>(layout_->ToDoTitle)}) {
        strip->setContextMenuPolicy(Qt::ActionsContextMenu);
        strip->addAction(RefreshDocsAction);
    }
    // A double click on the title searches the documents.
    if (searchForm_)
        title->installEventFilter(this);
    if (!documentList_)
        return;
    TDocumentEntriesFrame* list = documentList_;
    connect(RefreshDocsAction, &QAction::triggered, list, &TDocumentEntriesFrame::RebuildDocumentList);
    connect(list, &TDocumentEntriesFrame::openDocumentRequested, this, &TMainForm::OpenDocument);
    connect(list, &TDocumentEntriesFrame::newDocumentRequested, this,
            [this](const QString& category) { NewActionExecute(category); });
    connect(list, &TDocumentEntriesFrame::renameDocumentRequested, this,
            [this](const QString& name, const QString& category) {
                OpenDocument(name, category);
                RenameActionExecute();
            });
    connect(list, &TDocumentEntriesFrame::deleteDocumentRequested, this,
            [this](const QString& name, const QString& category) {
                // Delete Entry asks first and works on the active tab.
                if (workspace_ && workspace_->OpenDocument(name, category))
                    workspace_->DeleteEntryAction->trigger();
            });
    connect(workspace_, &TEditorWorkspace::documentDeleted, list, &TDocumentEntriesFrame::RemoveDocumentFromList);
}

void TMainForm::NewActionExecute(const QString& category)
{
    if (!addDocument_)
        return;
    addDocument_->SetDocumentDialogMode(QStringLiteral("New"));
    if (!category.isEmpty())
        addDocument_->presetCategory(category);
    addDocument_->exec();
    ReturnKeysAfterDialog();
}

void TMainForm::RenameActionExecute()
{
    auto* doc = workspace_ ? qobject_cast<TDocumentEditorFrame*>(workspace_->ActiveEditor()) : nullptr;
    if (!doc || !addDocument_)
        return;
    addDocument_->SetDocumentDialogMode(QStringLiteral("Rename"));
    addDocument_->setRenameSource({doc->DocumentName, doc->DocumentCategory});
    addDocument_->exec();
    ReturnKeysAfterDialog();
}

void TMainForm::OpenDocumentActionExecute()
{
    if (!openDocument_)
        return;
    openDocument_->show();
    openDocument_->raise();
    openDocument_->activateWindow();
}

void TMainForm::OpenDocument(const QString& name, const QString& category)
{
    if (workspace_)
        workspace_->OpenDocument(name, category);
}

void TMainForm::documentCreated(const QString& name, const QString& category)
{
    if (documentList_)
        documentList_->AddDocumentToList(name, category, false);
    if (TDocumentEditorFrame* editor = workspace_ ? workspace_->OpenDocument(name, category) : nullptr) {
        workspace_->ApplyDefaultFont(editor);
        editor->RichEdit->setFocus();
    }
}

bool TMainForm::renameDocument(const QString& oldName, const QString& oldCategory, const QString& newName,
                               const QString& newCategory)
{
    if (!workspace_)
        return true;
    switch (workspace_->RenameDocument(oldName, oldCategory, newName, newCategory)) {
    case TEditorWorkspace::RenameOutcome::Renamed:
        if (documentList_) {
            documentList_->AddDocumentToList(newName, newCategory, false);
            documentList_->RemoveDocumentFromList(oldName, oldCategory);
        }
        return true;
    case TEditorWorkspace::RenameOutcome::TargetExists:
        ShowWarning(kDocumentExistsCaption, kDocumentExistsText, addDocument_);
        return false;
    case TEditorWorkspace::RenameOutcome::SaveFailed:
        // The Save Error was shown; the user may try again or cancel.
        return false;
    case TEditorWorkspace::RenameOutcome::Failed:
        return true;
    }
    return true;
}

void TMainForm::OpenStartupDocuments()
{
    if (!workspace_ || !services_.settings || !services_.settings->current().showDocuments)
        return;
    for (const QString& line : services_.settings->current().startupDocuments) {
        // A line whose document is gone opens nothing and says nothing.
        if (const std::optional<DocumentKey> key = ParseDocumentListLine(line))
            workspace_->OpenDocument(key->name, key->category);
    }
}

void TMainForm::OpenDay(const QDate& date)
{
    if (workspace_)
        workspace_->OpenDay(date);
}

void TMainForm::followEditor(TBaseEditorFrame* editor)
{
    for (auto& c : editorConnections_)
        disconnect(c);
    if (editor && spell_)
        spell_->live().attach(editor->RichEdit);
    if (editor) {
        QTextEdit* edit = editor->RichEdit;
        editorConnections_[0] = connect(edit, &QTextEdit::cursorPositionChanged, this, &TMainForm::ScheduleCommandUpdate);
        editorConnections_[1] = connect(edit, &QTextEdit::undoAvailable, this, &TMainForm::ScheduleCommandUpdate);
        editorConnections_[2] = connect(edit, &QTextEdit::redoAvailable, this, &TMainForm::ScheduleCommandUpdate);
        editorConnections_[3] = connect(edit, &QTextEdit::currentCharFormatChanged, this, &TMainForm::ScheduleCommandUpdate);
        editorConnections_[4] = connect(editor, &TBaseEditorFrame::modifiedChanged, this, &TMainForm::ScheduleCommandUpdate);
    }
    ScheduleCommandUpdate();
}

void TMainForm::ScheduleCommandUpdate()
{
    if (!commandUpdateTimer_) {
        commandUpdateTimer_ = new QTimer(this);
        commandUpdateTimer_->setSingleShot(true);
        commandUpdateTimer_->setInterval(0);
        connect(commandUpdateTimer_, &QTimer::timeout, this, &TMainForm::UpdateCommands);
    }
    commandUpdateTimer_->start();
}

void TMainForm::UpdateCommands()
{
    // Stepping belongs to day tabs only; a document tab (or none) disables it.
    const bool dayActive = workspace_ && qobject_cast<TDayEditorFrame*>(workspace_->ActiveEditor());
    if (NextJournalEntryAction) {
        NextJournalEntryAction->setEnabled(dayActive);
        PreviousJournalEntryAction->setEnabled(dayActive);
    }
    if (editActions_)
        editActions_->updateEnabled();
    if (printActions_)
        printActions_->updateEnabled();
    if (spell_)
        spell_->updateEnabled();
    if (RenameAction)
        RenameAction->setEnabled(workspace_
                                 && qobject_cast<TDocumentEditorFrame*>(workspace_->ActiveEditor()) != nullptr);
}

void TMainForm::StartupTimerTimer()
{
    StartupTimer->stop();
    UpdateDayTimeTimer->start();
    UpdateDayTimeTimerTimer();
    if (isVisible())
        OpenStartupDocuments();
    if (isVisible() && workspace_ && services_.settings && services_.settings->current().showToday)
        workspace_->GoToTodayAction->trigger();
    // Offered once, after today's entry is open, and only with something to show.
    if (isVisible() && onThisDay_ && services_.settings && services_.settings->current().showOnThisDay)
        onThisDay_->OfferAtStartup();
    if (toDoFrame_)
        toDoFrame_->RefreshToDoList();
    AutoUpdateTimer->start();
    // The user types at once, whatever the start-up showed before.
    FocusActiveEditor();
    emit settled();
}

void TMainForm::UpdateDayTimeTimerTimer()
{
    const QDateTime now = Now();
    if (now.date() != rememberedDate_) {
        rememberedDate_ = now.date();
        emit dayChanged(rememberedDate_);
    }
    statusPanel1_->setText(DateTimeText(now));
}

void TMainForm::ShowStatusMessage(const QString& text)
{
    statusPanel0_->setText(text);
    StatusBarTimer->start();
}

void TMainForm::StatusBarTimerTimer()
{
    StatusBarTimer->stop();
    statusPanel0_->clear();
}

QString TMainForm::statusText(int panel) const
{
    return panel == 0 ? statusPanel0_->text() : statusPanel1_->text();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (exitQuestion_ && !exitQuestion_()) {
        event->ignore();
        return;
    }
    // Every open text is saved first; a text that cannot be saved keeps the
    // program open unless the user chooses to discard it.
    if (workspace_ && !workspace_->CloseAllForExit()) {
        event->ignore();
        return;
    }
    UpdateDayTimeTimer->stop();
    // Nothing of the start-up comes after a close, however early it came.
    StartupTimer->stop();
    AutoUpdateTimer->stop();
    if (services_.settings && services_.data && services_.data->isOpen()) {
        ViewState view = layout_->CurrentViewState(services_.settings->readViewState());
        if (spell_)
            view.liveSpell = spell_->LiveSpellAction->isChecked();
        services_.settings->writeViewState(view);
    }
    event->accept();
    emit closed();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == layout_->DocumentTitle && event->type() == QEvent::MouseButtonDblClick && searchForm_) {
        searchForm_->SearchDocumentAction->trigger();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace qlr
