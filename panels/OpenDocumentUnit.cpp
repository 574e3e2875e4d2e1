/*
 * A non-modal window for finding a document in the document store by typing part of its category
 * or name, and opening it. Each showing fills the editable box with one line per stored document.
 * Each key release in the box refills the table with the documents that match the text before the
 * caret. Enter in the box opens the typed line's document, Enter or a double-click in the table
 * opens the selected row, and Down moves focus into the table. Opening and creating both close the
 * window first and then call the matching hook; header clicks re-sort the rows in place.
 */
#include "panels/OpenDocumentUnit.h"

#include "core/NameOrder.h"
#include "shading/ShadeUnit.h"
#include "settings/Settings.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

#include <algorithm>

namespace qlr {

namespace {
// Background of the even rows (0, 2, 4, ...) of the table; odd rows keep the default brush.
const QColor kAlternateRow(236, 239, 249);
}

// The hooks are moved in and called only after the window has closed; either may be empty, and an
// empty one is skipped.
TOpenDocumentForm::TOpenDocumentForm(DocumentStore& documents, Settings& settings, Hooks hooks, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      documents_(documents),
      settings_(settings),
      hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("OpenDocumentForm"));
    setWindowTitle(QStringLiteral("Open Document"));
    // Not modal: show() returns at once and the rest of the program stays usable while this window
    // is open.
    setModal(false);
    resize(623, 331);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    PaintBox2 = NewDialogTitleStrip(Qt::black, QStringLiteral("Open Document Entry"),
                                    QFont(QStringLiteral("Tahoma"), 12, QFont::Bold), 12, TitleLabel, this);
    PaintBox2->setObjectName(QStringLiteral("PaintBox2"));
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    outer->addWidget(PaintBox2);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 8, 10, 10);
    body->setSpacing(6);
    auto* filterLabel = new QLabel(QStringLiteral("Filter / Document"), this);
    body->addWidget(filterLabel);
    const QFont listFont(QStringLiteral("Arial"), 9);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // Typed text is never added to the list, so the list holds only what showEvent put there.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setFont(listFont);
    filterLabel->setBuddy(ComboBox1);
    // The box takes the keys and hands them to its line edit itself, so
    // both are watched (tests and input methods reach the line edit).
    ComboBox1->installEventFilter(this);
    ComboBox1->lineEdit()->installEventFilter(this);
    body->addWidget(ComboBox1);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setFont(listFont);
    ListView1->setHeaderLabels({QStringLiteral("Category"), QStringLiteral("Document Name")});
    ListView1->setColumnWidth(0, 250);
    ListView1->setColumnWidth(1, 300);
    ListView1->header()->setSectionsClickable(true);
    ListView1->installEventFilter(this);
    body->addWidget(ListView1, 1);

    NewButton = new QPushButton(QStringLiteral("Create a New Document"), this);
    NewButton->setObjectName(QStringLiteral("NewButton"));
    // No button is auto-default, so Enter falls to the event filter instead of pressing a button.
    NewButton->setAutoDefault(false);
    OpenButton = new QPushButton(QStringLiteral("&Open"), this);
    OpenButton->setObjectName(QStringLiteral("OpenButton"));
    OpenButton->setAutoDefault(false);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(NewButton);
    buttons->addStretch();
    buttons->addWidget(OpenButton);
    buttons->addWidget(CancelButton);
    body->addLayout(buttons);
    outer->addLayout(body, 1);

    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &TOpenDocumentForm::ListView1ColumnClick);
    // A double-click runs the same path as the Open button, which reads the selection, not the
    // clicked item.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { OpenButtonClick(); });
    connect(OpenButton, &QPushButton::clicked, this, &TOpenDocumentForm::OpenButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::close);
    // Closed before the hook runs, the same order openKey keeps.
    connect(NewButton, &QPushButton::clicked, this, [this] {
        close();
        if (hooks_.newDocument)
            hooks_.newDocument();
    });
}

