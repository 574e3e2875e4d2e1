/*
 * Runs the "Spelling Options" dialog, which edits the dictionary language and the user's word
 * list. load() copies the speller's dictionaries, its current language and its user words into the
 * controls. Adding and removing words changes only the list widget, and nothing reaches the
 * speller until OK. OK sends the chosen language and the whole list to speller apply() in one
 * call, then closes; Cancel just rejects, so any edits are lost. An event filter on the word box
 * lets Enter add a word without closing the dialog.
 */
#include "spell/SpellOptionsUnit.h"

#include "ui/MessageBox.h"
#include "spell/core/Speller.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace qlr {

// The layout stacks the language row, the word entry row, the word list with its Remove button,
// and then OK and Cancel.
TSpellOptionsForm::TSpellOptionsForm(TSpeller& speller, QWidget* parent) : QDialog(parent), speller_(speller)
{
    setObjectName(QStringLiteral("SpellOptionsForm"));
    setWindowTitle(QStringLiteral("Spelling Options"));

    auto* layout = new QVBoxLayout(this);
    auto* language = new QLabel(QStringLiteral("&Dictionary language:"), this);
    layout->addWidget(language);
    LanguageComboBox = new QComboBox(this);
    LanguageComboBox->setObjectName(QStringLiteral("LanguageComboBox"));
    language->setBuddy(LanguageComboBox);
    layout->addWidget(LanguageComboBox);

    layout->addSpacing(8);
    auto* words = new QLabel(QStringLiteral("&Your words (never marked as misspelt):"), this);
    layout->addWidget(words);
    auto* row = new QHBoxLayout;
    NewWordEdit = new QLineEdit(this);
    NewWordEdit->setObjectName(QStringLiteral("NewWordEdit"));
    NewWordEdit->setPlaceholderText(QStringLiteral("New word"));
    words->setBuddy(NewWordEdit);
    row->addWidget(NewWordEdit, 1);
    AddWordButton = new QPushButton(QStringLiteral("&Add"), this);
    AddWordButton->setObjectName(QStringLiteral("AddWordButton"));
    // Not auto-default, so Enter is never taken by a focused Add or Remove; the event filter and
    // the default OK button share it.
    AddWordButton->setAutoDefault(false);
    row->addWidget(AddWordButton);
    layout->addLayout(row);
    auto* listRow = new QHBoxLayout;
    WordsListBox = new QListWidget(this);
    WordsListBox->setObjectName(QStringLiteral("WordsListBox"));
    // The list keeps itself in alphabetical order, so new words land in sorted place and OK saves
    // them in that order.
    WordsListBox->setSortingEnabled(true);
    // Extended selection lets one Remove delete several words.
    WordsListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listRow->addWidget(WordsListBox, 1);
    RemoveWordButton = new QPushButton(QStringLiteral("&Remove"), this);
    RemoveWordButton->setObjectName(QStringLiteral("RemoveWordButton"));
    RemoveWordButton->setAutoDefault(false);
    auto* side = new QVBoxLayout;
    side->addWidget(RemoveWordButton);
    side->addStretch(1);
    listRow->addLayout(side);
    layout->addLayout(listRow, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    resize(380, 360);

    connect(AddWordButton, &QPushButton::clicked, this, &TSpellOptionsForm::AddWordButtonClick);
    // The filter must see Enter in the word box before the dialog's default OK button can take it.
    NewWordEdit->installEventFilter(this);
    connect(RemoveWordButton, &QPushButton::clicked, this, &TSpellOptionsForm::RemoveWordButtonClick);
    connect(NewWordEdit, &QLineEdit::textChanged, this, &TSpellOptionsForm::updateButtons);
    connect(WordsListBox, &QListWidget::itemSelectionChanged, this, &TSpellOptionsForm::updateButtons);
    connect(OkButton, &QPushButton::clicked, this, &TSpellOptionsForm::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Enter with an empty or blank word box is not consumed; it goes on to normal handling.
bool TSpellOptionsForm::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the word box adds the word and keeps the dialog open.
    if (watched == NewWordEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !NewWordEdit->text().trimmed().isEmpty()) {
            AddWordButtonClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSpellOptionsForm::load()
{
    // The speller is waited on before its dictionary list is read.
    speller_.waitForDictionary();
    LanguageComboBox->clear();
    for (const DictionaryFile& d : speller_.dictionaries())
        LanguageComboBox->addItem(DictionaryDisplayName(d.name) + QStringLiteral("  [") + d.name + u']', d.name);
    // With no dictionaries, a disabled placeholder with empty data stands in; OkButtonClick() maps
    // that empty data back to the speller's current language.
    if (LanguageComboBox->count() == 0) {
        LanguageComboBox->addItem(QStringLiteral("(no dictionary installed)"), QString());
        LanguageComboBox->setEnabled(false);
    } else {
        LanguageComboBox->setEnabled(true);
        // findData() gives -1 when the current language is not listed; std::max then picks the
        // first dictionary.
        LanguageComboBox->setCurrentIndex(std::max(0, LanguageComboBox->findData(speller_.language())));
    }
    WordsListBox->clear();
    WordsListBox->addItems(speller_.userWords());
    NewWordEdit->clear();
    updateButtons();
}

void TSpellOptionsForm::Execute()
{
    load();
    LanguageComboBox->setFocus();
    exec();
}

void TSpellOptionsForm::updateButtons()
{
    // Add is enabled only for a word that is not blank after trimming.
    AddWordButton->setEnabled(!NewWordEdit->text().trimmed().isEmpty());
    RemoveWordButton->setEnabled(!WordsListBox->selectedItems().isEmpty());
}

void TSpellOptionsForm::AddWordButtonClick()
{
    // Surrounding spaces are dropped, and a blank word adds nothing.
    const QString word = NewWordEdit->text().trimmed();
    if (word.isEmpty())
        return;
    // A word already in the list with exactly this text is not added twice.
    if (WordsListBox->findItems(word, Qt::MatchExactly).isEmpty())
        WordsListBox->addItem(word);
    NewWordEdit->clear();
    NewWordEdit->setFocus();
}

void TSpellOptionsForm::RemoveWordButtonClick()
{
    // Deleting the items also takes them out of the list widget.
    qDeleteAll(WordsListBox->selectedItems());
    updateButtons();
}

void TSpellOptionsForm::OkButtonClick()
{
    // A word typed but not yet added counts too.
    AddWordButtonClick();
    // The whole list is sent, not a diff, so removed words simply go missing from it.
    QStringList words;
    for (int i = 0; i < WordsListBox->count(); ++i)
        words << WordsListBox->item(i)->text();
    // Empty data, which only the placeholder item has, keeps the speller's current language.
    const QString language = LanguageComboBox->currentData().toString();
    // When apply() fails, the user is told the options last only until the program ends, and the
    // dialog still closes.
    if (!speller_.apply(language.isEmpty() ? speller_.language() : language, words))
        ShowError(windowTitle(),
                  QStringLiteral("The spelling options could not be saved to ") + speller_.configPath()
                      + QStringLiteral(". They hold until the program ends."),
                  this);
    accept();
}

}  // namespace qlr
