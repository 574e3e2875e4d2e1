#pragma once
// The search dialog: made once, modeless, keeps its choices and history for
// the run; OK searches the journal into the results panel.
#include "search/engine/SearchEngine.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QThread;
class QTimer;

namespace qlr {

class Settings;
class TDataModule1;
class TSearchResultsPanel;

class TSearchForm : public QDialog {
    Q_OBJECT
public:
    // What a search needs of the main window.
    struct Hooks {
        std::function<void(const QString&)> statusText;  // panel 0 of the status bar, painted at once
        std::function<void()> showResultsPanel;          // ViewSearchResultsAction when hidden
        std::function<bool()> resultsPanelShown;
        std::function<QString()> selectedText;  // of the active editor, for "Search For..."
        // The records open with changes not yet saved, in their current text.
        std::function<std::vector<TJournalSearch::OpenText>()> openTexts;
    };

    TSearchForm(TDataModule1& data, Settings& settings, TSearchResultsPanel& results, QProgressBar* progress,
                QWidget* parent);
    // A running search is stopped and waited for.
    ~TSearchForm() override;
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    // The most a search lists; the status text says when a search stopped there.
    void setLimits(SearchLimits limits) { limits_ = limits; }

    QComboBox* SearchComboBox = nullptr;
    QCheckBox* EntriesCheckBox = nullptr;
    QCheckBox* OtherDocsCheckBox = nullptr;
    QRadioButton* Days30RadioButton = nullptr;
    QRadioButton* Days90RadioButton = nullptr;
    QRadioButton* Days365RadioButton = nullptr;
    QRadioButton* AllEntriesRadioButton = nullptr;
    QCheckBox* MatchCaseCheckBox = nullptr;
    QCheckBox* WholeWordCheckBox = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QLabel* TitleLabel = nullptr;

    // What the window's search commands do (their actions are the window's).
    void SearchActionExecute();
    void SearchCalendarActionExecute();
    void SearchDocumentActionExecute();
    void SearchForActionExecute();
    // Starts the search with the dialog's choices; it runs beside the
    // window, its rows arriving in batches.
    void OkButtonClick();
    bool isSearching() const { return searching_; }
    // Ends a running search after the records listed so far; its rows stay.
    void StopSearch();
    // Another journal took this one's place: a running search ends, leaving
    // the keys where they are (the caller clears the rows).
    void AbandonSearch();
    SearchOptions options() const;
    // Called on the search's own thread after each record's rows are listed:
    // lets a test hold a search while it runs.
    void setRecordHook(std::function<void()> hook) { recordHook_ = std::move(hook); }

    struct Run;

signals:
    void searchFinished();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openWith(bool entries, bool documents);
    void addToHistory(const QString& text);
    void paintTitle();
    void takeRows();
    void finish();

    TDataModule1& data_;
    Settings& settings_;
    TSearchResultsPanel& results_;
    QProgressBar* progress_;
    Hooks hooks_;
    SearchLimits limits_;
    bool searching_ = false;
    bool typedWhileSearching_ = false;
    std::function<void()> recordHook_;
    std::shared_ptr<Run> run_;
    QThread* thread_ = nullptr;
    QTimer* poll_ = nullptr;
};

}  // namespace qlr
