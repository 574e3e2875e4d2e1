#pragma once
#include <QObject>

class QAction;

namespace qlr {

class Settings;
class TDataModule1;
class TDayNavigation;
class TDocumentManager;
class TEditingArea;
class TMainForm;
class TOnThisDayCommand;
class TSearchForm;
class TSearchResultsPanel;
class TSounds;
class TStatusBarClock;

// Searching the journal from the main window: the search dialog and its
// commands (Edit menu, the editor's "Search For...", a double click on the
// documents' title), the results panel on top of the window, whose rows open
// their day or document, and "On This Day" (Go menu, the calendar's pop-up
// menu and the offer at start-up), which lists into the same panel.
class TSearchCommands : public QObject {
    Q_OBJECT
public:
    TSearchCommands(TMainForm& window, TDataModule1& data, Settings& settings, TSounds& sounds, TStatusBarClock& status,
                    TDayNavigation& days, TDocumentManager& documents, TEditingArea& editing);

    // The search dialog: made the first time one of its commands needs it,
    // then kept with its choices and history.
    TSearchForm& searchForm();
    TSearchResultsPanel* searchResults() const { return searchResults_; }
    TOnThisDayCommand* onThisDay() const { return onThisDay_; }
    // Another journal took this one's place: a running search ends and the
    // panel lists nothing of the old journal.
    void ForgetResults();

    QAction* SearchAction = nullptr;          // "Search All Entries", Ctrl+Shift+F
    QAction* SearchCalendarAction = nullptr;  // "Search Calendar Entries", F4
    QAction* SearchDocumentAction = nullptr;  // "Search Document Entries", F5
    QAction* SearchForAction = nullptr;       // "Search For...", the editor's pop-up menu

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TMainForm& window_;
    TDataModule1& data_;
    Settings& settings_;
    TStatusBarClock& status_;
    // Held as a plain object: the filter also sees its events while the
    // window is being destroyed, when the window may no longer be asked.
    QObject* documentTitle_ = nullptr;
    TSearchResultsPanel* searchResults_ = nullptr;
    TSearchForm* searchForm_ = nullptr;
    TOnThisDayCommand* onThisDay_ = nullptr;
};

}  // namespace qlr
