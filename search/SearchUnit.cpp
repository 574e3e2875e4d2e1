/*
 * Runs the Search dialog and the search it starts. The dialog gathers the text, the kinds of
 * entry, the date range and the match options into SearchOptions, and OK hands them to a
 * TJournalSearch on a thread of its own, with its own database connection. The thread and the
 * window share a Run: the thread appends found rows under its mutex and bumps atomic counters,
 * while a 25 ms timer on the window's side drains the rows into the results panel and updates the
 * progress bar and status. An application-wide event filter lets Esc stop the search, and the
 * thread's end or AbandonSearch calls finish, which takes the last rows, undoes the busy state and
 * reports how the search ended. Opening the dialog and pressing OK do nothing while searching_ is
 * set.
 */
#include "search/SearchUnit.h"

#include "core/Clock.h"
#include "ui/MessageBox.h"
#include "search/SearchResultsPanel.h"
#include "settings/Settings.h"
#include "storage/DatabaseUnit.h"
#include "storage/TextKeyCopy.h"
#include "storage/EntryCipher.h"
#include "storage/Failures.h"
#include "storage/Connection.h"
#include "storage/SearchReader.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <mutex>

namespace qlr {

// What the search's thread and the window share while a search runs.
struct TSearchForm::Run {
    // The search text as typed, kept for the caption of the results label.
    QString text;
    // Set from the window's side by Esc, StopSearch, AbandonSearch or the destructor, and handed
    // to the search through setStopFlag; the thread then winds down by itself.
    std::atomic<bool> stop{false};
    // Records the search will visit, reported once when it starts; takeRows uses it as the
    // progress bar's maximum.
    std::atomic<int> total{0};
    std::atomic<int> visited{0};
    // Latest document number reported; the status line is rewritten only when it differs from
    // shownDocument.
    std::atomic<int> documentNumber{0};
    std::mutex lock;
    // Guarded by lock: rows found and not yet in the grid, the counts, the end.
    std::vector<SearchHit> pending;
    int hits = 0;
    int records = 0;
    bool finished = false;
    // Both stop reasons are written after Stream returns and read by finish to choose the closing
    // status message.
    bool stoppedAtLimit = false;
    bool stoppedByRequest = false;
    // When not empty, finish shows it in an error box instead of moving focus or summing up the
    // search.
    QString failure;
    // The window's own: what it has shown.
    int shownDocument = 0;
    int shownHits = 0;
};

// Builds the dialog's widgets. The results panel and progress bar belong to the caller, and
// progress may be null, which every use checks.
TSearchForm::TSearchForm(TDataModule1& data, Settings& settings, TSearchResultsPanel& results, QProgressBar* progress,
                         QWidget* parent)
    : QDialog(parent), data_(data), settings_(settings), results_(results), progress_(progress)
{
    setObjectName(QStringLiteral("SearchForm"));
    setWindowTitle(QStringLiteral("Search"));
    // Non-modal, so the main window stays usable while the dialog is open; the dialog hides itself
    // once a search starts.
    setModal(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);

    TitleLabel = new QLabel(QStringLiteral("Search Entries"), this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    // Without auto-fill the Window colour that paintTitle sets would not be painted behind the
    // caption.
    TitleLabel->setAutoFillBackground(true);
    TitleLabel->setContentsMargins(10, 6, 10, 6);
    QFont tf = TitleLabel->font();
    tf.setBold(true);
    // One and a third times the default size, e.g. 9 pt becomes 11.7 pt.
    tf.setPointSizeF(tf.pointSizeF() * 1.3);
    TitleLabel->setFont(tf);
    column->addWidget(TitleLabel);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 4, 10, 0);
    column->addLayout(body);

    auto* searchFor = new QGroupBox(QStringLiteral("&Search For"), this);
    auto* sfl = new QVBoxLayout(searchFor);
    SearchComboBox = new QComboBox(searchFor);
    SearchComboBox->setObjectName(QStringLiteral("SearchComboBox"));
    SearchComboBox->setEditable(true);
    SearchComboBox->setInsertPolicy(QComboBox::NoInsert);
    SearchComboBox->setMinimumWidth(320);
    // History items keep their exact case; the box completes nothing by itself.
    SearchComboBox->setCompleter(nullptr);
    sfl->addWidget(SearchComboBox);
    // Focusing the group box, for instance through its &S mnemonic, sends focus on to the combo
    // box.
    searchFor->setFocusProxy(SearchComboBox);
    body->addWidget(searchFor);

    auto* what = new QGroupBox(QStringLiteral("What To Search"), this);
    auto* wl = new QHBoxLayout(what);
    auto* kinds = new QVBoxLayout;
    EntriesCheckBox = new QCheckBox(QStringLiteral("&Calendar Entries"), what);
    EntriesCheckBox->setObjectName(QStringLiteral("EntriesCheckBox"));
    EntriesCheckBox->setChecked(true);
    OtherDocsCheckBox = new QCheckBox(QStringLiteral("&Document Entries"), what);
    OtherDocsCheckBox->setObjectName(QStringLiteral("OtherDocsCheckBox"));
    OtherDocsCheckBox->setChecked(true);
    kinds->addWidget(EntriesCheckBox);
    kinds->addWidget(OtherDocsCheckBox);
    kinds->addStretch(1);
    auto* ranges = new QVBoxLayout;
    Days30RadioButton = new QRadioButton(QStringLiteral("The Last &30 Days"), what);
    Days30RadioButton->setObjectName(QStringLiteral("Days30RadioButton"));
    Days90RadioButton = new QRadioButton(QStringLiteral("The Last &90 Days"), what);
    Days90RadioButton->setObjectName(QStringLiteral("Days90RadioButton"));
    Days365RadioButton = new QRadioButton(QStringLiteral("The Last &Year"), what);
    Days365RadioButton->setObjectName(QStringLiteral("Days365RadioButton"));
    Days365RadioButton->setChecked(true);
    AllEntriesRadioButton = new QRadioButton(QStringLiteral("&All Entries"), what);
    AllEntriesRadioButton->setObjectName(QStringLiteral("AllEntriesRadioButton"));
    for (QRadioButton* r : {Days30RadioButton, Days90RadioButton, Days365RadioButton, AllEntriesRadioButton})
        ranges->addWidget(r);
    wl->addLayout(kinds);
    wl->addSpacing(20);
    wl->addLayout(ranges);
    body->addWidget(what);

    auto* opts = new QGroupBox(QStringLiteral("Search Options"), this);
    auto* ol = new QHBoxLayout(opts);
    MatchCaseCheckBox = new QCheckBox(QStringLiteral("Case &Sensitive"), opts);
    MatchCaseCheckBox->setObjectName(QStringLiteral("MatchCaseCheckBox"));
    WholeWordCheckBox = new QCheckBox(QStringLiteral("&Whole Words Only"), opts);
    WholeWordCheckBox->setObjectName(QStringLiteral("WholeWordCheckBox"));
    ol->addWidget(MatchCaseCheckBox);
    ol->addWidget(WholeWordCheckBox);
    ol->addStretch(1);
    body->addWidget(opts);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OkButton = new QPushButton(QStringLiteral("&OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    // Enter in the combo box's line edit presses OK; Cancel is not auto-default, so it never takes
    // Enter.
    OkButton->setDefault(true);
    OkButton->setAutoDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    body->addSpacing(6);
    body->addLayout(buttons);

    connect(OkButton, &QPushButton::clicked, this, &TSearchForm::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The title follows colour changes in the settings and is repainted again on every showEvent.
    connect(&settings_, &Settings::coloursChanged, this, &TSearchForm::paintTitle);

    paintTitle();
}

TSearchForm::~TSearchForm()
{
    // A QThread must not be destroyed while it runs, so a running search is told to stop and
    // waited for first.
    if (thread_) {
        run_->stop = true;
        thread_->wait();
        delete thread_;
    }
}

void TSearchForm::paintTitle()
{
    QPalette p = TitleLabel->palette();
    p.setColor(QPalette::Window, settings_.colour(ColourKey::BarTitlesBack));
    p.setColor(QPalette::WindowText, settings_.colour(ColourKey::BarTitlesFont));
    TitleLabel->setPalette(p);
}

void TSearchForm::openWith(bool entries, bool documents)
{
    // While a search runs the dialog stays closed, and the check boxes keep what that search was
    // started with.
    if (searching_)
        return;
    EntriesCheckBox->setChecked(entries);
    OtherDocsCheckBox->setChecked(documents);
    if (isVisible()) {
        // Already open: showEvent is rerun by hand with no event, which skips QDialog::showEvent
        // but recolours the title and selects the text again.
        showEvent(nullptr);
        raise();
        activateWindow();
    } else {
        show();
    }
}

void TSearchForm::SearchActionExecute()
{
    openWith(true, true);
}
void TSearchForm::SearchCalendarActionExecute()
{
    openWith(true, false);
}
void TSearchForm::SearchDocumentActionExecute()
{
    openWith(false, true);
}

void TSearchForm::SearchForActionExecute()
{
    // Opens the dialog for both kinds first, and gives up if that did nothing because a search
    // runs.
    SearchActionExecute();
    if (searching_)
        return;
    const QString selected = hooks_.selectedText ? hooks_.selectedText() : QString();
    // At most 30 characters go in: 29 or fewer stay whole, and a 45-character selection becomes
    // its first 30. No hook or no selection leaves the box empty.
    SearchComboBox->setEditText(selected.size() <= 29 ? selected : selected.left(30));
    SearchComboBox->lineEdit()->selectAll();
}

void TSearchForm::showEvent(QShowEvent* event)
{
    if (event)
        QDialog::showEvent(event);
    paintTitle();
    SearchComboBox->setFocus();
    SearchComboBox->lineEdit()->selectAll();
}

SearchOptions TSearchForm::options() const
{
    SearchOptions o;
    o.text = SearchComboBox->currentText();
    o.entries = EntriesCheckBox->isChecked();
    o.documents = OtherDocsCheckBox->isChecked();
    // With no range button checked the choice falls through to All.
    o.range = Days30RadioButton->isChecked()    ? SearchRange::Days30
              : Days90RadioButton->isChecked()  ? SearchRange::Days90
              : Days365RadioButton->isChecked() ? SearchRange::Year
                                                : SearchRange::All;
    o.caseSensitive = MatchCaseCheckBox->isChecked();
    o.wholeWords = WholeWordCheckBox->isChecked();
    return o;
}

void TSearchForm::addToHistory(const QString& text)
{
    // Exact, case-sensitive match: a repeated text is neither added twice nor moved to the top.
    for (int i = 0; i < SearchComboBox->count(); ++i)
        if (SearchComboBox->itemText(i) == text)
            return;
    SearchComboBox->insertItem(0, text);
    SearchComboBox->setCurrentIndex(0);
}

void TSearchForm::OkButtonClick()
{
    // Re-entry guard; finish clears searching_ again.
    if (searching_)
        return;
    searching_ = true;
    typedWhileSearching_ = false;
    const SearchOptions o = options();
    const QString text = o.text;

    // The panel is shown only when both hooks exist and it is hidden.
    if (hooks_.resultsPanelShown && !hooks_.resultsPanelShown() && hooks_.showResultsPanel)
        hooks_.showResultsPanel();
    // A minimised panel, 27 px or less, is opened to 200 px so the hits can be seen.
    if (results_.panelHeight() <= TSearchResultsPanel::kMinimisedHeight)
        results_.setPanelHeight(TSearchResultsPanel::kRestoredHeight);
    // Painted at once, before the work below keeps the event loop busy.
    results_.repaint();

    addToHistory(text);
    SearchComboBox->setEditText(text);
    SearchComboBox->lineEdit()->selectAll();
    hide();

    // The last search's rows and their memory go before this one's come.
    results_.hits()->clear();
    results_.SearchStringGrid()->Reset();
    results_.SearchResultsLabel2->setText(QStringLiteral("Search Results [") + text
                                          + QStringLiteral("] (0 excerpts found)"));
    if (hooks_.statusText)
        hooks_.statusText(QStringLiteral("Searching for [") + text + QStringLiteral("] "));
    // Busy cursor for the whole search; finish restores it, one restore for this one override.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    if (progress_) {
        // A range of 0..1 until takeRows learns the record total.
        progress_->setRange(0, 1);
        progress_->setValue(0);
        progress_->show();
    }
    results_.setSearching(true);
    // Application-wide, so Esc pressed in any widget of the main window reaches eventFilter;
    // finish removes it.
    qApp->installEventFilter(this);

    // Shared with the thread's lambda, so the Run lives until the window and the thread have both
    // let go of it.
    auto run = std::make_shared<Run>();
    run->text = text;
    run_ = run;
    // Taken now, on the window's side: the editors belong to it.
    std::vector<TJournalSearch::OpenText> open =
        hooks_.openTexts ? hooks_.openTexts() : std::vector<TJournalSearch::OpenText>{};
    const QString path = data_.paths().database();
    // A copy of the key: a password changed while the search runs replaces the
    // window's keys under it.
    auto key = std::make_shared<TextKeyCopy>(data_.textKey());
    // Taken once, so date ranges count back from the day the search began.
    const QDate today = Today();
    // Copied into the lambda, so changing limits_ or recordHook_ during a search leaves the
    // running one as it was.
    const SearchLimits limits = limits_;
    const std::function<void()> hook = recordHook_;
    thread_ = QThread::create([run, o, open = std::move(open), path, key, today, limits, hook]() mutable {
        // A std::exception becomes run->failure; finished is set afterwards either way.
        try {
            // A connection of its own: the window's stays free for the window.
            Connection c;
            c.open(path, true);
            TSearchReader reader(c);
            TJournalSearch search(reader, key->key(), o, today, limits);
            search.setOpenTexts(std::move(open));
            search.setStopFlag(&run->stop);
            TJournalSearch::Sink sink;
            // These callbacks run on the search thread: counters go through atomics, rows and
            // counts through the lock.
            sink.started = [&run](int records) { run->total = records; };
            sink.recordVisited = [&run] { ++run->visited; };
            sink.documentVisited = [&run](int n) { run->documentNumber = n; };
            // Rows are appended rather than replacing pending, so every batch found between two
            // polls reaches the grid.
            sink.hitsFound = [&run, &hook](const std::vector<SearchHit>& rows, int hits, int records) {
                {
                    std::lock_guard<std::mutex> hold(run->lock);
                    run->pending.insert(run->pending.end(), rows.begin(), rows.end());
                    run->hits = hits;
                    run->records = records;
                }
                // The hook runs after the lock is released, so it never holds up takeRows.
                if (hook)
                    hook();
            };
            search.Stream(sink);
            std::lock_guard<std::mutex> hold(run->lock);
            run->stoppedAtLimit = search.stoppedAtLimit();
            run->stoppedByRequest = search.stoppedByRequest();
        } catch (const std::exception& e) {
            std::lock_guard<std::mutex> hold(run->lock);
            run->failure = DescribeFailure(e);
        }
        std::lock_guard<std::mutex> hold(run->lock);
        run->finished = true;
    });
    // The timer is made on the first search and reused by later ones.
    if (!poll_) {
        poll_ = new QTimer(this);
        poll_->setInterval(25);
        connect(poll_, &QTimer::timeout, this, &TSearchForm::takeRows);
    }
    // finished is emitted on the search thread, so with the default connection finish runs queued
    // on the window's thread.
    connect(thread_, &QThread::finished, this, &TSearchForm::finish);
    poll_->start();
    thread_->start();
}

void TSearchForm::takeRows()
{
    // Nothing to take once finish has moved run_ out, e.g. a tick that was already queued when the
    // timer stopped.
    if (!run_)
        return;
    Run& run = *run_;
    std::vector<SearchHit> batch;
    int hits = 0, records = 0;
    {
        std::lock_guard<std::mutex> hold(run.lock);
        // The swap empties pending and keeps the lock only for it and two counts.
        batch.swap(run.pending);
        hits = run.hits;
        records = run.records;
    }
    if (progress_) {
        // The maximum is at least 1: a search over 0 records keeps a 0..1 bar instead of min ==
        // max, which QProgressBar draws as busy.
        progress_->setMaximum(std::max(run.total.load(), 1));
        progress_->setValue(std::min(run.visited.load(), progress_->maximum()));
    }
    const int document = run.documentNumber;
    // The status line changes only when the document changes, not on every tick.
    if (document != run.shownDocument && hooks_.statusText) {
        run.shownDocument = document;
        hooks_.statusText(QStringLiteral("Searching...  [") + QString::number(document) + QStringLiteral("]"));
    }
    // With no new rows the caption keeps its last counts.
    if (batch.empty())
        return;
    results_.hits()->append(batch);
    run.shownHits = hits;
    // The counts are the search's own, not the batch size: 12 excerpts in 5 entries for "tea"
    // reads "Search Results  [tea]  (12 excerpts found in 5 entries)".
    results_.SearchResultsLabel2->setText(QStringLiteral("Search Results  [") + run.text + QStringLiteral("]  (")
                                          + QString::number(hits) + QStringLiteral(" excerpts found in ")
                                          + QString::number(records) + QStringLiteral(" entries)"));
}

void TSearchForm::StopSearch()
{
    // Only sets the flag; the thread ends by itself and its finished signal calls finish.
    if (run_)
        run_->stop = true;
}

// Unlike StopSearch, ends the search now: finish waits for the thread right away.
void TSearchForm::AbandonSearch()
{
    if (!run_)
        return;
    run_->stop = true;
    typedWhileSearching_ = true;  // the keys stay where the user is
    finish();
}

bool TSearchForm::eventFilter(QObject* watched, QEvent* event)
{
    // Esc anywhere in the main window stops the running search; any other key
    // means the user is at work elsewhere, and the search's end leaves the
    // keys where they are.
    if (searching_ && event->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        // Only keys bound for widgets in the window of the dialog's parent; any other window is
        // left alone.
        if (w && parentWidget() && w->window() == parentWidget()->window()) {
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                StopSearch();
                // Esc is consumed, so the widget it was meant for does not act on it as well.
                return true;
            }
            typedWhileSearching_ = true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSearchForm::finish()
{
    // A second call, after AbandonSearch or from a finished signal still queued, finds run_ empty
    // and does nothing.
    if (!run_)
        return;
    poll_->stop();
    // Returns at once when the thread has ended; after AbandonSearch it blocks until the search
    // sees the stop flag.
    thread_->wait();
    // deleteLater, because finish may be running in reply to this thread's own finished signal.
    thread_->deleteLater();
    thread_ = nullptr;
    // The last rows are taken before run_ is moved out, since takeRows reads run_.
    takeRows();
    // From here run_ is null, so later calls to finish, takeRows or StopSearch do nothing.
    const std::shared_ptr<Run> run = std::move(run_);
    qApp->removeEventFilter(this);
    results_.setSearching(false);
    if (progress_)
        progress_->hide();
    QApplication::restoreOverrideCursor();
    // Cleared before reporting, so the dialog can be opened again from here on.
    searching_ = false;
    auto status = [this](const QString& s) {
        if (hooks_.statusText)
            hooks_.statusText(s);
    };
    // On failure the status is cleared and focus stays put, but searchFinished is still emitted.
    if (!run->failure.isEmpty()) {
        status(QString());
        ShowError(QStringLiteral("Search Error"), QStringLiteral("The search stopped.   ") + CRLF + CRLF + run->failure,
                  parentWidget());
        emit searchFinished();
        return;
    }
    // Focus moves only if nobody typed in the main window during the search and it was not
    // abandoned.
    if (!typedWhileSearching_)
        results_.FocusAfterSearch();
    // listed counts rows in the grid, so 40 rows in 9 entries stopped by Esc reads "Search
    // stopped: 40 excerpts found in 9 entries."
    const int listed = results_.hits()->hitCount();
    if (run->stoppedByRequest)
        status(QStringLiteral("Search stopped: %1 excerpts found in %2 entries.").arg(listed).arg(run->records));
    else if (run->stoppedAtLimit)
        status(QStringLiteral("Finished Searching: too many matches, listing the first %1 excerpts.").arg(listed));
    else
        status(QStringLiteral("Finished Searching."));
    emit searchFinished();
}

}  // namespace qlr