void TOpenDocumentForm::showEvent(QShowEvent* event)
{
    // Colours are read from the settings at each showing, so a changed colour shows the next time
    // the window opens.
    PaintBox2->setBaseColour(settings_.colour(ColourKey::BarTitlesBack));
    QPalette p = TitleLabel->palette();
    p.setColor(QPalette::WindowText, settings_.colour(ColourKey::BarTitlesFont));
    TitleLabel->setPalette(p);
    // clear() also empties the edit text, so the typed text is saved here and put back after the
    // list is rebuilt.
    const QString typed = ComboBox1->currentText();
    ComboBox1->clear();
    std::vector<DocumentKey> keys;
    try {
        // With no argument List gives every document; FilterOpenList passes the typed part to
        // narrow it.
        keys = documents_.List();
    } catch (const std::exception& e) {
        // An empty choice list; typing still filters.
        qWarning("The documents to choose from could not be read: %s", e.what());
    }
    // Sorted as the list is: category, then name. Each line keeps its
    // document, which a name holding "(Category" could not be read back as.
    for (const DocumentKey& k : keys)
        ComboBox1->addItem(DocumentListLine(k), QStringList{k.name, k.category});
    ComboBox1->setEditText(typed);
    // Centred on the primary screen's free area before the base showEvent; without a primary
    // screen the position is left alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    QDialog::showEvent(event);
    // Focus and a full selection come after showing, so typing at once replaces the kept filter.
    ComboBox1->setFocus();
    ComboBox1->lineEdit()->selectAll();
}

void TOpenDocumentForm::FilterOpenList()
{
    QLineEdit* edit = ComboBox1->lineEdit();
    // The typed part ends at the caret; a completion selected after it does
    // not count.
    const int c = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    // Key releases that leave the caret where it was (Shift, Ctrl, a completion that changes only
    // the selected part) end here. LastFilterCaret starts at 999, so the first release after
    // construction always refills.
    if (c == LastFilterCaret)
        return;
    LastFilterCaret = c;
    std::vector<DocumentKey> rows;
    try {
        // Caret 0 means nothing typed counts, so every document is listed. Example: with "Work" in
        // the box and the caret after "Wo", the store is asked for the documents matching "Wo".
        rows = c == 0 ? documents_.List() : documents_.List(edit->text().left(c));
    } catch (const std::exception& e) {
        // No choices for what is typed; typing on tries again.
        qWarning("The documents matching the typed text could not be read: %s", e.what());
        rows.clear();
    }
    // fill does not sort, so the store's order stands until the next header click.
    fill(rows);
}

void TOpenDocumentForm::fill(const std::vector<DocumentKey>& rows)
{
    // Updates are off while all rows are replaced, so the table repaints once instead of once per
    // row.
    ListView1->setUpdatesEnabled(false);
    ListView1->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(rows.size()));
    for (const DocumentKey& k : rows)
        items.append(new QTreeWidgetItem(QStringList{k.category, k.name}));
    ListView1->addTopLevelItems(items);
    // Backgrounds are set per item, so new rows need shading before they show.
    shadeRows();
    ListView1->setUpdatesEnabled(true);
}

void TOpenDocumentForm::shadeRows()
{
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView1->topLevelItem(i);
        const QBrush brush = i % 2 == 0 ? QBrush(kAlternateRow) : QBrush();
        item->setBackground(0, brush);
        item->setBackground(1, brush);
    }
}

void TOpenDocumentForm::ListView1ColumnClick(int column)
{
    // A click on the sorted column flips the order; a click on another column keeps the current
    // direction. With the start values (column 0, descending), a first click on column 0 sorts
    // ascending, and a later click on column 1 sorts that column ascending too.
    if (column == OpenListSortColumn)
        OpenListAscending = !OpenListAscending;
    OpenListSortColumn = column;
    sortRows();
}

