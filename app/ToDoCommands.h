#pragma once
#include <QObject>

namespace qlr {

class Settings;
class TAddToDoForm;
class TDataModule1;
class TEditingArea;
class TMainForm;
class TToDoFrame;

// The to-do list under the editors and its item dialog ("Add To Do Item",
// Ctrl+Shift+A, the panel's + button, a double click on an item). A
// completed item goes into today's entry with the default font; the
// description is spell-checked as it is typed.
class TToDoCommands : public QObject {
    Q_OBJECT
public:
    TToDoCommands(TMainForm& window, TDataModule1& data, Settings& settings, TEditingArea& editing);

    TToDoFrame* toDoFrame() const { return toDoFrame_; }
    TAddToDoForm* toDoForm() const { return toDoForm_; }

    // Prepares the to-do dialog for a new item and shows it, not modal.
    void AddToDoItemActionExecute();
    // Shows the to-do dialog on the item of the key.
    void EditToDoItem(const QString& key);

private:
    void showToDoForm();
    void checkSpellingOfDescription(TEditingArea& editing);

    TToDoFrame* toDoFrame_ = nullptr;
    TAddToDoForm* toDoForm_ = nullptr;
};

}  // namespace qlr
