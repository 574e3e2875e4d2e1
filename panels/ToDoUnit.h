#pragma once
// The to-do list under the editors: the open items of table ToDo by target
// date, overdue ones in red, those due today in blue, "High" in bold.
//
// Wiring for the main window: titleChanged carries the text of the panel's
// title label; editItemRequested (double-click on a row, Space) and
// newItemRequested (double-click elsewhere) go to the to-do dialog.
#include <QFrame>
#include <QString>

class QTableWidget;

namespace qlr {

class ToDoStore;

// The text the list shows for a target date key: empty for an item without
// one, else the date in the program's short date format.
QString ToDoDateText(const QString& targetDate);
inline const QString kToDoShortDateFormat = QStringLiteral("MM/dd/yyyy");

// How a row is drawn on a given day.
enum class ToDoDue { None, Overdue, Today };
ToDoDue ToDoDueOf(const QString& dateText, const QDate& today);

inline const QString kConfirmDeleteToDoCaption = QStringLiteral("Confirm Delete Entry");
inline const QString kConfirmDeleteToDoText = QStringLiteral("Are you sure you want to delete this to do item?     ");

class TToDoFrame : public QFrame {
    Q_OBJECT
public:
    explicit TToDoFrame(ToDoStore& toDos, QWidget* parent = nullptr);

    // Re-reads the open items and refills the list.
    void RefreshToDoList();
    // Deletes the selected item and refreshes.
    void DeleteToDoItem();
    // The key (AutoNum) of the selected item, or empty.
    QString SelectedKey() const;
    int count() const;

    QTableWidget* ListView = nullptr;

signals:
    void titleChanged(const QString& text);
    void editItemRequested(const QString& key);
    void newItemRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ListViewDblClick(const QPoint& at);
    void ListViewKeyUp(int key);

    ToDoStore& toDos_;
};

}  // namespace qlr
