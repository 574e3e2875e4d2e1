#pragma once
// "Spell Check": steps through the misspelt words of one editor.
#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace qlr {

class TSpeller;
class TSpellSession;

class TSpellCheckForm : public QDialog {
    Q_OBJECT
public:
    TSpellCheckForm(TSpeller& speller, QWidget* parent = nullptr);
    ~TSpellCheckForm() override;

    // Checks the text of `edit` from its start: says so and returns at once
    // when nothing is misspelt, otherwise shows the dialog until the end or
    // until the user closes it. The focus goes back to the editor.
    void Execute(QTextEdit* edit);

    // For the steps of a check already running (tests drive these).
    bool start(QTextEdit* edit);

    QLabel* ContextLabel = nullptr;     // the sentence with the word in red
    QLineEdit* ChangeToEdit = nullptr;  // "Change To:"
    QListWidget* SuggestionsList = nullptr;
    QPushButton* IgnoreButton = nullptr;
    QPushButton* IgnoreAllButton = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* ReplaceButton = nullptr;
    QPushButton* ReplaceAllButton = nullptr;
    QPushButton* CloseButton = nullptr;

    void IgnoreButtonClick();
    void IgnoreAllButtonClick();
    void AddButtonClick();
    void ReplaceButtonClick();
    void ReplaceAllButtonClick();

private:
    // Shows the next misspelt word, or ends with the final message.
    void advance();
    void showWord();
    void finish();

    TSpeller& speller_;
    QTextEdit* edit_ = nullptr;
    std::unique_ptr<TSpellSession> session_;
};

}  // namespace qlr
