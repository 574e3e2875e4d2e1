/*
 * Drives the spell check dialog, the options dialog and the commands that open them through their
 * own widgets, against the fixture's speller and a QTextEdit. Each test reads its results back
 * from the editor's text and selection, from Spell.cfg and from the speller itself. Every message
 * box the code asks for is captured by `messages`, so the tests can count them and read their
 * caption, text and icon instead of waiting for a user.
 */
#include "testsupport/TestSupport.h"
#include "spell/SpellCheckUnit.h"
#include "spell/SpellCommands.h"
#include "spell/core/SpellConfig.h"
#include "spell/SpellOptionsUnit.h"
#include "spell/core/Speller.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include "SpellFixture.h"

using namespace qlr;

namespace {

class SpellDialogsTest : public test::SpellerFixture {
protected:
    // Records each message request made while the test runs; `count()` and `last()` are what the
    // tests check.
    test::ScriptedMessages messages;
    QTextEdit edit;
};

}  // namespace

TEST_F(SpellDialogsTest, SpellCheckStepsWithEveryButtonAndEndsWithTheFinalMessage)
{
    // Misspelt in turn: "teh", "helo", "teh", "zork", "wrold", "zork" and "qux"; every button of
    // the dialog is used once on them.
    edit.setPlainText("teh fox helo\nteh zork wrold zork qux");
    TSpellCheckForm form(*speller);
    ASSERT_TRUE(form.start(&edit));
    EXPECT_TRUE(form.ContextLabel->text().contains("<font color=\"#ff0000\">teh</font>"));
    EXPECT_EQ(edit.textCursor().selectedText(), "teh");  // shown in the editor
    EXPECT_EQ(form.ChangeToEdit->text(), "the");         // the first suggestion
    // Replace All changes both "teh", so the next stop is "helo" rather than the second "teh".
    form.ReplaceAllButton->click();
    EXPECT_EQ(edit.toPlainText(), "the fox helo\nthe zork wrold zork qux");

    EXPECT_EQ(edit.textCursor().selectedText(), "helo");
    // Ignore skips only this one occurrence of "helo", which stays in the final text.
    form.IgnoreButton->click();
    EXPECT_EQ(edit.textCursor().selectedText(), "zork");
    form.IgnoreAllButton->click();  // the second "zork" is skipped too
    EXPECT_EQ(edit.textCursor().selectedText(), "wrold");
    // Choosing a row of the list fills ChangeToEdit, and Replace then uses that text.
    form.SuggestionsList->setCurrentRow(0);
    EXPECT_EQ(form.ChangeToEdit->text(), "world");
    form.ReplaceButton->click();
    EXPECT_EQ(edit.textCursor().selectedText(), "qux");
    // No message yet: the completion message comes only once the last word has been handled.
    EXPECT_EQ(messages.count(), 0);
    // Adding "qux", the last misspelt word, writes it to Spell.cfg, ends the check, shows the
    // final message and hides the form.
    form.AddButton->click();

    EXPECT_EQ(edit.toPlainText(), "the fox helo\nthe zork world zork qux");
    EXPECT_EQ(ReadSpellConfig(dir.filePath("Spell.cfg")).userWords, QStringList{"qux"});
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Spell Check");
    EXPECT_EQ(messages.last().text, "The spelling check is complete.");
    EXPECT_FALSE(form.isVisible());
}

TEST_F(SpellDialogsTest, SpellCheckCommandOnACleanTextOnlySaysSoAndWithoutEditorDoesNothing)
{
    QWidget window;
    QTextEdit* active = nullptr;
    // The lambda hands back whichever editor is current, so setting `active` later changes what
    // the command acts on.
    TSpellCommands commands(
        *speller, [&] { return active; }, &window);
    // With no editor the action is disabled, and triggering it anyway shows nothing.
    EXPECT_FALSE(commands.SpellCheckAction->isEnabled());
    commands.SpellCheckAction->trigger();
    EXPECT_EQ(messages.count(), 0);

    active = &edit;
    // The enabled state is recomputed only when updateEnabled is called, not when `active`
    // changes.
    commands.updateEnabled();
    EXPECT_TRUE(commands.SpellCheckAction->isEnabled());
    edit.setPlainText("the quick brown fox");
    // A text with no misspelt word gives only the completion message; the form never stays on
    // screen.
    commands.SpellCheckAction->trigger();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, "The spelling check is complete.");
    EXPECT_FALSE(commands.spellCheckForm()->isVisible());
}

TEST_F(SpellDialogsTest, SpellCheckWithoutAnyDictionarySaysWhatIsMissing)
{
    // A speller whose only folder holds no dictionaries, so it has nothing to check against.
    TSpeller none(dir.filePath("Spell.cfg"), {dir.filePath("empty")});
    none.open();
    edit.setPlainText("zzxq");
    TSpellCheckForm form(none);
    // Execute reports the missing dictionary as an error and checks nothing.
    form.Execute(&edit);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().icon, MsgIcon::Error);
    EXPECT_TRUE(messages.last().text.startsWith("No spelling dictionary is installed."));
}

