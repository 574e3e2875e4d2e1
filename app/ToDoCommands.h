#pragma once
#include <QObject>
#include <QPointer>

class QEvent;

namespace qlr {

class Settings;
class TAddToDoForm;
class TDataModule1;
class TEditingArea;
class TMainForm;
class TToDoFrame;
class ToDoStore;

// The to-do list under the editors and its item dialog ("Add To Do Item",
// Ctrl+Shift+A, the panel's + button, a double click on an item). A
// completed item goes into today's entry with the default font; the
// description is spell-checked as it is typed.
class TToDoCommands : public QObject {
    Q_OBJECT
public:
    TToDoCommands(TMainForm& window, TDataModule1& data, Settings& settings, TEditingArea& editing);

    // The list in the panel: made when the panel is first shown, or once the
    // window has settled (which fills it), whichever comes first; then kept.
    TToDoFrame* toDoFrame();
    // Made the first time it is asked for, then kept.
    TAddToDoForm* toDoForm();

    // Prepares the to-do dialog for a new item and shows it, not modal.
    void AddToDoItemActionExecute();
    // Shows the to-do dialog on the item of the key.
    void EditToDoItem(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showToDoForm();
    void checkSpellingOfDescription(TEditingArea& editing);

    TMainForm& window_;
    ToDoStore& toDos_;
    Settings& settings_;
    TEditingArea& editing_;
    TToDoFrame* toDoFrame_ = nullptr;
    // The last widget made before the list would have been, had it been made at
    // start: the list keeps that place in the Tab order.
    QPointer<QWidget> tabAnchor_;
    // Held as a plain object: the filter also sees its events while the window
    // is being destroyed, when the window may no longer be asked.
    QObject* toDoPanel_ = nullptr;
    TAddToDoForm* toDoForm_ = nullptr;
};

}  // namespace qlr
