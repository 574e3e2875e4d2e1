#pragma once
// "Spelling Options": the dictionary to check with and the user's own words,
// kept in "Spell.cfg".
#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qlr {

class TSpeller;

class TSpellOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TSpellOptionsForm(TSpeller& speller, QWidget* parent = nullptr);

    // Fills the controls from the speller, shows the dialog and applies the
    // choice on OK.
    void Execute();
    // Fills the controls from the speller.
    void load();

    QComboBox* LanguageComboBox = nullptr;
    QListWidget* WordsListBox = nullptr;
    QLineEdit* NewWordEdit = nullptr;
    QPushButton* AddWordButton = nullptr;
    QPushButton* RemoveWordButton = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void AddWordButtonClick();
    void RemoveWordButtonClick();
    // Applies the controls to the speller and "Spell.cfg", then closes.
    void OkButtonClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateButtons();
    TSpeller& speller_;
};

}  // namespace qlr