void TOpenDocumentForm::sortRows()
{
    QList<QTreeWidgetItem*> items;
    // Every item is taken out of the table and put back in sorted order; the table's own sorting
    // is not used.
    while (ListView1->topLevelItemCount() > 0)
        items.append(ListView1->takeTopLevelItem(0));
    const int col = OpenListSortColumn;
    const bool up = OpenListAscending;
    // stable_sort keeps rows with equal text in their previous order. Sorting by name after
    // sorting by category therefore leaves each name's rows in category order.
    std::stable_sort(items.begin(), items.end(), [col, up](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const int r = CompareNames(a->text(col), b->text(col));
        return up ? r < 0 : r > 0;
    });
    ListView1->addTopLevelItems(items);
    // Row positions have changed, so the stripes are laid down again.
    shadeRows();
}

void TOpenDocumentForm::openKey(const DocumentKey& key)
{
    // Closed before the hook, so the hook runs with this window already hidden.
    close();
    if (hooks_.open)
        hooks_.open(key);
}

void TOpenDocumentForm::OpenButtonClick()
{
    // With single selection, at most one row is selected.
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    if (selected.isEmpty())
        return;
    // The key is built as name (column 1), then category (column 0).
    openKey({selected.front()->text(1), selected.front()->text(0)});
}

bool TOpenDocumentForm::openTypedItem()
{
    // Only text in the form DocumentListLine writes can be opened; anything else returns false and
    // nothing happens.
    const std::optional<DocumentKey> typed = ParseDocumentListLine(ComboBox1->currentText());
    if (!typed)
        return false;
    // Both parts are compared without regard to case, but the document opened takes the stored
    // spelling, not the typed one.
    auto same = [&typed](const QString& name, const QString& category) {
        return name.compare(typed->name, Qt::CaseInsensitive) == 0
               && category.compare(typed->category, Qt::CaseInsensitive) == 0;
    };
    // The box's own list first: it is what the box completes from, while the
    // table may still hold an earlier filtering, or nothing when the typing
    // came through an input method, which sends no key releases.
    for (int i = 0; i < ComboBox1->count(); ++i) {
        // Each box item carries {name, category}, as set in showEvent; an item without two strings
        // is passed over.
        const QStringList key = ComboBox1->itemData(i).toStringList();
        if (key.size() == 2 && same(key[0], key[1])) {
            openKey({key[0], key[1]});
            return true;
        }
    }
    // Then the table, which a later key release may have filled with a
    // document made since the box's list was.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ListView1->topLevelItem(i);
        if (same(item->text(1), item->text(0))) {
            openKey({item->text(1), item->text(0)});
            return true;
        }
    }
    // With no match the window stays open and the text stays as typed.
    return false;
}

bool TOpenDocumentForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ComboBox1 || watched == ComboBox1->lineEdit()) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Down moves focus to the table instead of opening the box's drop-down list.
            if (key->key() == Qt::Key_Down) {
                ListView1->setFocus();
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                openTypedItem();
                // Consumed either way: Enter never reaches the buttons here.
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease) {
            // Every key release goes to FilterOpenList; its caret check drops the releases that
            // leave the caret in place.
            FilterOpenList();
        }
    } else if (watched == ListView1) {
        // When the table gains focus with nothing selected, its first row becomes current and
        // selected, so Enter right after Down opens that row.
        if (event->type() == QEvent::FocusIn && ListView1->topLevelItemCount() > 0
            && ListView1->selectedItems().isEmpty()) {
            ListView1->setCurrentItem(ListView1->topLevelItem(0));
            ListView1->topLevelItem(0)->setSelected(true);
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Enter in the table opens the selected row and is consumed.
                OpenButtonClick();
                return true;
            }
        }
    }
    // All other events go on as usual, including the key presses the box and the table handle
    // themselves.
    return QDialog::eventFilter(watched, event);
}

}  // namespace qlr
