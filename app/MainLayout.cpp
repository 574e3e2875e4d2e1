/*
 * Builds the main window's panels and carries their view commands. A vertical splitter holds the
 * search results above a body row. The row holds a left strip, a horizontal splitter and a right
 * strip. That splitter holds the calendar panel, a vertical splitter (a stacked centre over the
 * to-do panel) and the document panel. Visibility is the only state the panels keep. Their check
 * marks are always derived from it by syncChecks, and the remembered side widths are applied
 * whenever a side panel reopens. Resize events reach an event filter, which defers the size guards
 * to a zero-time timer. The guards collapse a side panel that has grown too narrow into its strip.
 */
#include "app/MainLayout.h"

#include "app/PanelWidgets.h"
#include "app/Sounds.h"
#include "settings/IniFile.h"
#include "settings/SettingsData.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QSplitter>
#include <QEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <numeric>

namespace qlr {
namespace {

// Each panel gets a zero-margin, zero-spacing vertical layout, so callers only append to layout().
QWidget* contentPanel(const QString& name, QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return w;
}

}  // namespace

bool TMainLayout::shown(const QWidget* w)
{
    // A null widget counts as hidden. isHidden reflects only an explicit hide, so a panel counts
    // as shown even before the window is on screen.
    return w && !w->isHidden();
}

TMainLayout::TMainLayout(QMainWindow* window, TSounds* sounds) : QObject(window), window_(window), sounds_(sounds)
{
    auto* central = new QWidget(window);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Children cannot be dragged to nothing; a panel is shrunk only by the code's own minimise,
    // which stops at the minimum heights and widths set here.
    SearchSplitter = new QSplitter(Qt::Vertical, central);
    SearchSplitter->setObjectName(QStringLiteral("SearchSplitter"));
    SearchSplitter->setChildrenCollapsible(false);
    SearchResultsPanel = contentPanel(QStringLiteral("SearchResultsPanel"), SearchSplitter);
    SearchResultsPanel->setMinimumHeight(26);
    auto* body = new QWidget(SearchSplitter);
    SearchSplitter->addWidget(SearchResultsPanel);
    SearchSplitter->addWidget(body);
    // Index 0 is the search results and index 1 the body. The stretch factor gives the body any
    // extra height, and the body's 1 in setSizes is only its starting share.
    SearchSplitter->setStretchFactor(1, 1);
    SearchSplitter->setSizes({kSearchHeight, 1});
    outer->addWidget(SearchSplitter);

    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    LeftSideBarPanel = new SideBarStrip(QStringLiteral("Calendar Entries"), body);
    LeftSideBarPanel->setObjectName(QStringLiteral("LeftSideBarPanel"));
    // The strips start hidden; each appears only while its side panel is minimised.
    LeftSideBarPanel->hide();
    RightSideBarPanel = new SideBarStrip(QStringLiteral("Document Entries"), body);
    RightSideBarPanel->setObjectName(QStringLiteral("RightSideBarPanel"));
    RightSideBarPanel->hide();

    // The order added below fixes the indices that setPanelWidth relies on: 0 is the calendar, 1
    // is the to-do splitter (the centre) and 2 is the documents.
    SideSplitter = new QSplitter(Qt::Horizontal, body);
    SideSplitter->setObjectName(QStringLiteral("SideSplitter"));
    SideSplitter->setChildrenCollapsible(false);
    row->addWidget(LeftSideBarPanel);
    row->addWidget(SideSplitter, 1);
    row->addWidget(RightSideBarPanel);

    LeftPanel = contentPanel(QStringLiteral("LeftPanel"), SideSplitter);
    LeftPanel->setMinimumWidth(60);
    CalendarTitle = new TitleStrip(QStringLiteral("Calendar Entries"), QStringLiteral("Close Calendar View"),
                                   QStringLiteral("Minimize Calendar View Left"), true, LeftPanel);
    CalendarEntriesPanel = contentPanel(QStringLiteral("CalendarEntriesPanel"), LeftPanel);
    LeftPanel->layout()->addWidget(CalendarTitle);
    LeftPanel->layout()->addWidget(CalendarEntriesPanel);

    ToDoSplitter = new QSplitter(Qt::Vertical, SideSplitter);
    ToDoSplitter->setObjectName(QStringLiteral("ToDoSplitter"));
    ToDoSplitter->setChildrenCollapsible(false);
    CentrePanel = new QStackedWidget(ToDoSplitter);
    MainPanel = contentPanel(QStringLiteral("MainPanel"), CentrePanel);
    PlaceHolder = new PlaceHolderPanel(CentrePanel);
    CentrePanel->addWidget(PlaceHolder);
    CentrePanel->addWidget(MainPanel);
    // The placeholder shows until ShowEditors switches to MainPanel.
    CentrePanel->setCurrentWidget(PlaceHolder);
    ToDoPanel = contentPanel(QStringLiteral("ToDoPanel"), ToDoSplitter);
    // The minimum height equals kToDoMinimized (27), so the to-do panel can never shrink below its
    // title strip.
    ToDoPanel->setMinimumHeight(kToDoMinimized);
    ToDoTitle = new TitleStrip(QStringLiteral("To Do List"), QStringLiteral("Close To Do List View"),
                               QStringLiteral("Minimize To Do Listt View Down"), false, ToDoPanel);
    ToDoTitle->setObjectName(QStringLiteral("Panel12"));
    ToDoTitle->setFixedHeight(26);
    ToDoListLabel = ToDoTitle->Caption;
    ToDoListLabel->setObjectName(QStringLiteral("ToDoListLabel"));
    ToDoMinSpeedButton = ToDoTitle->MinimizeButton;
    ToDoMinSpeedButton->setObjectName(QStringLiteral("ToDoMinSpeedButton"));
    ToDoMinSpeedButton->setIcon(ToDoTitle->style()->standardIcon(QStyle::SP_ArrowDown));
    ToDoCloseSpeedButton = ToDoTitle->CloseButton;
    ToDoCloseSpeedButton->setObjectName(QStringLiteral("ToDoCloseSpeedButton"));
    SpeedButton4 = new QToolButton(ToDoTitle);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    SpeedButton4->setAutoRaise(true);
    SpeedButton4->setToolTip(QStringLiteral("Add another To Do item."));
    SpeedButton4->setText(QStringLiteral("+"));
    SpeedButton4->setFixedSize(18, 18);
    SpeedButton4->setFocusPolicy(Qt::NoFocus);
    // The add button goes at position 1 in the title strip's row.
    static_cast<QHBoxLayout*>(ToDoTitle->layout())->insertWidget(1, SpeedButton4);
    ToDoPanel->layout()->addWidget(ToDoTitle);
    // The to-do panel is watched for resizes, and its title and label for clicks that bring the
    // minimised list back.
    ToDoPanel->installEventFilter(this);
    ToDoTitle->installEventFilter(this);
    ToDoListLabel->installEventFilter(this);
    ToDoSplitter->addWidget(CentrePanel);
    ToDoSplitter->addWidget(ToDoPanel);
    ToDoSplitter->setStretchFactor(0, 1);
    // Index 0, the centre, takes the stretch, and the to-do panel asks for kToDoHeight (190).
    ToDoSplitter->setSizes({1, kToDoHeight});

    RightPanel = contentPanel(QStringLiteral("RightPanel"), SideSplitter);
    RightPanel->setMinimumWidth(60);
    DocumentTitle = new TitleStrip(QStringLiteral("Document Entries"), QStringLiteral("Close Document View"),
                                   QStringLiteral("Minimize Document View Right"), false, RightPanel);
    DocumentEntriesPanel = contentPanel(QStringLiteral("DocumentEntriesPanel"), RightPanel);
    RightPanel->layout()->addWidget(DocumentTitle);
    RightPanel->layout()->addWidget(DocumentEntriesPanel);

    SideSplitter->addWidget(LeftPanel);
    SideSplitter->addWidget(ToDoSplitter);
    SideSplitter->addWidget(RightPanel);
    SideSplitter->setStretchFactor(1, 1);
    SideSplitter->setSizes({kLeftWidth, 1, kRightWidth});
    window->setCentralWidget(central);

    MainToolbar = new QToolBar(QStringLiteral("Toolbar"), window);
    MainToolbar->setObjectName(QStringLiteral("MainToolbar"));
    EmoticonToolBar = new QToolBar(QStringLiteral("Emoticon Toolbar"), window);
    EmoticonToolBar->setObjectName(QStringLiteral("EmoticonToolBar"));
    window->addToolBar(MainToolbar);
    window->addToolBar(EmoticonToolBar);

    buildActions();
    connect(SideSplitter, &QSplitter::splitterMoved, this, &TMainLayout::sideSplitterMoved);
    // The size guards also watch resizes the splitter did not cause: a
    // narrowed window squeezes the side panels too.
    LeftPanel->installEventFilter(this);
    RightPanel->installEventFilter(this);
    // The calendar's close button toggles the calendar, which closes it because the button is only
    // reachable while the panel is shown.
    connect(CalendarTitle->CloseButton, &QToolButton::clicked, this, &TMainLayout::ToggleCalendar);
    connect(CalendarTitle->MinimizeButton, &QToolButton::clicked, this, &TMainLayout::MinimizeCalendar);
    connect(DocumentTitle->CloseButton, &QToolButton::clicked, this, &TMainLayout::ToggleDocuments);
    // The button triggers the action rather than ToggleToDo directly, so anything connected to the
    // action's triggered signal also runs.
    connect(ToDoCloseSpeedButton, &QToolButton::clicked, ViewToDoListAction, &QAction::trigger);
    connect(ToDoMinSpeedButton, &QToolButton::clicked, this, &TMainLayout::MinimizeToDo);
    connect(DocumentTitle->MinimizeButton, &QToolButton::clicked, this, &TMainLayout::MinimizeDocuments);
    // A click on a strip plays the sound and reopens the panel at its remembered width.
    connect(LeftSideBarPanel, &SideBarStrip::clicked, this, [this] {
        playMinimize();
        RestoreCalendar();
    });
    connect(RightSideBarPanel, &SideBarStrip::clicked, this, [this] {
        playMinimize();
        RestoreDocuments();
    });
    // The check marks start in step with the panels as built.
    syncChecks();
}

void TMainLayout::buildActions()
{
    // Every action is parented to the window, so the window owns them all.
    auto make = [this](QAction*& a, const char* name, const QString& caption, bool checkable) {
        a = new QAction(caption, window_);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(checkable);
    };
    make(ViewCalendarAction, "ViewCalendarAction", QStringLiteral("Calendar Entries"), true);
    make(ViewDocumentsAction, "ViewDocumentsAction", QStringLiteral("Document Entries"), true);
    make(ViewToDoListAction, "ViewToDoListAction", QStringLiteral("To Do List"), true);
    make(ViewSearchResultsAction, "ViewSearchResultsAction", QStringLiteral("Search Results"), true);
    make(MinimizeCalendarAction, "MinimizeCalendarAction", QStringLiteral("Minimize Calendar View Left"), false);
    make(MinimizeDocumentsAction, "MinimizeDocumentsAction", QStringLiteral("Minimize Document View Right"), false);
    make(ViewToolbarAction, "ViewToolbarAction", QStringLiteral("Toolbar"), true);
    make(ViewEmoticonToolbarAction, "ViewEmoticonToolbarAction", QStringLiteral("Emoticon Toolbar"), true);
    make(StayOnTopAction, "StayOnTopAction", QStringLiteral("Stay On Top"), true);

    // The check marks follow the panels, so the toggles act on the panels, not on the checks.
    connect(ViewCalendarAction, &QAction::triggered, this, &TMainLayout::ToggleCalendar);
    connect(ViewDocumentsAction, &QAction::triggered, this, &TMainLayout::ToggleDocuments);
    connect(ViewToDoListAction, &QAction::triggered, this, &TMainLayout::ToggleToDo);
    connect(ViewSearchResultsAction, &QAction::triggered, this, &TMainLayout::ToggleSearchResults);
    connect(MinimizeCalendarAction, &QAction::triggered, this, &TMainLayout::MinimizeCalendar);
    connect(MinimizeDocumentsAction, &QAction::triggered, this, &TMainLayout::MinimizeDocuments);
    connect(ViewToolbarAction, &QAction::triggered, this, [this] {
        // setVisible(isHidden()) flips the toolbar; the check mark then follows the result.
        MainToolbar->setVisible(MainToolbar->isHidden());
        syncChecks();
    });
    connect(ViewEmoticonToolbarAction, &QAction::triggered, this, [this] {
        EmoticonToolBar->setVisible(EmoticonToolBar->isHidden());
        syncChecks();
    });
    // toggled is used instead of triggered, so setChecked from code also changes the window flag.
    connect(StayOnTopAction, &QAction::toggled, this, &TMainLayout::SetStayOnTop);
}

void TMainLayout::syncChecks()
{
    ViewCalendarAction->setChecked(shown(LeftPanel));
    ViewDocumentsAction->setChecked(shown(RightPanel));
    ViewToDoListAction->setChecked(shown(ToDoPanel));
    ViewSearchResultsAction->setChecked(shown(SearchResultsPanel));
    ViewToolbarAction->setChecked(shown(MainToolbar));
    ViewEmoticonToolbarAction->setChecked(shown(EmoticonToolBar));
}

void TMainLayout::playMinimize()
{
    // The sound is muted while RestoreViewState replays the saved view, and when no sound player
    // was given.
    if (sounds_ && !restoring_)
        sounds_->Play(QStringLiteral("MINIMIZE"));
}

void TMainLayout::setProgramTitle(const QString& title)
{
    PlaceHolder->setTitle(title);
}

void TMainLayout::setColours(const QColor& barBack, const QColor& barFont)
{
    // The three title strips and both side strips use the same bar colours.
    CalendarTitle->setColours(barBack, barFont);
    DocumentTitle->setColours(barBack, barFont);
    ToDoTitle->setColours(barBack, barFont);
    for (SideBarStrip* s : {LeftSideBarPanel, RightSideBarPanel}) {
        s->setBaseColour(barBack);
        s->setFontColour(barFont);
    }
}

void TMainLayout::ShowEditors(bool any)
{
    CentrePanel->setCurrentWidget(any ? MainPanel : static_cast<QWidget*>(PlaceHolder));
}

void TMainLayout::setPanelWidth(QWidget* panel, int width)
{
    // Sets one side panel's width and gives the centre (index 1) whatever is left of the current
    // total. For example, sizes {200, 600, 238} make 1038; setting the calendar to 300 leaves 1038
    // − 538 = 500 for the centre. The centre is never given less than 1, and the panel must be a
    // child of SideSplitter.
    QList<int> sizes = SideSplitter->sizes();
    const int i = SideSplitter->indexOf(panel);
    const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
    sizes[i] = width;
    int others = 0;
    for (int k = 0; k < sizes.size(); ++k)
        if (k != 1)
            others += sizes[k];
    sizes[1] = std::max(1, total - others);
    SideSplitter->setSizes(sizes);
}

void TMainLayout::setPanelHeight(QSplitter* splitter, QWidget* panel, int height)
{
    // This is for two-child splitters: the other child gets the rest. For example, {400, 190} with
    // the to-do panel set to 27 becomes {563, 27}.
    QList<int> sizes = splitter->sizes();
    const int i = splitter->indexOf(panel);
    const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
    const int other = i == 0 ? 1 : 0;
    sizes[i] = height;
    sizes[other] = std::max(1, total - height);
    splitter->setSizes(sizes);
}

void TMainLayout::ToggleCalendar()
{
    // A minimised calendar has its panel hidden, so toggling it takes the open branch: the panel
    // reopens at leftWidth_ and the strip is hidden.
    if (shown(LeftPanel)) {
        LeftPanel->hide();
        LeftSideBarPanel->hide();
    } else {
        LeftPanel->show();
        LeftSideBarPanel->hide();
        setPanelWidth(LeftPanel, leftWidth_);
    }
    syncChecks();
}

void TMainLayout::ToggleDocuments()
{
    if (shown(RightPanel)) {
        RightPanel->hide();
        RightSideBarPanel->hide();
    } else {
        RightPanel->show();
        RightSideBarPanel->hide();
        setPanelWidth(RightPanel, rightWidth_);
    }
    syncChecks();
}

void TMainLayout::ToggleToDo()
{
    ToDoPanel->setVisible(!shown(ToDoPanel));
    syncChecks();
}

void TMainLayout::MinimizeToDo()
{
    // The sound plays before the shrink here, but after the growth in RestoreToDo.
    playMinimize();
    setPanelHeight(ToDoSplitter, ToDoPanel, kToDoMinimized);
}

void TMainLayout::RestoreToDo()
{
    setPanelHeight(ToDoSplitter, ToDoPanel, kToDoRestored);
    playMinimize();
}

void TMainLayout::toDoPanelResized()
{
    // At the minimum of 27 the minimise button hides, and the pointing cursor (h < 28) shows that
    // a click on the title restores the list, which matches the eventFilter's height == 27 test.
    const int h = ToDoPanel->height();
    ToDoMinSpeedButton->setVisible(h > kToDoMinimized);
    ToDoTitle->setCursor(h < kToDoMinimized + 1 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool TMainLayout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ToDoPanel && event->type() == QEvent::Resize)
        toDoPanelResized();
    // A click on the title of the minimised panel brings the list back.
    if ((watched == ToDoTitle || watched == ToDoListLabel) && event->type() == QEvent::MouseButtonPress
        && ToDoPanel->height() == kToDoMinimized)
        RestoreToDo();
    // guardPending_ merges the many resizes of one layout pass into a single deferred check. It is
    // cleared before the guards run, so the next resize can schedule another.
    if (event->type() == QEvent::Resize && (watched == LeftPanel || watched == RightPanel) && !guardPending_) {
        // The size guards, checked once the splitter has finished laying
        // out, not in the middle of it.
        guardPending_ = true;
        QTimer::singleShot(0, this, [this] {
            guardPending_ = false;
            applySizeGuards(false);
        });
    }
    // Events are never consumed here; the watched widgets still receive them.
    return QObject::eventFilter(watched, event);
}

void TMainLayout::ToggleSearchResults()
{
    SearchResultsPanel->setVisible(!shown(SearchResultsPanel));
    syncChecks();
}

void TMainLayout::MinimizeCalendar()
{
    LeftPanel->hide();
    LeftSideBarPanel->show();
    playMinimize();
    syncChecks();
}

void TMainLayout::RestoreCalendar()
{
    LeftPanel->show();
    LeftSideBarPanel->hide();
    setPanelWidth(LeftPanel, leftWidth_);
    syncChecks();
}

void TMainLayout::MinimizeDocuments()
{
    playMinimize();
    RightPanel->hide();
    RightSideBarPanel->show();
    syncChecks();
}

void TMainLayout::RestoreDocuments()
{
    RightSideBarPanel->hide();
    RightPanel->show();
    setPanelWidth(RightPanel, rightWidth_);
    syncChecks();
}

void TMainLayout::sideSplitterMoved()
{
    applySizeGuards(true);
}

void TMainLayout::applySizeGuards(bool remember)
{
    // Only sizes on screen count: before the window shows they are not yet real.
    if (LeftPanel->isVisible()) {
        // Below the minimum, the panel collapses to its strip and its remembered width resets. The
        // calendar resets to kLeftWidth (200) and the documents to kRightMinimum (150). For
        // example, a calendar dragged to 150 is minimised and later reopens at 200. With remember
        // false, as on a window resize, a squeezed width that is still above the minimum is not
        // stored.
        if (LeftPanel->width() < kLeftMinimum) {
            leftWidth_ = kLeftWidth;
            MinimizeCalendar();
        } else if (remember) {
            leftWidth_ = LeftPanel->width();
        }
    }
    if (RightPanel->isVisible()) {
        if (RightPanel->width() < kRightMinimum) {
            rightWidth_ = kRightMinimum;
            MinimizeDocuments();
        } else if (remember) {
            rightWidth_ = RightPanel->width();
        }
    }
}

void TMainLayout::MinimizeSearchResults()
{
    playMinimize();
    // The splitter will not go below the panel's minimum height of 26.
    setPanelHeight(SearchSplitter, SearchResultsPanel, kMinimisedHeight);
}

void TMainLayout::TabPanelDblClick()
{
    // A closed search panel keeps its height, as a hidden panel does.
    if (!shown(LeftPanel) && !shown(RightPanel) && SearchResultsPanel->height() <= 26)
        return;
    if (shown(LeftPanel))
        MinimizeCalendar();
    if (shown(RightPanel))
        MinimizeDocuments();
    if (shown(SearchResultsPanel))
        MinimizeSearchResults();
    if (shown(ToDoPanel))
        MinimizeToDo();
}

void TMainLayout::SetStayOnTop(bool on)
{
    const bool visible = window_->isVisible();
    // Setting the flag from toggled makes setChecked below a no-op. A direct call with a new value
    // checks the action, which re-enters once with the same value and then stops.
    window_->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        window_->show();  // changing a window flag hides the window
    if (StayOnTopAction->isChecked() != on)
        StayOnTopAction->setChecked(on);
}

void TMainLayout::RestoreViewState(const IniFile& ini, const ViewState& stored, const QRect& room)
{
    // The stored view is first clamped into room. This expects the freshly built layout, where
    // every side panel is shown, so the toggles below can only close panels.
    const ViewState v = ClampViewState(stored, room);
    const QString view = QStringLiteral("View");
    restoring_ = true;
    // A minimised calendar wins. Otherwise the panel is closed only when both CalendarMin and
    // CalendarPanel are in the file and the stored value says closed; if a key is missing, the
    // panel stays open.
    if (v.calendarMin)
        MinimizeCalendar();
    else if (ini.hasKey(view, QStringLiteral("CalendarMin")) && ini.hasKey(view, QStringLiteral("CalendarPanel"))
             && !v.calendarPanel)
        ToggleCalendar();
    if (v.documentMin)
        MinimizeDocuments();
    else if (ini.hasKey(view, QStringLiteral("DocumentPanel")) && !v.documentPanel)
        ToggleDocuments();
    // The search results always start hidden, whatever was saved.
    SearchResultsPanel->hide();
    if (v.toDoPanel) {
        ToDoPanel->show();
        setPanelHeight(ToDoSplitter, ToDoPanel, v.toDoPanelHeight);
    } else {
        ToDoPanel->hide();
    }
    // Only the main toolbar is restored here; the emoticon toolbar keeps its built state.
    if (!v.toolbar)
        MainToolbar->hide();
    restoring_ = false;
    syncChecks();

    // left and top are dereferenced, so the clamped state must carry them. The geometry is set
    // before maximising, so it becomes the normal size that the window returns to.
    window_->setGeometry(*v.left, *v.top, v.width, v.height);
    if (v.maximized)
        window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
}

ViewState TMainLayout::CurrentViewState(const ViewState& previous) const
{
    // Starting from previous keeps every field not set here, such as the one MainForm fills in
    // afterwards.
    ViewState v = previous;
    v.calendarPanel = shown(LeftPanel);
    v.calendarMin = shown(LeftSideBarPanel);
    v.documentPanel = shown(RightPanel);
    v.documentMin = shown(RightSideBarPanel);
    v.toDoPanel = shown(ToDoPanel);
    // A closed panel keeps the height it had when last open.
    if (shown(ToDoPanel))
        v.toDoPanelHeight = ToDoPanel->height();
    v.toolbar = shown(MainToolbar);
    v.maximized = window_->isMaximized();
    // A maximised window keeps the previous normal geometry. Otherwise normalGeometry is used, or
    // geometry() when it is not yet valid.
    if (!v.maximized) {
        const QRect g = window_->normalGeometry().isValid() ? window_->normalGeometry() : window_->geometry();
        v.left = g.left();
        v.top = g.top();
        v.width = g.width();
        v.height = g.height();
    }
    return v;
}

}  // namespace qlr
