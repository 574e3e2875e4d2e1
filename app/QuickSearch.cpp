#include "app/QuickSearch.h"

#include "app/AppActions.h"
#include "app/MainLayout.h"
#include "app/MainUnit.h"
#include "core/Clock.h"
#include "search/SearchResultsPanel.h"
#include "search/engine/QuickSearch.h"
#include "storage/DatabaseUnit.h"

#include <QAction>
#include <QLineEdit>
#include <QTimer>

namespace qlr {

TQuickSearch::TQuickSearch(TMainForm& window, TDataModule1& data, TSearchResultsPanel& panel)
    : QObject(&window), window_(window), panel_(panel), keeper_(std::make_unique<TQuickIndexKeeper>(data))
{
    pending_ = new QTimer(this);
    pending_->setSingleShot(true);
    pending_->setInterval(0);
    connect(pending_, &QTimer::timeout, this, &TQuickSearch::Refresh);
    connect(panel_.QuickSearchEdit, &QLineEdit::textChanged, pending_, qOverload<>(&QTimer::start));
    connect(window.appActions()[AppAction::QuickSearchAction], &QAction::triggered, this,
            &TQuickSearch::QuickSearchActionExecute);

    // Told on the builder's thread; the rows are listed again on this one. A
    // report still queued when this object goes is dropped with it.
    keeper_->setProgress(
        [this] { QMetaObject::invokeMethod(this, &TQuickSearch::indexProgressed, Qt::QueuedConnection); });
    // Reading every record takes a core for a while: it starts once the window
    // is on the screen, or at once when a quick search is asked for sooner.
    connect(&window, &TMainForm::settled, this, &TQuickSearch::startIndex, Qt::SingleShotConnection);
}

void TQuickSearch::startIndex()
{
    if (indexStarted_)
        return;
    indexStarted_ = true;
    keeper_->Start();
}

// The builder stops and the index is wiped before the data module goes.
TQuickSearch::~TQuickSearch() = default;

std::size_t TQuickSearch::indexed() const
{
    return keeper_->index().size();
}

bool TQuickSearch::indexing() const
{
    return keeper_->index().building();
}

void TQuickSearch::QuickSearchActionExecute()
{
    startIndex();
    TMainLayout& layout = window_.layout();
    if (!TMainLayout::shown(layout.SearchResultsPanel))
        layout.ViewSearchResultsAction->trigger();
    if (panel_.panelHeight() <= TSearchResultsPanel::kMinimisedHeight)
        panel_.setPanelHeight(TSearchResultsPanel::kRestoredHeight);
    // After the view command, which hands the keys to the editor.
    QTimer::singleShot(0, panel_.QuickSearchEdit, [edit = panel_.QuickSearchEdit] {
        edit->setFocus(Qt::ShortcutFocusReason);
        edit->selectAll();
    });
}

void TQuickSearch::indexProgressed()
{
    // The rows grow as the index does; once it is complete they are final. Rows
    // another search listed since stay.
    if (!panel_.QuickSearchEdit->text().trimmed().isEmpty() && panel_.SearchResultsLabel2->text() == title_)
        Refresh();
}

void TQuickSearch::Refresh()
{
    startIndex();
    const QString text = panel_.QuickSearchEdit->text();
    if (text.trimmed().isEmpty()) {
        title_ = QStringLiteral("Quick Search");
        panel_.ShowHits({}, title_);
        return;
    }
    const QuickResult r = keeper_->index().Search(text, Today());
    QString title = QStringLiteral("Quick Search  [") + text + QStringLiteral("]  (") + QString::number(r.hits.size())
                    + QStringLiteral(" excerpts found in ") + QString::number(r.records) + QStringLiteral(" entries");
    if (r.more)
        title += QStringLiteral(", more not listed");
    if (indexing())
        title += QStringLiteral(", still reading the journal");
    title_ = title + QStringLiteral(")");
    panel_.ShowHits(r.hits, title_);
}

}  // namespace qlr