TEST_F(SpellDialogsTest, OptionsChooseTheLanguageAndEditTheWordList)
{
    // One user word already saved, so the list starts with one entry that the test then removes.
    ASSERT_TRUE(speller->addWord("Quillary"));
    TSpellOptionsForm form(*speller);
    form.load();
    // One entry per fixture dictionary; the text shows the display name, two blanks and the code
    // in brackets.
    ASSERT_EQ(form.LanguageComboBox->count(), 2);
    EXPECT_EQ(form.LanguageComboBox->currentData().toString(), "en_US");
    EXPECT_EQ(form.LanguageComboBox->currentText(), "English (United States)  [en_US]");
    ASSERT_EQ(form.WordsListBox->count(), 1);

    form.WordsListBox->item(0)->setSelected(true);
    form.RemoveWordButton->click();
    // The form is shown so that its visibility after Enter can be checked.
    form.show();
    form.NewWordEdit->setText("Tagebuch");
    // Enter in the new-word field adds the word and clears the field without closing the dialog.
    QTest::keyClick(form.NewWordEdit, Qt::Key_Return);  // adds, the dialog stays
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.NewWordEdit->text().isEmpty());
    form.NewWordEdit->setText("  Zettel ");  // typed, not added: OK takes it too
    form.LanguageComboBox->setCurrentIndex(form.LanguageComboBox->findData("de_DE"));
    // OK applies the language and the word list together: "Quillary" was removed, and the typed "
    // Zettel " goes in trimmed, as the saved config shows.
    form.OkButton->click();

    EXPECT_EQ(speller->language(), "de_DE");
    EXPECT_TRUE(speller->isCorrect("Tagebuch"));
    EXPECT_TRUE(speller->isCorrect("Zettel"));
    EXPECT_FALSE(speller->isCorrect("Quillary"));
    EXPECT_EQ(ReadSpellConfig(dir.filePath("Spell.cfg")), (SpellConfig{"de_DE", {"Tagebuch", "Zettel"}}));
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(SpellDialogsTest, ClosingTheCheckPutsTheCaretBackWhereTheUserLeftIt)
{
    QWidget window;
    TSpellCommands commands(
        *speller, [&] { return &edit; }, &window);
    // Caret at 15, the start of "end": t0 e1 h2, blank 3, quick 4 to 8, blank 9, zork 10 to 13,
    // blank 14. "teh" and "the" have the same length, so 15 still falls there after the
    // replacement.
    edit.setPlainText("teh quick zork end");
    QTextCursor c = edit.textCursor();
    c.setPosition(15);  // inside "end"
    edit.setTextCursor(c);
    // The trigger returns only after the dialog closes, so the clicks are queued on a zero timer
    // and run inside the dialog's event loop.
    QTimer::singleShot(0, commands.spellCheckForm(), [&] {
        EXPECT_EQ(edit.textCursor().selectedText(), "teh");
        commands.spellCheckForm()->ReplaceButton->click();  // "the"
        EXPECT_EQ(edit.textCursor().selectedText(), "zork");
        commands.spellCheckForm()->CloseButton->click();
    });
    commands.SpellCheckAction->trigger();
    EXPECT_EQ(edit.toPlainText(), "the quick zork end");
    // Closing early drops the check's selection and puts the caret back where it was.
    EXPECT_FALSE(edit.textCursor().hasSelection());
    EXPECT_EQ(edit.textCursor().position(), 15);
    EXPECT_EQ(messages.count(), 0);  // closed before the end: no final message
}

// Neither dialog is made before its command first needs it; then it is kept.
TEST_F(SpellDialogsTest, TheDialogsAreMadeWhenFirstNeededAndOnce)
{
    QWidget window;
    TSpellCommands commands(
        *speller, [&] { return &edit; }, &window);
    // No dialog exists as a child of the window until its command is first used.
    EXPECT_EQ(window.findChild<TSpellCheckForm*>(), nullptr);
    EXPECT_EQ(window.findChild<TSpellOptionsForm*>(), nullptr);

    edit.setPlainText("the quick brown fox");
    // Two rounds: the second must reuse the dialogs made in the first, so findChildren still finds
    // exactly one of each.
    for (int run = 0; run < 2; ++run) {
        commands.SpellCheckAction->trigger();
        EXPECT_EQ(window.findChildren<TSpellCheckForm*>(), QList<TSpellCheckForm*>{commands.spellCheckForm()});
        bool shown = false;
        // The options action also returns only once its dialog closes, so the timer checks that
        // the dialog is visible and then rejects it.
        QTimer::singleShot(0, &window, [&] {
            auto* options = window.findChild<TSpellOptionsForm*>();
            shown = options && options->isVisible();
            if (options)
                options->reject();
        });
        commands.SpellOptionsAction->trigger();
        EXPECT_TRUE(shown) << run;
        EXPECT_EQ(window.findChildren<TSpellOptionsForm*>(), QList<TSpellOptionsForm*>{commands.spellOptionsForm()});
    }
    EXPECT_EQ(messages.count(), 2);  // each clean check says it is complete
}
