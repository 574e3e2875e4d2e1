#include "panels/ToDoUnit.h"

#include "core/Clock.h"
#include "ui/MessageBox.h"
#include "storage/DateKeys.h"
#include "storage/Connection.h"
#include "storage/ToDoStore.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qlr {

namespace {

// This order is shared by the header labels and the widths table in the constructor, and by the
// cells RefreshToDoList writes.
enum Column { KeyColumn, DoneColumn, DateColumn, PriorityColumn, DescriptionColumn, ColumnCount };

const QColor kAlternateRow(236, 239, 249);
const QColor kOverdue(255, 0, 0);
const QColor kDueToday(0, 0, 255);

// Colours each row as it is drawn, so that the day's change at midnight
// shows at the next repaint.
class ToDoRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Called for each cell, but it reads the row's date and priority cells through the model, so
    // every cell of a row gets the same colour and weight whatever its column.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QAbstractItemModel* m = index.model();
        const int row = index.row();
        // Even rows get the stripe and odd rows plain white; both are set here, not through the
        // palette's alternate base.
        option->backgroundBrush = row % 2 == 0 ? QBrush(kAlternateRow) : QBrush(Qt::white);
        const ToDoDue due = ToDoDueOf(m->index(row, DateColumn).data().toString(), Today());
        if (due != ToDoDue::None) {
            const QColor c = due == ToDoDue::Overdue ? kOverdue : kDueToday;
            // Highlight takes the due colour too, so a selected overdue or due-today row keeps its
            // colour, with white text, whether or not the list has focus.
            for (auto group : {QPalette::Active, QPalette::Inactive}) {
                option->palette.setColor(group, QPalette::Text, c);
                option->palette.setColor(group, QPalette::Highlight, c);
                option->palette.setColor(group, QPalette::HighlightedText, Qt::white);
            }
        }
        // The priority text must be exactly "High"; any other text, including another letter case,
        // keeps normal weight.
        if (m->index(row, PriorityColumn).data().toString() == QLatin1String("High"))
            option->font.setBold(true);
    }
};

void showReadFailure(QWidget* parent)
{
    ShowError(QStringLiteral("To Do List"), QStringLiteral("The to do list could not be read from the journal.   "),
              parent);
}

}  // namespace

QString ToDoDateText(const QString& targetDate)
{
    // The no-target-date marker and a key that KeyToDate cannot make into a valid date both give
    // an empty cell.
    if (targetDate == kNoTargetDate)
        return {};
    const QDate d = KeyToDate(targetDate);
    return d.isValid() ? d.toString(kToDoShortDateFormat) : QString();
}

ToDoDue ToDoDueOf(const QString& dateText, const QDate& today)
{
    if (dateText.isEmpty())
        return ToDoDue::None;
    // A text that no longer parses is left uncoloured.
    const QDate d = QDate::fromString(dateText, kToDoShortDateFormat);
    if (!d.isValid())
        return ToDoDue::None;
    // Dates are compared as whole days: yesterday's target is overdue, today's is due today, and
    // tomorrow's is not coloured.
    if (today > d)
        return ToDoDue::Overdue;
    return today == d ? ToDoDue::Today : ToDoDue::None;
}

TToDoFrame::TToDoFrame(ToDoStore& toDos, QWidget* parent) : QFrame(parent), toDos_(toDos)
{
    setObjectName(QStringLiteral("ToDoFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ListView = new QTableWidget(0, ColumnCount, this);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setHorizontalHeaderLabels({QString(), QStringLiteral("Done"), QStringLiteral("Target Date"),
                                         QStringLiteral("Priority"), QStringLiteral("Description")});
    ListView->verticalHeader()->hide();
    // Row height is the font's line height plus 6 pixels.
    ListView->verticalHeader()->setDefaultSectionSize(ListView->fontMetrics().height() + 6);
    ListView->setShowGrid(true);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->setFrameShape(QFrame::NoFrame);
    ListView->setWordWrap(false);
    ListView->setFont(QFont(QStringLiteral("Arial"), 9));
    QPalette p = ListView->palette();
    p.setColor(QPalette::Base, Qt::white);
    // The selection looks the same whether or not the list has the focus.
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    ListView->setPalette(p);
    ListView->setItemDelegate(new ToDoRowDelegate(ListView));
    QHeaderView* header = ListView->horizontalHeader();
    header->setHighlightSections(false);
    // A minimum section size of 0 lets the hidden columns take width 0.
    header->setMinimumSectionSize(0);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The key and the done mark travel in columns nobody sees.
    const int widths[ColumnCount] = {0, 0, 100, 70, 400};
    for (int c = 0; c < ColumnCount; ++c)
        ListView->setColumnWidth(c, widths[c]);
    ListView->setColumnHidden(KeyColumn, true);
    ListView->setColumnHidden(DoneColumn, true);
    header->setStretchLastSection(true);
    // The panel folds down to its title strip: the list may shrink to nothing.
    ListView->setMinimumHeight(1);
    setMinimumHeight(1);
    ListView->installEventFilter(this);
    // Mouse events arrive at the viewport and key events at the table, so both are filtered.
    ListView->viewport()->installEventFilter(this);
    layout->addWidget(ListView);
}

