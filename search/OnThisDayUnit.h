#pragma once
// The "On This Day" command: lists the entries of today's month and day in
// earlier years in the search results panel, where a click opens the day.
#include <QObject>

#include <functional>

class QAction;
class QWidget;

namespace qlr {

class TDataModule1;
class TSearchResultsPanel;

class TOnThisDayCommand : public QObject {
    Q_OBJECT
public:
    // What the command needs of the main window.
    struct Hooks {
        std::function<void(const QString&)> statusText;  // panel 0 of the status bar
        std::function<void()> showResultsPanel;          // ViewSearchResultsAction when hidden
        std::function<bool()> resultsPanelShown;
        std::function<bool()> searchRunning;  // a search owns the grid until it ends
    };

    TOnThisDayCommand(TDataModule1& data, TSearchResultsPanel& results, QWidget* window);
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    QAction* OnThisDayAction = nullptr;  // "On This Day"

    // Lists the entries; with none the status bar says so and no panel opens.
    void OnThisDayActionExecute();
    // The offer at start-up: lists them only when there are some, silently
    // otherwise. True when the list was shown.
    bool OfferAtStartup();

private:
    // Fills the panel; false when there was nothing to show or the journal failed.
    bool list(bool quiet);
    void status(const QString& text);

    TDataModule1& data_;
    TSearchResultsPanel& results_;
    QWidget* window_;
    Hooks hooks_;
};

}  // namespace qlr
