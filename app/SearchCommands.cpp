/*
 * Wires the main window's search features together. It places the results panel in the window's
 * layout, makes the four search actions and the "On This Day" command, and gives each a set of
 * hooks: lambdas through which they reach days, documents, editors, the status bar and sounds. The
 * search dialog is created by searchForm the first time an action needs it and is then kept, so
 * the action triggers, the panel's stop request and ForgetResults all reach that one instance. An
 * event filter turns a double click on the documents' title into Search Document Entries.
 */
#include "app/SearchCommands.h"

#include "app/CommandEnabling.h"
#include "app/DayNavigation.h"
#include "app/DocumentManager.h"
#include "app/EditingArea.h"
#include "app/MainLayout.h"
#include "app/MainUnit.h"
#include "app/PanelWidgets.h"
#include "app/Sounds.h"
#include "app/StatusBarClock.h"
#include "editors/BaseEditorUnit.h"
#include "editors/CustomPageControl.h"
#include "editors/DayEditorUnit.h"
#include "editors/DocumentEditorUnit.h"
#include "editors/EditorWorkspace.h"
#include "editors/RichEdit.h"
#include "panels/CalendarEntriesUnit.h"
#include "search/OnThisDayUnit.h"
#include "search/SearchResultsPanel.h"
#include "search/SearchUnit.h"
#include "settings/Settings.h"

#include <QAction>
#include <QKeySequence>
#include <QEvent>
#include <QLayout>
#include <QMenu>
#include <QStatusBar>

namespace qlr {

TSearchCommands::TSearchCommands(TMainForm& window, TDataModule1& data, Settings& settings, TSounds& sounds,
                                 TStatusBarClock& status, TDayNavigation& days, TDocumentManager& documents,
                                 TEditingArea& editing)
    : QObject(&window), window_(window), data_(data), settings_(settings), status_(status)
{
    TMainLayout& layout = window.layout();
    TEditorWorkspace& workspace = *window.workspace();
    searchResults_ = new TSearchResultsPanel(layout.SearchResultsPanel);
    layout.SearchResultsPanel->layout()->addWidget(searchResults_);
    // The panel's host can never shrink below the height the panel treats as minimised.
    layout.SearchResultsPanel->setMinimumHeight(TSearchResultsPanel::kMinimisedHeight);

    // Each action is owned by this object, fires only while the main window is active, and calls
    // the given member on searchForm(), which creates the dialog on the first trigger.
    auto action = [this](const QString& caption, const QKeySequence& key, const char* name,
                         void (TSearchForm::*run)()) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, [this, run] { (searchForm().*run)(); });
        return a;
    };
    SearchAction = action(QStringLiteral("Search All Entries"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F),
                          "SearchAction", &TSearchForm::SearchActionExecute);
    SearchCalendarAction = action(QStringLiteral("Search Calendar Entries"), QKeySequence(Qt::Key_F4),
                                  "SearchCalendarAction", &TSearchForm::SearchCalendarActionExecute);
    SearchDocumentAction = action(QStringLiteral("Search Document Entries"), QKeySequence(Qt::Key_F5),
                                  "SearchDocumentAction", &TSearchForm::SearchDocumentActionExecute);
    SearchForAction = action(QStringLiteral("Search For..."), QKeySequence(), "SearchForAction",
                             &TSearchForm::SearchForActionExecute);

    TSearchResultsPanel::Hooks panel;
    // A minimised window is restored first, so the day opens where it can be seen.
    panel.openDay = [&window, &days](const QDate& d) {
        if (window.isMinimized())
            window.showNormal();
        days.OpenDay(d);
    };
    panel.openDocument = [&window, &documents](const QString& name, const QString& category) {
        if (window.isMinimized())
            window.showNormal();
        documents.OpenDocument(name, category);
    };
    panel.activeEditor = [&workspace] { return workspace.ActiveEditor(); };
    panel.closeActiveTab = [&workspace] {
        // Reactivation stays suppressed only for the close itself and is switched back on right
        // after it.
        workspace.setReactivationSuppressed(true);
        workspace.CloseActiveTab();
        workspace.setReactivationSuppressed(false);
    };
    panel.searchAll = [this] { SearchAction->trigger(); };
    // The view action toggles the panel, so it is triggered only while the panel is shown;
    // triggering it otherwise would show the panel.
    panel.hidePanel = [&layout] {
        if (TMainLayout::shown(layout.SearchResultsPanel))
            layout.ViewSearchResultsAction->trigger();
    };
    panel.playMinimize = [&sounds] { sounds.Play(QStringLiteral("MINIMIZE")); };
    searchResults_->setHooks(std::move(panel));
    onThisDay_ = new TOnThisDayCommand(data, *searchResults_, &window);
    TOnThisDayCommand::Hooks onThisDay;
    onThisDay.statusText = [&status](const QString& text) { status.ShowStatusMessage(text); };
    onThisDay.resultsPanelShown = [&layout] { return TMainLayout::shown(layout.SearchResultsPanel); };
    onThisDay.showResultsPanel = [&layout] { layout.ViewSearchResultsAction->trigger(); };
    // Returns false until the dialog exists, since no search can run before then.
    onThisDay.searchRunning = [this] { return searchForm_ && searchForm_->isSearching(); };
    onThisDay_->setHooks(std::move(onThisDay));
    auto colours = [this, &settings] {
        searchResults_->setColours(settings.colour(ColourKey::BarTitlesBack),
                                   settings.colour(ColourKey::BarTitlesFont));
    };
    // Applied once now and again on every colour change.
    colours();
    connect(&settings, &Settings::coloursChanged, searchResults_, colours);

    // Added to the window so that their window-wide shortcuts work anywhere in it.
    window.addActions({SearchAction, SearchCalendarAction, SearchDocumentAction});
    editing.editorPopup()->addAction(SearchForAction);

    // "On This Day" follows Go To Today's Entry in the calendar's menu as in the Go menu.
    QAction* onThisDayAction = onThisDay_->OnThisDayAction;
    window.addAction(onThisDayAction);
    window.enabler().addSuspended(onThisDayAction);
    QMenu* popup = days.calendar()->CalendarPopup;
    const QList<QAction*> items = popup->actions();
    // items.value returns null when GoToTodayAction is last, and insertAction then appends; when
    // that action is absent, indexOf gives -1, so the command is inserted first.
    popup->insertAction(items.value(items.indexOf(workspace.GoToTodayAction) + 1), onThisDayAction);

    // A double click on the documents' title searches the documents.
    documentTitle_ = layout.DocumentTitle;
    // The double click itself is handled in eventFilter.
    documentTitle_->installEventFilter(this);
}

