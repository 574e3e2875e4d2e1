/*
 * Runs the step-by-step spell check of one editor. start() opens a session over the editor's
 * document and asks it for the first misspelt word. showWord() selects that word in the editor,
 * shows it in red amid nearby text of its paragraph and fills the suggestions. Each button passes
 * a decision to the session and then calls advance(), which shows the next word or closes the
 * dialog through finish(). Execute() wraps one whole run: it requires a ready dictionary, and
 * afterwards it drops the session and puts the caret and focus back in the editor.
 */
#include "spell/SpellCheckUnit.h"

#include "ui/MessageBox.h"
#include "spell/core/SpellSession.h"
#include "spell/core/Speller.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

namespace qlr {

namespace {

// The title of the dialog and of every message box it shows.
const QString kCaption = QStringLiteral("Spell Check");
// How many characters of the paragraph are shown on each side of the misspelt word.
constexpr int kContextChars = 40;

}  // namespace

// Column 0 holds the labels, the context, "Change To" and the suggestions; column 1 holds the
// buttons, spanning rows 1 to 5.
TSpellCheckForm::TSpellCheckForm(TSpeller& speller, QWidget* parent) : QDialog(parent), speller_(speller)
{
    setObjectName(QStringLiteral("SpellCheckForm"));
    setWindowTitle(kCaption);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Not in Dictionary:"), this), 0, 0);
    ContextLabel = new QLabel(this);
    ContextLabel->setObjectName(QStringLiteral("ContextLabel"));
    ContextLabel->setTextFormat(Qt::RichText);
    ContextLabel->setWordWrap(true);
    ContextLabel->setFrameShape(QFrame::StyledPanel);
    ContextLabel->setMinimumSize(320, 48);
    ContextLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ContextLabel->setMargin(4);
    grid->addWidget(ContextLabel, 1, 0);

    auto* change = new QLabel(QStringLiteral("C&hange To:"), this);
    grid->addWidget(change, 2, 0);
    ChangeToEdit = new QLineEdit(this);
    ChangeToEdit->setObjectName(QStringLiteral("ChangeToEdit"));
    change->setBuddy(ChangeToEdit);
    grid->addWidget(ChangeToEdit, 3, 0);

    auto* sugg = new QLabel(QStringLiteral("&Suggestions:"), this);
    grid->addWidget(sugg, 4, 0);
    SuggestionsList = new QListWidget(this);
    SuggestionsList->setObjectName(QStringLiteral("SuggestionsList"));
    sugg->setBuddy(SuggestionsList);
    grid->addWidget(SuggestionsList, 5, 0);

    auto* buttons = new QVBoxLayout;
    // Buttons are not auto-default, so a focused button does not take over Enter; Enter goes to
    // the one default button, Replace.
    auto button = [this, buttons](const QString& caption, const QString& name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    IgnoreButton = button(QStringLiteral("&Ignore"), QStringLiteral("IgnoreButton"));
    IgnoreAllButton = button(QStringLiteral("I&gnore All"), QStringLiteral("IgnoreAllButton"));
    AddButton = button(QStringLiteral("&Add"), QStringLiteral("AddButton"));
    buttons->addSpacing(12);
    ReplaceButton = button(QStringLiteral("&Replace"), QStringLiteral("ReplaceButton"));
    ReplaceAllButton = button(QStringLiteral("Replace A&ll"), QStringLiteral("ReplaceAllButton"));
    buttons->addStretch(1);
    CloseButton = button(QStringLiteral("Close"), QStringLiteral("CloseButton"));
    grid->addLayout(buttons, 1, 1, 5, 1);
    // Enter replaces the word with whatever "Change To" holds.
    ReplaceButton->setDefault(true);

    connect(IgnoreButton, &QPushButton::clicked, this, &TSpellCheckForm::IgnoreButtonClick);
    connect(IgnoreAllButton, &QPushButton::clicked, this, &TSpellCheckForm::IgnoreAllButtonClick);
    connect(AddButton, &QPushButton::clicked, this, &TSpellCheckForm::AddButtonClick);
    connect(ReplaceButton, &QPushButton::clicked, this, &TSpellCheckForm::ReplaceButtonClick);
    connect(ReplaceAllButton, &QPushButton::clicked, this, &TSpellCheckForm::ReplaceAllButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // Picking a suggestion copies it into "Change To". The empty text sent while showWord() clears
    // the list is skipped, so the box is not wiped.
    connect(SuggestionsList, &QListWidget::currentTextChanged, this, [this](const QString& s) {
        if (!s.isEmpty())
            ChangeToEdit->setText(s);
    });
    // The first click of the double-click has already made the item current, so "Change To" holds
    // it when Replace runs.
    connect(SuggestionsList, &QListWidget::itemDoubleClicked, this, &TSpellCheckForm::ReplaceButtonClick);
}

TSpellCheckForm::~TSpellCheckForm() = default;

// Each call starts a new session from the document's start. The edit must not be null. It returns
// false when the session has no misspelt word; on true the first word is already on show.
bool TSpellCheckForm::start(QTextEdit* edit)
{
    edit_ = edit;
    session_ = std::make_unique<TSpellSession>(edit->document(), speller_);
    if (!session_->next())
        return false;
    showWord();
    return true;
}

// A null editor is ignored. Without a ready dictionary the run stops with an error, before any
// session exists.
void TSpellCheckForm::Execute(QTextEdit* edit)
{
    if (!edit)
        return;
    speller_.waitForDictionary();
    if (!speller_.isReady()) {
        ShowError(kCaption,
                  QStringLiteral("No spelling dictionary is installed. Put a dictionary (.aff and .dic) "
                                 "into the program's folder or install one for the system."),
                  parentWidget());
        edit->setFocus();
        return;
    }
    // The caret goes back where the user left it (it follows the replacements).
    const QTextCursor before = edit->textCursor();
    if (start(edit))
        exec();
    else
        ShowInfo(kCaption, QStringLiteral("The spelling check is complete."), parentWidget());
    // The session lives only for one run; advance() treats a missing session as the end.
    session_.reset();
    edit->setTextCursor(before);
    edit->setFocus();
}

void TSpellCheckForm::showWord()
{
    // The session must have a current word here; callers reach this only after next() returned
    // true.
    const auto& w = session_->current();
    // The word selected in the editor, so the user sees where it stands.
    QTextCursor c(edit_->document());
    // The anchor goes to the word's start and the cursor to its end, so the whole word is
    // selected.
    c.setPosition(w->position);
    c.setPosition(w->position + int(w->word.size()), QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
    edit_->ensureCursorVisible();

    // The context comes only from the paragraph that holds the word.
    const QTextBlock block = edit_->document()->findBlock(w->position);
    const QString text = block.text();
    const int at = w->position - block.position();
    // Example: the word at offset 50 with length 6, in a paragraph of 120 characters, gives from =
    // 10 and to = 96. Both ellipses are shown, since 10 > 0 and 96 < 120.
    const int from = std::max(0, at - kContextChars);
    const int to = std::min(int(text.size()), at + int(w->word.size()) + kContextChars);
    QString html = from > 0 ? QStringLiteral("…") : QString();
    // Each piece is HTML-escaped because the label shows rich text.
    html += text.mid(from, at - from).toHtmlEscaped();
    html += QStringLiteral("<b><font color=\"#ff0000\">") + w->word.toHtmlEscaped() + QStringLiteral("</font></b>");
    html += text.mid(at + w->word.size(), to - at - w->word.size()).toHtmlEscaped();
    if (to < text.size())
        html += QStringLiteral("…");
    ContextLabel->setText(html);

    const QStringList suggestions = speller_.suggestions(w->word);
    SuggestionsList->clear();
    SuggestionsList->addItems(suggestions);
    // With no suggestions, "Change To" gets the word itself, so Replace with no edit passes the
    // word unchanged.
    ChangeToEdit->setText(suggestions.isEmpty() ? w->word : suggestions.first());
    // Making row 0 current sends currentTextChanged, which writes the same first suggestion again.
    if (!suggestions.isEmpty())
        SuggestionsList->setCurrentRow(0);
    ReplaceButton->setEnabled(true);
    // The proposal is focused and selected, so typing overwrites it.
    ChangeToEdit->setFocus();
    ChangeToEdit->selectAll();
}

void TSpellCheckForm::advance()
{
    if (session_ && session_->next())
        showWord();
    else
        finish();
}

// accept() ends the exec() loop in Execute() before the message appears.
void TSpellCheckForm::finish()
{
    accept();
    ShowInfo(kCaption, QStringLiteral("The spelling check is complete."), parentWidget());
}

void TSpellCheckForm::IgnoreButtonClick()
{
    session_->ignore();
    advance();
}

void TSpellCheckForm::IgnoreAllButtonClick()
{
    session_->ignoreAll();
    advance();
}

void TSpellCheckForm::AddButtonClick()
{
    // The word is read before add() so the error can name it; a missing current word gives an
    // empty name.
    const QString word = session_->current() ? session_->current()->word : QString();
    // The check goes on after a failed save; the message says the word still counts until the
    // program ends.
    if (!session_->add())
        ShowError(kCaption,
                  QStringLiteral("\"") + word + QStringLiteral("\" could not be saved to the word list ")
                      + speller_.configPath() + QStringLiteral(". It is accepted until the program ends."),
                  this);
    advance();
}

void TSpellCheckForm::ReplaceButtonClick()
{
    // The text of "Change To" is passed as typed, not trimmed.
    session_->replace(ChangeToEdit->text());
    advance();
}

void TSpellCheckForm::ReplaceAllButtonClick()
{
    session_->replaceAll(ChangeToEdit->text());
    advance();
}

}  // namespace qlr
