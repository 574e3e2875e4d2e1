/*
 * Builds the search results panel. It has a shaded title strip holding the title, the quick search
 * box and the stop, minimise and close buttons. Below the strip sits a grid, made only on first
 * use, over a TSearchHitModel the panel owns. A row picked by click, Enter or key release is
 * opened by OpenHit: it asks the main window through the hooks to open the day or document, then
 * selects the match in the active editor. selectedRow_ follows the grid's current row and
 * lastOpenedRow_ the row last opened; ShowHits resets both. The panel's height is that of its pane
 * in a splitter.
 */
#include "search/SearchResultsPanel.h"

#include "editors/BaseEditorUnit.h"
#include "editors/RichEdit.h"
#include "shading/ShadeUnit.h"
#include "storage/DateKeys.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <numeric>

namespace qlr {
namespace {

const QColor kTint(236, 239, 249);

// Draws each cell 8 pixels in and 2 down; an excerpt with its match in bold.
class HitDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Tint and bold part are read from hidden columns of the same row through the grid's cell, not
    // from the painted index.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The delegate is made with the grid as its parent, so parent() is that grid.
        const auto* grid = static_cast<const TSearchStringGrid*>(parent());
        const int row = index.row();
        const bool selected = option.state & QStyle::State_Selected;
        const bool tinted = grid->cell(row, TSearchStringGrid::Color) == QLatin1String("1");
        QColor back = option.palette.color(QPalette::Base);
        QColor fore = option.palette.color(QPalette::Text);
        if (selected) {
            back = option.palette.color(QPalette::Highlight);
            fore = option.palette.color(QPalette::HighlightedText);
        } else if (tinted) {
            back = kTint;
        }
        p->save();
        p->fillRect(option.rect, back);
        p->setPen(fore);
        p->setClipRect(option.rect);
        const QString text = index.data().toString();
        QFont regular = option.font;
        const int x0 = option.rect.left() + 8;
        const int top = option.rect.top() + 2;
        // Two pixels less, matching the two-pixel drop of the top.
        const int height = option.rect.height() - 2;
        auto draw = [&](int x, const QString& s, const QFont& f) {
            p->setFont(f);
            const QFontMetrics fm(f);
            // Each piece is drawn at its own width plus one pixel, and the next piece starts where
            // this one's advance ends.
            p->drawText(QRect(x, top, fm.horizontalAdvance(s) + 1, height), Qt::AlignLeft | Qt::AlignTop, s);
            return x + fm.horizontalAdvance(s);
        };
        // Start counts from 1. With Start 5 and Length 3 on "the quick fox", "the " is regular,
        // "qui" bold and "ck fox" regular.
        if (index.column() == TSearchStringGrid::Excerpt && !text.isEmpty()) {
            const int s = grid->cell(row, TSearchStringGrid::Start).toInt();
            const int n = grid->cell(row, TSearchStringGrid::Length).toInt();
            QFont bold = regular;
            bold.setBold(true);
            int x = draw(x0, text.left(std::max(0, s - 1)), regular);
            x = draw(x, text.mid(std::max(0, s - 1), n), bold);
            draw(x, text.mid(std::max(0, s - 1) + n), regular);
        } else {
            draw(x0, text, regular);
        }
        p->restore();
    }
};

}  // namespace

TSearchStringGrid::TSearchStringGrid(TSearchHitModel* hits, QWidget* parent) : QTableView(parent), hits_(hits)
{
    setObjectName(QStringLiteral("SearchStringGrid"));
    setModel(hits_);
    setFrameShape(QFrame::NoFrame);
    setFont(QFont(QStringLiteral("Arial"), 9));
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // Every row is as high and every column as wide as set: the view never
    // measures the rows, however many there are.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setMinimumSectionSize(18);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setItemDelegate(new HitDelegate(this));
    // Tab leaves the grid instead of moving from cell to cell.
    setTabKeyNavigation(false);
    hide();  // until the first search
}

void TSearchStringGrid::Reset()
{
    // One width for each Column in order; 0 hides the column, so only Ordinal, Type, Entry, Days
    // Ago and Excerpt show.
    const int widths[] = {0, 0, 0, 0, 30, 130, 200, 70, 600, 0, 0};
    for (int c = 0; c < TSearchHitModel::Columns; ++c) {
        setColumnHidden(c, widths[c] == 0);
        if (widths[c] > 0)
            setColumnWidth(c, widths[c]);
    }
    // Once set, ShowOnce no longer resets, so widths the user dragged are kept across searches.
    set_ = true;
    clearSelection();
    // No row is current afterwards, so no old row counts as picked.
    setCurrentIndex({});
    show();
}

void TSearchStringGrid::ShowOnce()
{
    if (!set_)
        Reset();
    show();
}