void TToDoFrame::RefreshToDoList()
{
    // Setting the row count to 0 first drops every old item, so a failed read leaves the list
    // empty.
    ListView->setRowCount(0);
    std::vector<ToDoItem> items;
    try {
        items = toDos_.OpenItems();
    } catch (const DbError&) {
        showReadFailure(this);
    }
    ListView->setRowCount(int(items.size()));
    for (int row = 0; row < int(items.size()); ++row) {
        const ToDoItem& item = items[std::size_t(row)];
        // The done column gets "x" on every row.
        const QString cells[ColumnCount] = {item.key, QStringLiteral("x"), ToDoDateText(item.targetDate), item.priority,
                                            item.description};
        for (int c = 0; c < ColumnCount; ++c)
            ListView->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
    // Example: three open items give the title "To Do List (3)".
    emit titleChanged(QStringLiteral("To Do List (") + QString::number(items.size()) + QStringLiteral(")"));
}

QString TToDoFrame::SelectedKey() const
{
    const QList<QTableWidgetItem*> selected = ListView->selectedItems();
    if (selected.isEmpty())
        return {};
    // Whichever cell of the row is selected, the key is read from the hidden key column of that
    // row.
    const QTableWidgetItem* key = ListView->item(selected.first()->row(), KeyColumn);
    return key ? key->text() : QString();
}

int TToDoFrame::count() const
{
    return ListView->rowCount();
}

void TToDoFrame::DeleteToDoItem()
{
    const QString key = SelectedKey();
    if (key.isEmpty())
        return;
    try {
        // A failed delete is reported, and the list is re-read either way, so it shows what the
        // store holds.
        toDos_.Delete(key);
    } catch (const DbError&) {
        ShowError(QStringLiteral("To Do List"),
                  QStringLiteral("The to do item could not be deleted from the journal.   "), this);
    }
    RefreshToDoList();
}

void TToDoFrame::ListViewDblClick(const QPoint& at)
{
    // A double-click below the rows is on no item: a new one is wanted.
    const QModelIndex index = ListView->indexAt(at);
    // indexAt takes viewport coordinates, which is what the viewport's mouse event gives.
    if (!index.isValid()) {
        ListView->clearSelection();
        emit newItemRequested();
        return;
    }
    // The row under the pointer is selected first, so SelectedKey returns its key.
    ListView->selectRow(index.row());
    emit editItemRequested(SelectedKey());
}

void TToDoFrame::ListViewKeyUp(int key)
{
    const QString selected = SelectedKey();
    // Without a selected row, Space and Delete do nothing.
    if (selected.isEmpty())
        return;
    if (key == Qt::Key_Space) {
        emit editItemRequested(selected);
    } else if (key == Qt::Key_Delete) {
        // The question defaults to No; only Yes deletes.
        if (AskYesNo(kConfirmDeleteToDoCaption, kConfirmDeleteToDoText, MsgAnswer::No, this) == MsgAnswer::Yes)
            DeleteToDoItem();
    }
}

bool TToDoFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListView->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        ListViewDblClick(static_cast<QMouseEvent*>(event)->position().toPoint());
        // Consumed, so the table's own double-click handling does not also run.
        return true;
    }
    if (watched == ListView && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Both the press and the release of Space and Delete are consumed, so the table never acts
        // on these keys itself.
        if (k->key() == Qt::Key_Space || k->key() == Qt::Key_Delete) {
            // They act when the key comes up, once, not while it repeats.
            if (event->type() == QEvent::KeyRelease && !k->isAutoRepeat())
                ListViewKeyUp(k->key());
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace qlr
