#pragma once
#include <QObject>
#include <QString>

#include <memory>

class QTimer;

namespace qlr {

class TDataModule1;
class TMainForm;
class TQuickIndexKeeper;
class TSearchResultsPanel;

// The quick search: the box on the results panel's title strip lists the rows
// of every entry and document holding what is typed, at each keystroke, from
// an index of the journal's plain texts built when the journal opens and kept
// in step with every change (search/engine/QuickSearch.h). Its command shows
// the panel and puts the keys in the box.
class TQuickSearch : public QObject {
    Q_OBJECT
public:
    TQuickSearch(TMainForm& window, TDataModule1& data, TSearchResultsPanel& panel);
    ~TQuickSearch() override;

    // Shows the panel, restored, with the keys in the box (QuickSearchAction).
    void QuickSearchActionExecute();
    // Lists the rows for the box's text now.
    void Refresh();
    // Whether the index is still being read.
    bool indexing() const;
    // How many records the index holds.
    std::size_t indexed() const;

private:
    void startIndex();
    void indexProgressed();

    TMainForm& window_;
    TSearchResultsPanel& panel_;
    std::unique_ptr<TQuickIndexKeeper> keeper_;
    bool indexStarted_ = false;
    QTimer* pending_ = nullptr;  // one search for a burst of keys
    QString title_;              // the panel's title over the rows listed last
};

}  // namespace qlr
