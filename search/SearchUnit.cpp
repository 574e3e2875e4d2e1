#include "search/SearchUnit.h"

#include "core/Clock.h"
#include "ui/MessageBox.h"
#include "search/SearchResultsPanel.h"
#include "settings/Settings.h"
#include "storage/DatabaseUnit.h"
#include "storage/EntryCipher.h"
#include "storage/Failures.h"
#include "storage/SearchReader.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qlr {

TSearchForm::TSearchForm(TDataModule1& data, Settings& settings, TSearchResultsPanel& results, QProgressBar* progress,
                         QWidget* parent)
    : QDialog(parent), data_(data), settings_(settings), results_(results), progress_(progress)
{
    setObjectName(QStringLiteral("SearchForm"));
    setWindowTitle(QStringLiteral("Search"));
    setModal(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);

    TitleLabel = new QLabel(QStringLiteral("Search Entries"), this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->setAutoFillBackground(true);
    TitleLabel->setContentsMargins(10, 6, 10, 6);
    QFont tf = TitleLabel->font();
    tf.setBold(true);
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
    connect(&settings_, &Settings::coloursChanged, this, &TSearchForm::paintTitle);

    auto action = [this](const QString& caption, const QKeySequence& key, const char* name) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        return a;
    };
    SearchAction =
        action(QStringLiteral("Search All Entries"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), "SearchAction");
    SearchCalendarAction =
        action(QStringLiteral("Search Calendar Entries"), QKeySequence(Qt::Key_F4), "SearchCalendarAction");
    SearchDocumentAction =
        action(QStringLiteral("Search Document Entries"), QKeySequence(Qt::Key_F5), "SearchDocumentAction");
    SearchForAction = action(QStringLiteral("Search For..."), QKeySequence(), "SearchForAction");
    connect(SearchAction, &QAction::triggered, this, &TSearchForm::SearchActionExecute);
    connect(SearchCalendarAction, &QAction::triggered, this, &TSearchForm::SearchCalendarActionExecute);
    connect(SearchDocumentAction, &QAction::triggered, this, &TSearchForm::SearchDocumentActionExecute);
    connect(SearchForAction, &QAction::triggered, this, &TSearchForm::SearchForActionExecute);
    paintTitle();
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
    if (searching_)
        return;
    EntriesCheckBox->setChecked(entries);
    OtherDocsCheckBox->setChecked(documents);
    if (isVisible()) {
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
    SearchActionExecute();
    if (searching_)
        return;
    const QString selected = hooks_.selectedText ? hooks_.selectedText() : QString();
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
    for (int i = 0; i < SearchComboBox->count(); ++i)
        if (SearchComboBox->itemText(i) == text)
            return;
    SearchComboBox->insertItem(0, text);
    SearchComboBox->setCurrentIndex(0);
}

void TSearchForm::OkButtonClick()
{
    if (searching_)
        return;
    searching_ = true;
    const SearchOptions o = options();
    const QString text = o.text;

    if (hooks_.resultsPanelShown && !hooks_.resultsPanelShown() && hooks_.showResultsPanel)
        hooks_.showResultsPanel();
    if (results_.panelHeight() <= TSearchResultsPanel::kMinimisedHeight)
        results_.setPanelHeight(TSearchResultsPanel::kRestoredHeight);
    results_.repaint();

    addToHistory(text);
    SearchComboBox->setEditText(text);
    SearchComboBox->lineEdit()->selectAll();
    hide();

    TSearchStringGrid* grid = results_.SearchStringGrid;
    grid->Reset();
    results_.SearchResultsLabel2->setText(QStringLiteral("Search Results [") + text
                                          + QStringLiteral("] (0 excerpts found)"));
    auto status = [this](const QString& s) {
        if (hooks_.statusText)
            hooks_.statusText(s);
    };
    status(QStringLiteral("Searching for [") + text + QStringLiteral("] "));

    QApplication::setOverrideCursor(Qt::BusyCursor);
    QElapsedTimer sincePaint;
    sincePaint.start();
    // The window repaints and takes input now and then, not after every record.
    auto keepAlive = [&sincePaint](bool now) {
        if (now || sincePaint.elapsed() >= 40) {
            QApplication::processEvents();
            sincePaint.restart();
        }
    };
    TJournalSearch::Sink sink;
    sink.started = [this, &keepAlive](int records) {
        if (progress_) {
            progress_->setRange(0, std::max(records, 1));
            progress_->setValue(0);
            progress_->show();
        }
        keepAlive(true);
    };
    sink.recordVisited = [this, &keepAlive] {
        if (progress_)
            progress_->setValue(progress_->value() + 1);
        keepAlive(false);
    };
    sink.documentVisited = [&status](int n) {
        status(QStringLiteral("Searching...  [") + QString::number(n) + QStringLiteral("]"));
    };
    sink.hitsFound = [this, grid, &text, &keepAlive](const std::vector<SearchHit>& rows, int hits, int records) {
        for (const SearchHit& h : rows)
            grid->AddHit(h);
        results_.SearchResultsLabel2->setText(QStringLiteral("Search Results  [") + text + QStringLiteral("]  (")
                                              + QString::number(hits) + QStringLiteral(" excerpts found in ")
                                              + QString::number(records) + QStringLiteral(" entries)"));
        keepAlive(true);
    };

    QString failure;
    bool stopped = false;
    int listed = 0;
    try {
        TSearchReader& reader = data_.Reader();
        TJournalSearch search(reader, data_.textKey(), o, Today(), limits_);
        listed = int(search.Run(sink).size());
        stopped = search.stoppedAtLimit();
    } catch (const std::exception& e) {
        failure = DescribeFailure(e);
    }
    if (progress_)
        progress_->hide();
    QApplication::restoreOverrideCursor();
    searching_ = false;
    if (!failure.isEmpty()) {
        status(QString());
        ShowError(QStringLiteral("Search Error"), QStringLiteral("The search stopped.   ") + CRLF + CRLF + failure,
                  parentWidget());
        return;
    }
    results_.FocusAfterSearch();
    if (stopped)
        status(QStringLiteral("Finished Searching: too many matches, listing the first %1 excerpts.").arg(listed));
    else
        status(QStringLiteral("Finished Searching."));
}

}  // namespace qlr
