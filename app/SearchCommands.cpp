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
#include <QEvent>
#include <QLayout>
#include <QMenu>
#include <QStatusBar>

namespace qlr {

TSearchCommands::TSearchCommands(TMainForm& window, TDataModule1& data, Settings& settings, TSounds& sounds,
                                 TStatusBarClock& status, TDayNavigation& days, TDocumentManager& documents,
                                 TEditingArea& editing)
    : QObject(&window)
{
    TMainLayout& layout = window.layout();
    TEditorWorkspace& workspace = *window.workspace();
    searchResults_ = new TSearchResultsPanel(layout.SearchResultsPanel);
    layout.SearchResultsPanel->layout()->addWidget(searchResults_);
    layout.SearchResultsPanel->setMinimumHeight(TSearchResultsPanel::kMinimisedHeight);
    searchForm_ = new TSearchForm(data, settings, *searchResults_, status.progressBar(), &window);
    TSearchResultsPanel::Hooks panel;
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
        workspace.setReactivationSuppressed(true);
        workspace.CloseActiveTab();
        workspace.setReactivationSuppressed(false);
    };
    panel.searchAll = [this] { searchForm_->SearchAction->trigger(); };
    panel.hidePanel = [&layout] {
        if (TMainLayout::shown(layout.SearchResultsPanel))
            layout.ViewSearchResultsAction->trigger();
    };
    panel.playMinimize = [&sounds] { sounds.Play(QStringLiteral("MINIMIZE")); };
    searchResults_->setHooks(std::move(panel));
    TSearchForm::Hooks form;
    form.statusText = [&window, &status](const QString& text) {
        status.ShowStatusMessage(text);
        window.statusBar()->repaint();
    };
    form.resultsPanelShown = [&layout] { return TMainLayout::shown(layout.SearchResultsPanel); };
    form.showResultsPanel = [&layout] { layout.ViewSearchResultsAction->trigger(); };
    form.selectedText = [&workspace] {
        TBaseEditorFrame* e = workspace.ActiveEditor();
        // The control's own selected text holds paragraph marks as U+2029.
        return e ? e->RichEdit->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char(' '))
                 : QString();
    };
    form.openTexts = [&workspace] {
        // A record open with changes is searched as the user sees it, not as stored.
        std::vector<TJournalSearch::OpenText> texts;
        for (const TCustomPageControl* tab : workspace.tabs()) {
            auto* editor =
                tab->Page ? tab->Page->findChild<TBaseEditorFrame*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
            if (!editor || !editor->fbIsModified())
                continue;
            if (auto* day = qobject_cast<TDayEditorFrame*>(editor))
                texts.push_back({SearchHitKind::Entry, day->DateKey, {}, day->richText()});
            else if (auto* doc = qobject_cast<TDocumentEditorFrame*>(editor))
                texts.push_back({SearchHitKind::Document, doc->DocumentName, doc->DocumentCategory, doc->richText()});
        }
        return texts;
    };
    searchForm_->setHooks(std::move(form));
    connect(searchResults_, &TSearchResultsPanel::stopRequested, searchForm_, &TSearchForm::StopSearch);
    onThisDay_ = new TOnThisDayCommand(data, *searchResults_, &window);
    TOnThisDayCommand::Hooks onThisDay;
    onThisDay.statusText = [&status](const QString& text) { status.ShowStatusMessage(text); };
    onThisDay.resultsPanelShown = [&layout] { return TMainLayout::shown(layout.SearchResultsPanel); };
    onThisDay.showResultsPanel = [&layout] { layout.ViewSearchResultsAction->trigger(); };
    onThisDay.searchRunning = [this] { return searchForm_->isSearching(); };
    onThisDay_->setHooks(std::move(onThisDay));
    auto colours = [this, &settings] {
        searchResults_->setColours(settings.colour(ColourKey::BarTitlesBack),
                                   settings.colour(ColourKey::BarTitlesFont));
    };
    colours();
    connect(&settings, &Settings::coloursChanged, searchResults_, colours);

    window.addActions(
        {searchForm_->SearchAction, searchForm_->SearchCalendarAction, searchForm_->SearchDocumentAction});
    editing.editorPopup()->addAction(searchForm_->SearchForAction);

    // "On This Day" follows Go To Today's Entry in the calendar's menu as in the Go menu.
    QAction* onThisDayAction = onThisDay_->OnThisDayAction;
    window.addAction(onThisDayAction);
    window.enabler().addSuspended(onThisDayAction);
    QMenu* popup = days.calendar()->CalendarPopup;
    const QList<QAction*> items = popup->actions();
    popup->insertAction(items.value(items.indexOf(workspace.GoToTodayAction) + 1), onThisDayAction);

    // A double click on the documents' title searches the documents.
    documentTitle_ = layout.DocumentTitle;
    documentTitle_->installEventFilter(this);
}

bool TSearchCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == documentTitle_ && event->type() == QEvent::MouseButtonDblClick) {
        searchForm_->SearchDocumentAction->trigger();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qlr