void TSearchStringGrid::setCurrentCell(int row, int column)
{
    // A negative row or column leaves no current cell.
    if (row < 0 || column < 0) {
        setCurrentIndex({});
        return;
    }
    setCurrentIndex(model()->index(row, column));
}

void TSearchStringGrid::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first so the current row, and with it the panel's selectedRow_, is
    // updated before the signal.
    QTableView::mousePressEvent(event);
    emit gridMouseDown();
}

void TSearchStringGrid::keyPressEvent(QKeyEvent* event)
{
    // Enter is only signalled, never passed on to the table view.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit enterPressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TSearchStringGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // A picked row scrolls into view up and down only; the columns stay put.
    const int x = horizontalScrollBar()->value();
    // The base scroll may move sideways to show the cell; the saved horizontal value is put back.
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(x);
}

void TSearchStringGrid::keyReleaseEvent(QKeyEvent* event)
{
    QTableView::keyReleaseEvent(event);
    // Auto-repeat releases are skipped, so holding an arrow key opens only the row it stops on.
    if (!event->isAutoRepeat())
        emit gridKeyUp();
}

TSearchResultsPanel::TSearchResultsPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SearchResultsPanelContent"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    SearchImage = new ShadePaintBoxWidget(kShadeTopToBottom, 35, QColor(0, 64, 128), this);
    SearchImage->setObjectName(QStringLiteral("SearchImage"));
    SearchImage->setFixedHeight(kTitleHeight);
    // The strip, the title and the quick search box are filtered by the panel: a click on the
    // minimised strip, a double-click on the title and Escape and Down in the box.
    SearchImage->installEventFilter(this);
    auto* row = new QHBoxLayout(SearchImage);
    row->setContentsMargins(6, 0, 2, 0);
    row->setSpacing(0);
    SearchResultsLabel2 = new ElidedLabel(QStringLiteral("Search Results"), SearchImage, Qt::ElideMiddle);
    SearchResultsLabel2->setObjectName(QStringLiteral("SearchResultsLabel2"));
    QFont f = SearchResultsLabel2->font();
    f.setBold(true);
    SearchResultsLabel2->setFont(f);
    SearchResultsLabel2->installEventFilter(this);
    SearchResultsLabel2->setOwnHint(QStringLiteral("Double-click to search again"));
    row->addWidget(SearchResultsLabel2, 1);
    QuickSearchEdit = new QLineEdit(SearchImage);
    QuickSearchEdit->setObjectName(QStringLiteral("QuickSearchEdit"));
    QuickSearchEdit->setPlaceholderText(QStringLiteral("Quick Search"));
    QuickSearchEdit->setToolTip(QStringLiteral("Search every entry and document as you type"));
    QuickSearchEdit->setClearButtonEnabled(true);
    QuickSearchEdit->setFixedSize(220, 20);
    QuickSearchEdit->installEventFilter(this);
    row->addWidget(QuickSearchEdit);
    row->addSpacing(4);
    auto button = [this](const QString& name, const QString& hint, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(SearchImage);
        b->setObjectName(name);
        b->setAutoRaise(true);
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(12, 12));
        b->setFixedSize(18, 18);
        // The buttons take no focus, so Tab goes from the quick search box straight to the grid.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    SearchMinSpeedButton = button(QStringLiteral("SearchMinSpeedButton"),
                                  QStringLiteral("Minimize Search Results View Up"), QStyle::SP_ArrowUp);
    SearchCloseButton = button(QStringLiteral("SearchCloseButton"), QStringLiteral("Close Search Results View"),
                               QStyle::SP_TitleBarCloseButton);
    SearchStopButton =
        button(QStringLiteral("SearchStopButton"), QStringLiteral("Stop Searching"), QStyle::SP_BrowserStop);
    // The stop button shows only while setSearching(true) is in force.
    SearchStopButton->hide();
    row->addWidget(SearchStopButton);
    row->addSpacing(4);
    row->addWidget(SearchMinSpeedButton);
    row->addWidget(SearchCloseButton);
    column->addWidget(SearchImage);

    hits_ = new TSearchHitModel(this);
    // The stretch fills the panel until the grid is put in above it with stretch 1.
    column->addStretch(0);

    connect(SearchMinSpeedButton, &QToolButton::clicked, this, &TSearchResultsPanel::SearchMinSpeedButtonClick);
    connect(SearchCloseButton, &QToolButton::clicked, this, [this] {
        if (hooks_.hidePanel)
            hooks_.hidePanel();
    });
    connect(SearchStopButton, &QToolButton::clicked, this, &TSearchResultsPanel::stopRequested);
}

