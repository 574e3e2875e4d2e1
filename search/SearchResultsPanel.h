#pragma once
// The search results panel: a title strip over the grid of hits. Picking a
// row opens its entry or document with the match selected.
#include "ui/ElidedLabel.h"
#include "search/SearchHitModel.h"
#include "search/engine/SearchEngine.h"

#include <QTableView>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QToolButton;

namespace qlr {

class ShadePaintBoxWidget;
class TBaseEditorFrame;

// The grid of hits: a view of the panel's TSearchHitModel, 11 columns, the
// last row always the empty one the next hit fills, each excerpt drawn with
// its match in bold.
class TSearchStringGrid : public QTableView {
    Q_OBJECT
public:
    using Column = TSearchHitModel::Column;
    static constexpr Column Location = TSearchHitModel::Location, Start = TSearchHitModel::Start,
                            Length = TSearchHitModel::Length, Color = TSearchHitModel::Color,
                            Ordinal = TSearchHitModel::Ordinal, Type = TSearchHitModel::Type,
                            Entry = TSearchHitModel::Entry, DaysAgo = TSearchHitModel::DaysAgo,
                            Excerpt = TSearchHitModel::Excerpt, TextOffset = TSearchHitModel::TextOffset;

    TSearchStringGrid(TSearchHitModel* hits, QWidget* parent = nullptr);

    // Column widths and hidden columns as a search sets them; nothing selected; shown.
    void Reset();
    // Shown with the search's columns if not shown yet, keeping what the user changed since.
    void ShowOnce();
    int hitCount() const { return hits_->hitCount(); }
    int rowCount() const { return hits_->rowCount(); }
    QString cell(int row, int column) const { return hits_->cell(row, column); }
    // What the row's hit opens; none for the empty last row.
    std::optional<SearchHitKind> kind(int row) const { return hits_->kind(row); }
    void setCurrentCell(int row, int column);
    TSearchHitModel* hits() const { return hits_; }

signals:
    void gridMouseDown();
    void gridKeyUp();
    void enterPressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    TSearchHitModel* hits_;
    bool set_ = false;
};

class TSearchResultsPanel : public QWidget {
    Q_OBJECT
public:
    // How the panel reaches the rest of the window.
    struct Hooks {
        std::function<void(const QDate&)> openDay;
        std::function<void(const QString& name, const QString& category)> openDocument;
        std::function<TBaseEditorFrame*()> activeEditor;
        // Closes the active tab without activating another one.
        std::function<void()> closeActiveTab;
        std::function<void()> searchAll;  // SearchAction
        std::function<void()> hidePanel;  // ViewSearchResultsAction
        std::function<void()> playMinimize;
    };

    static constexpr int kTitleHeight = 26;
    static constexpr int kMinimisedHeight = 27;
    static constexpr int kRestoredHeight = 200;

    explicit TSearchResultsPanel(QWidget* parent = nullptr);
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // The rows of the grid.
    TSearchHitModel* hits() const { return hits_; }
    // Lists exactly these hits under this caption, replacing the rows at once
    // (cheap enough to call on every key typed).
    void ShowHits(const std::vector<SearchHit>& hits, const QString& title);
    // While a search runs the title strip offers to stop it.
    void setSearching(bool running);
    void setColours(const QColor& barBack, const QColor& barFont);

    // The height of the panel's place in the window (its splitter pane).
    int panelHeight() const;
    void setPanelHeight(int height);

    // Opens the hit of a row; the trailing empty row opens nothing.
    void OpenHit(int row);
    // After a search: the grid when it has hits to step through, else the active editor,
    // so typing never goes into an empty list.
    void FocusAfterSearch();
    // After a listing the user did not type for: the active editor keeps the
    // keys, the grid takes them only when no text is open.
    void FocusAfterListing();
    int selectedRow() const { return selectedRow_; }
    int lastOpenedRow() const { return lastOpenedRow_; }

    ShadePaintBoxWidget* SearchImage = nullptr;
    // The search text is cut in the middle when long, so the count of hits stays in view.
    ElidedLabel* SearchResultsLabel2 = nullptr;
    // The quick search's box: rows as the user types (app/QuickSearch). Esc
    // hands the keys back to the active editor.
    QLineEdit* QuickSearchEdit = nullptr;
    QToolButton* SearchMinSpeedButton = nullptr;
    QToolButton* SearchCloseButton = nullptr;
    QToolButton* SearchStopButton = nullptr;  // "Stop Searching", while a search runs
    // The grid of hits, hidden until something is listed: the first item view
    // of the window is costly to make, so it is made when first asked for, once.
    TSearchStringGrid* SearchStringGrid();

    void SearchMinSpeedButtonClick();
    void SearchStringGridMouseDown();
    void SearchStringGridKeyUp();

signals:
    void stopRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* pane() const;
    void followHeight();

    Hooks hooks_;
    TSearchHitModel* hits_ = nullptr;
    TSearchStringGrid* grid_ = nullptr;
    int selectedRow_ = -1;
    int lastOpenedRow_ = -1;
};

}  // namespace qlr
