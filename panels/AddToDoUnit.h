#pragma once
// The to-do item dialog: adds an item or edits one, and Completed writes
// "Done: " and the description at the end of today's entry and removes the
// item. Shown without being modal; made once and reused.
#include <QDialog>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace qlr {

class ToDoStore;
class Settings;
class ShadePaintBoxWidget;

inline const QString kNewToDoTitle = QStringLiteral("Add a new To Do item.");
inline const QString kEditToDoTitle = QStringLiteral("Edit this To Do item.");

class TAddToDoForm : public QDialog {
    Q_OBJECT
public:
    TAddToDoForm(ToDoStore& toDos, Settings* settings, QWidget* parent = nullptr);

    // Opens today's entry as the active editor and hands its text box back
    // (nullptr when there is none); given by the main window.
    void SetOpenTodaysEntry(std::function<QTextEdit*()> open) { openTodaysEntry_ = std::move(open); }
    // The main window's default-font command on the active editor.
    void SetApplyDefaultFont(std::function<void()> apply) { applyDefaultFont_ = std::move(apply); }

    // New mode: empty description, "Medium", no target date, the picker on
    // today.
    void PrepareNewToDo();
    // Edit mode on the item of the key; false (and new mode) when it is gone.
    bool LoadToDoForEdit(const QString& key);

    bool isEditing() const { return editing_; }
    const QString& editedKey() const { return editKey_; }

    void OkButtonClick();
    void CompletedButtonClick();

    ShadePaintBoxWidget* PaintBox2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label3 = nullptr;
    QPlainTextEdit* ToDoRichEdit = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* PriorityComboBox = nullptr;
    QRadioButton* TargetDateRadioButton = nullptr;
    QRadioButton* NoTargetDateRadioButton = nullptr;
    QDateEdit* DateTimePicker = nullptr;
    QPushButton* CompletedButton = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* BitBtn1 = nullptr;

signals:
    // An item was added, changed or completed: the list refreshes.
    void toDoListChanged();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColours();
    QString targetDateKey() const;
    QString description() const;

    ToDoStore& toDos_;
    Settings* settings_;
    std::function<QTextEdit*()> openTodaysEntry_;
    std::function<void()> applyDefaultFont_;
    bool editing_ = false;
    QString editKey_;
};

}  // namespace qlr