TSearchStringGrid* TSearchResultsPanel::SearchStringGrid()
{
    if (grid_)
        return grid_;
    grid_ = new TSearchStringGrid(hits_, this);
    // Below the title strip, above the stretch; in the Tab order next after the
    // quick search box, as when it was made with the panel (the buttons
    // between take no focus), not after everything made since.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, grid_, 1);
    QWidget::setTabOrder(QuickSearchEdit, grid_);
    // The current row is tracked as it changes; an invalid index gives -1.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { selectedRow_ = current.row(); });
    connect(grid_, &TSearchStringGrid::gridMouseDown, this, &TSearchResultsPanel::SearchStringGridMouseDown);
    connect(grid_, &TSearchStringGrid::gridKeyUp, this, &TSearchResultsPanel::SearchStringGridKeyUp);
    // Enter opens the hit and hands the keyboard to its editor.
    connect(grid_, &TSearchStringGrid::enterPressed, this, [this] {
        // Enter does nothing without a current row or on a row without a location, such as the
        // trailing row.
        if (selectedRow_ < 0 || grid_->cell(selectedRow_, TSearchStringGrid::Location).isEmpty())
            return;
        // The hit is opened again only when a different row is picked; the focus moves to the
        // editor in both cases.
        if (selectedRow_ != lastOpenedRow_) {
            OpenHit(selectedRow_);
            lastOpenedRow_ = selectedRow_;
        }
        if (TBaseEditorFrame* e = hooks_.activeEditor ? hooks_.activeEditor() : nullptr)
            e->RichEdit->setFocus();
    });
    return grid_;
}

void TSearchResultsPanel::ShowHits(const std::vector<SearchHit>& hits, const QString& title)
{
    // The hits replace the model's rows first, then the grid is made and shown if needed.
    hits_->replace(hits);
    SearchStringGrid()->ShowOnce();
    SearchResultsLabel2->setText(title);
    // Both rows are reset, so a row number opened in the last listing does not block the same
    // number in this one.
    selectedRow_ = -1;
    lastOpenedRow_ = -1;
}

void TSearchResultsPanel::setSearching(bool running)
{
    SearchStopButton->setVisible(running);
}

void TSearchResultsPanel::FocusAfterSearch()
{
    // After a search the grid gets the keys when it has hits, otherwise the editor does.
    if (hits_->hitCount() > 0) {
        SearchStringGrid()->setFocus();
        return;
    }
    if (TBaseEditorFrame* e = hooks_.activeEditor ? hooks_.activeEditor() : nullptr)
        e->RichEdit->setFocus();
}

void TSearchResultsPanel::FocusAfterListing()
{
    // After a listing the editor comes first, and the grid only when there is no editor.
    if (TBaseEditorFrame* e = hooks_.activeEditor ? hooks_.activeEditor() : nullptr) {
        e->RichEdit->setFocus();
        return;
    }
    if (hits_->hitCount() > 0)
        SearchStringGrid()->setFocus();
}

void TSearchResultsPanel::setColours(const QColor& barBack, const QColor& barFont)
{
    SearchImage->setBaseColour(barBack);
    QPalette p = SearchResultsLabel2->palette();
    p.setColor(QPalette::WindowText, barFont);
    SearchResultsLabel2->setPalette(p);
}

QWidget* TSearchResultsPanel::pane() const
{
    QWidget* w = const_cast<TSearchResultsPanel*>(this);
    // The walk goes up to the ancestor whose parent is a splitter; with none, the result is
    // nullptr and sizes fall back to the panel itself.
    while (w->parentWidget() && !qobject_cast<QSplitter*>(w->parentWidget()))
        w = w->parentWidget();
    return qobject_cast<QSplitter*>(w->parentWidget()) ? w : nullptr;
}

int TSearchResultsPanel::panelHeight() const
{
    QWidget* p = pane();
    return p ? p->height() : height();
}

void TSearchResultsPanel::setPanelHeight(int h)
{
    QWidget* p = pane();
    auto* splitter = p ? qobject_cast<QSplitter*>(p->parentWidget()) : nullptr;
    if (!splitter) {
        resize(width(), h);
        return;
    }
    QList<int> sizes = splitter->sizes();
    const int i = splitter->indexOf(p);
    // Example: sizes {400, 200} with the pane at index 1 and h = 100 give a total of 600 and new
    // sizes {500, 100}.
    const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
    if (i < 0 || sizes.size() < 2)
        return;
    sizes[i] = h;
    // Only the first or the second section gives or takes the difference; any further sections
    // keep their sizes.
    const int other = i == 0 ? 1 : 0;
    sizes[other] = std::max(0, total - h);
    splitter->setSizes(sizes);
    // The button and cursor follow the new height at once.
    followHeight();
}

