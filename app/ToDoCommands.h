#pragma once
#include <QObject>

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

    TToDoFrame* toDoFrame() const { return toDoFrame_; }
    // Made the first time it is asked for, then kept.
    TAddToDoForm* toDoForm();

    // Prepares the to-do dialog for a new item and shows it, not modal.
    void AddToDoItemActionExecute();
    // Shows the to-do dialog on the item of the key.
    void EditToDoItem(const QString& key);

private:
    void showToDoForm();
    void checkSpellingOfDescription(TEditingArea& editing);

    TMainForm& window_;
    ToDoStore& toDos_;
    Settings& settings_;
    TEditingArea& editing_;
    TToDoFrame* toDoFrame_ = nullptr;
    TAddToDoForm* toDoForm_ = nullptr;
};

}  // namespace qlr