TSearchForm& TSearchCommands::searchForm()
{
    // Made only once; every later call returns the same dialog.
    if (searchForm_)
        return *searchForm_;
    searchForm_ = new TSearchForm(data_, settings_, *searchResults_, status_.progressBar(), &window_);
    TSearchForm::Hooks form;
    form.statusText = [&window = window_, &status = status_](const QString& text) {
        status.ShowStatusMessage(text);
        // repaint draws the status bar at once rather than at the next event pass.
        window.statusBar()->repaint();
    };
    form.resultsPanelShown = [&layout = window_.layout()] { return TMainLayout::shown(layout.SearchResultsPanel); };
    form.showResultsPanel = [&layout = window_.layout()] { layout.ViewSearchResultsAction->trigger(); };
    form.selectedText = [&workspace = *window_.workspace()] {
        TBaseEditorFrame* e = workspace.ActiveEditor();
        // The control's own selected text holds paragraph marks as U+2029.
        return e ? e->RichEdit->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char(' '))
                 : QString();
    };
    form.openTexts = [&workspace = *window_.workspace()] {
        // A record open with changes is searched as the user sees it, not as stored.
        std::vector<TJournalSearch::OpenText> texts;
        // Each tab is checked only for an editor that is a direct child of its page, and only a
        // modified editor contributes text.
        for (const TCustomPageControl* tab : workspace.tabs()) {
            auto* editor =
                tab->Page ? tab->Page->findChild<TBaseEditorFrame*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
            if (!editor || !editor->fbIsModified())
                continue;
            // An entry is keyed by its date with no category; a document is keyed by its name and
            // category.
            if (auto* day = qobject_cast<TDayEditorFrame*>(editor))
                texts.push_back({SearchHitKind::Entry, day->DateKey, {}, day->richText()});
            else if (auto* doc = qobject_cast<TDocumentEditorFrame*>(editor))
                texts.push_back({SearchHitKind::Document, doc->DocumentName, doc->DocumentCategory, doc->richText()});
        }
        return texts;
    };
    searchForm_->setHooks(std::move(form));
    // Connected here, once, because the dialog is created only once.
    connect(searchResults_, &TSearchResultsPanel::stopRequested, searchForm_, &TSearchForm::StopSearch);
    return *searchForm_;
}

void TSearchCommands::ForgetResults()
{
    // If the dialog has never been made, no search can be running, so there is nothing to abandon.
    if (searchForm_)
        searchForm_->AbandonSearch();
    searchResults_->ShowHits({}, QStringLiteral("Search Results"));
}

bool TSearchCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == documentTitle_ && event->type() == QEvent::MouseButtonDblClick) {
        SearchDocumentAction->trigger();
        // Returning true consumes the double click so the title never sees it; any other event or
        // object goes to the base filter.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qlr