void TSearchResultsPanel::followHeight()
{
    const int h = panelHeight();
    // At the minimised height or below, the minimise button is hidden and the strip shows a hand,
    // since a click on it restores the panel.
    SearchMinSpeedButton->setVisible(h > kMinimisedHeight);
    SearchImage->setCursor(h < kMinimisedHeight + 1 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TSearchResultsPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    followHeight();
}

void TSearchResultsPanel::SearchMinSpeedButtonClick()
{
    if (hooks_.playMinimize)
        hooks_.playMinimize();
    setPanelHeight(kMinimisedHeight);
}

bool TSearchResultsPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QuickSearchEdit && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        if (TBaseEditorFrame* e = hooks_.activeEditor ? hooks_.activeEditor() : nullptr)
            e->RichEdit->setFocus();
        // Escape is consumed even when there is no editor to take the focus.
        return true;
    }
    if (watched == QuickSearchEdit && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && hits_->hitCount() > 0) {
        // Down steps from the box into the rows.
        SearchStringGrid()->setFocus();
        // Down also makes the first hit's excerpt cell current, so the first row is picked.
        SearchStringGrid()->setCurrentCell(0, TSearchStringGrid::Excerpt);
        return true;
    }
    // Only a minimised panel takes the click; at other heights the press goes on as usual.
    if (watched == SearchImage && event->type() == QEvent::MouseButtonPress && panelHeight() <= kMinimisedHeight) {
        setPanelHeight(kRestoredHeight);
        if (hooks_.playMinimize)
            hooks_.playMinimize();
        return true;
    }
    if (watched == SearchResultsLabel2 && event->type() == QEvent::MouseButtonDblClick) {
        if (hooks_.searchAll)
            hooks_.searchAll();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TSearchResultsPanel::OpenHit(int row)
{
    TSearchStringGrid* g = SearchStringGrid();
    const std::optional<SearchHitKind> kind = g->kind(row);  // none outside the hits
    if (!kind)
        return;
    const int length = g->cell(row, TSearchStringGrid::Length).toInt();
    const int offset = g->cell(row, TSearchStringGrid::TextOffset).toInt();
    // Type shows only on a record's first row, so the walk goes up to it: with rows 4 to 6 in one
    // record, row 6 finds row 4.
    int first = row;
    while (first > 0 && g->cell(first, TSearchStringGrid::Type).isEmpty())
        --first;
    const QString type = g->cell(first, TSearchStringGrid::Type);
    const QString location = g->cell(row, TSearchStringGrid::Location);
    if (*kind == SearchHitKind::Entry) {
        if (hooks_.openDay)
            hooks_.openDay(KeyToDate(location));
    } else {
        // Without a way to open documents the active editor is some other text.
        if (!hooks_.openDocument)
            return;
        hooks_.openDocument(location, type);
    }
    TBaseEditorFrame* editor = hooks_.activeEditor ? hooks_.activeEditor() : nullptr;
    if (editor) {
        QTextCursor c = editor->RichEdit->textCursor();
        // characterCount includes the closing paragraph separator, so end is the last cursor
        // position. For 50 characters end is 50, and offset 48 with length 5 selects 48 to 50.
        const int end = editor->RichEdit->document()->characterCount() - 1;
        c.setPosition(std::min(offset, end));
        c.setPosition(std::min(offset + length, end), QTextCursor::KeepAnchor);
        editor->RichEdit->setTextCursor(c);
        editor->RichEdit->ensureCursorVisible();
        editor->UpdateCaretPosition();
        // Once the new text is laid out at its width the line count is final.
        QTimer::singleShot(0, editor, [e = QPointer<TBaseEditorFrame>(editor)] {
            if (e)
                e->UpdateCaretPosition();
        });
    }
    // The grid keeps the keyboard, so the arrow keys go on stepping through the hits.
    SearchStringGrid()->setFocus();
    // Pending events other than user input are handled now, so the opened text is shown before
    // returning.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TSearchResultsPanel::SearchStringGridMouseDown()
{
    const int row = selectedRow_;
    // Nothing opens with no current row or on the grid's last row. A click opens its row even when
    // that row was opened last.
    if (row < 0 || row == SearchStringGrid()->rowCount() - 1)
        return;
    OpenHit(row);
    lastOpenedRow_ = row;
}

void TSearchResultsPanel::SearchStringGridKeyUp()
{
    const int row = selectedRow_;
    // Unlike a click, a key release opens only a row other than the last opened one and only a row
    // with a location.
    if (row == lastOpenedRow_ || row < 0 || SearchStringGrid()->cell(row, TSearchStringGrid::Location).isEmpty())
        return;
    // The active tab is closed through the hook before the new hit opens.
    if (hooks_.closeActiveTab)
        hooks_.closeActiveTab();
    OpenHit(row);
    lastOpenedRow_ = row;
}

}  // namespace qlr
