/*
 * Drives TLiveSpell against real editors to check live spelling: attach registers an editor,
 * setEnabled turns checking on, and pending paragraphs are checked in idle time or all at once
 * through checkPendingNow. Misspellings are read back from each paragraph's layout format ranges,
 * not from the text's own formats, so the tests can show that marking never changes the document,
 * its RTF output or its modified flag. Other tests cover when a word being typed gets checked,
 * context-menu suggestions and their effects, and dropping an editor that has been destroyed.
 * SpellerFixture supplies the speller and the temporary folder holding Spell.cfg.
 */
#include "editors/RichEdit.h"
#include "editors/rtf/RtfCodec.h"
#include "spell/LiveSpell.h"
#include "spell/core/SpellConfig.h"
#include "spell/core/Speller.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

#include "SpellFixture.h"

using namespace qlr;

namespace {

// The ranges of a paragraph that show the spelling underline.
QStringList underlined(const QTextBlock& b)
{
    QStringList out;
    // Only ranges carrying the spelling mark count; other layout ranges, such as a link's look,
    // are skipped.
    for (const QTextLayout::FormatRange& r : b.layout()->formats())
        if (TLiveSpell::isSpellMark(r.format))
            out << b.text().mid(r.start, r.length);
    return out;
}

QStringList underlined(QTextDocument* doc)
{
    QStringList out;
    // Paragraphs are walked in order, so words are listed top to bottom.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        out << underlined(b);
    return out;
}

// The point of the viewport at the middle of a character.
QPoint pointOf(QTextEdit* e, int position)
{
    QTextCursor c(e->document());
    c.setPosition(position);
    // cursorRect is a thin caret before the character, so stepping 2 pixels right lands inside
    // that character.
    return e->cursorRect(c).center() + QPoint(2, 0);
}

class LiveSpellTest : public test::SpellerFixture {
protected:
    void SetUp() override
    {
        SpellerFixture::SetUp();
        // Without a speller from the fixture there is nothing to build on.
        if (HasFatalFailure())
            return;
        live = std::make_unique<TLiveSpell>(*speller);
        edit.resize(500, 300);
        // Shown at a real size so positions map to the screen and there is a visible area to check
        // first.
        edit.show();
    }
    void settle()
    {
        QCoreApplication::processEvents();
        // Events run queued work first; checkPendingNow then finishes whatever idle time left
        // undone.
        live->checkPendingNow();
    }

    std::unique_ptr<TLiveSpell> live;
    TRichEdit edit;
};

}  // namespace

TEST_F(LiveSpellTest, MisspeltWordsAreUnderlinedBesideLinksWithoutTouchingTheText)
{
    // The misspelt link must not be underlined as a spelling fault.
    edit.setPlainText("helo world see www.exmaple.com and teh end");
    const QByteArray rtfBefore = rtf::WriteRtf(edit.document());
    edit.document()->setModified(false);
    // Marking must not emit a single change.
    QSignalSpy changes(edit.document(), &QTextDocument::contentsChanged);
    live->attach(&edit);
    live->setEnabled(true);
    settle();
    EXPECT_EQ(changes.count(), 0);  // an editor would count itself modified
    EXPECT_EQ(underlined(edit.document()), (QStringList{"helo", "teh"}));
    // The link keeps its own look next to the spelling layer.
    bool linkShown = false;
    // Looks for a range over the link that is still underlined in blue.
    for (const auto& r : edit.document()->begin().layout()->formats())
        linkShown |= edit.document()->begin().text().mid(r.start, r.length) == "www.exmaple.com"
                     && r.format.fontUnderline() && r.format.foreground().color() == QColor(0, 0, 255);
    EXPECT_TRUE(linkShown);
    EXPECT_EQ(rtf::WriteRtf(edit.document()), rtfBefore);
    EXPECT_FALSE(edit.document()->isModified());

    // Turning checking off removes every mark, again without a change.
    live->setEnabled(false);
    EXPECT_TRUE(underlined(edit.document()).isEmpty());
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(LiveSpellTest, TypingUnderlinesAtOnceWithoutWaitingForIdleTime)
{
    live->setEnabled(true);
    live->attach(&edit);
    edit.setFocus();
    // The caret is still at the end of "quikc", so it is not checked yet.
    QTest::keyClicks(&edit, "the quikc");
    EXPECT_TRUE(underlined(edit.document()).isEmpty());  // still being typed
    // The space moves the caret past "quikc", so it is marked, while "fox" is now the word being
    // typed.
    QTest::keyClicks(&edit, " fox");
    EXPECT_EQ(underlined(edit.document()), QStringList{"quikc"});
    QTest::keyClick(&edit, Qt::Key_Backspace);  // "fo"
    QTest::keyClicks(&edit, "x");
    EXPECT_EQ(underlined(edit.document()), QStringList{"quikc"});
    // Editing inside the current word leaves nothing queued.
    EXPECT_EQ(live->pendingBlocks(&edit), 0);
    QTest::keyClicks(&edit, " dgo");
    EXPECT_EQ(underlined(edit.document()), QStringList{"quikc"});
    // Leaving "dgo" lets it be checked at once.
    QTest::keyClick(&edit, Qt::Key_Home);  // the caret leaves the word
    EXPECT_EQ(underlined(edit.document()), (QStringList{"quikc", "dgo"}));
}

TEST_F(LiveSpellTest, ALongEntryIsCheckedInIdleTimeScreenFirst)
{
    QString text;
    // Lines are added until the text reaches 80000 characters, each line holding one "teh".
    for (int i = 0; text.size() < 80000; ++i)
        text += QStringLiteral("the quick brown fox jumps over the lazy dog and teh end %1\n").arg(i);
    edit.setPlainText(text);
    live->setEnabled(true);
    live->attach(&edit);
    const int blocks = edit.document()->blockCount();
    EXPECT_EQ(live->pendingBlocks(&edit), blocks);  // nothing checked while attaching
    // One pass of events checks only part of the text.
    QCoreApplication::processEvents();              // one slice of idle time
    const int left = live->pendingBlocks(&edit);
    EXPECT_LT(left, blocks);
    // The first paragraph is on screen, so it is among the first checked.
    EXPECT_EQ(underlined(edit.document()->begin()), QStringList{"teh"});  // on screen
    settle();
    EXPECT_EQ(live->pendingBlocks(&edit), 0);
    // The text ends in a newline, so the last block is empty and the one before it is the last
    // line.
    EXPECT_EQ(underlined(edit.document()->lastBlock().previous()), QStringList{"teh"});
}

TEST_F(LiveSpellTest, ContextItemsReplaceAddOrIgnoreTheWordUnderThePointer)
{
    edit.setPlainText("see helo and zork");
    live->setEnabled(true);
    live->attach(&edit);
    settle();
    // The returned actions are parented to owner.
    QObject owner;
    EXPECT_TRUE(live->actionsAt(&edit, pointOf(&edit, 1), &owner).isEmpty());  // "see" is right

    // Position 5 lies inside "helo".
    QList<QAction*> items = live->actionsAt(&edit, pointOf(&edit, 5), &owner);
    // Suggestions come first, then a separator, Add to Dictionary and Ignore All.
    ASSERT_GE(items.size(), 4);
    EXPECT_EQ(items[0]->text(), "hello");
    EXPECT_TRUE(items[items.size() - 3]->isSeparator());
    EXPECT_EQ(items[items.size() - 2]->text(), "Add to Dictionary");
    EXPECT_EQ(items.last()->text(), "Ignore All");
    items[0]->trigger();
    EXPECT_EQ(edit.toPlainText(), "see hello and zork");
    // The replacement is an undoable edit.
    EXPECT_TRUE(edit.document()->isUndoAvailable());

    // Position 15 lies inside "zork".
    items = live->actionsAt(&edit, pointOf(&edit, 15), &owner);
    ASSERT_GE(items.size(), 3);
    items[items.size() - 2]->trigger();  // Add to Dictionary
    settle();
    EXPECT_TRUE(underlined(edit.document()).isEmpty());
    // Adding a word writes it to the user list in Spell.cfg.
    EXPECT_EQ(ReadSpellConfig(dir.filePath("Spell.cfg")).userWords, QStringList{"zork"});

    live->setEnabled(false);
    edit.setPlainText("blorb");
    // With checking off, no items are offered even for an unknown word.
    EXPECT_TRUE(live->actionsAt(&edit, pointOf(&edit, 2), &owner).isEmpty());  // live checking is off
}

TEST_F(LiveSpellTest, TheOwnersMenuGetsTheItemsForTheClickedWordWhileItIsOpen)
{
    edit.setPlainText("helo world");
    // A custom policy stops the editor from opening its own menu on the event.
    edit.setContextMenuPolicy(Qt::CustomContextMenu);
    live->setEnabled(true);
    live->attach(&edit);
    settle();
    QMenu menu;
    QAction* own = menu.addAction("Undo");
    live->extendMenu(&menu);
    QContextMenuEvent click(QContextMenuEvent::Mouse, pointOf(&edit, 2),
                            edit.viewport()->mapToGlobal(pointOf(&edit, 2)));
    // The event tells the spell layer which word was clicked.
    QCoreApplication::sendEvent(edit.viewport(), &click);
    // The signals are emitted by hand instead of opening the menu.
    emit menu.aboutToShow();
    ASSERT_GT(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions().first()->text(), "hello");
    // The spelling items go in front of the owner's own actions.
    EXPECT_EQ(menu.actions().last(), own);
    emit menu.aboutToHide();
    // The items are removed only after events have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(menu.actions(), QList<QAction*>{own});
}

TEST_F(LiveSpellTest, APlainTextBoxIsCheckedTooAndADestroyedBoxIsDropped)
{
    // Created with new so the test decides when it is destroyed.
    auto* box = new QPlainTextEdit;
    box->setPlainText("the dgo end");
    box->show();
    live->setEnabled(true);
    live->attach(box);
    settle();
    EXPECT_EQ(underlined(box->document()), QStringList{"dgo"});
    EXPECT_TRUE(live->isAttached(box));
    delete box;
    // Destroying the box detaches it at once.
    EXPECT_FALSE(live->isAttached(box));
    speller->ignoreWord("dgo");  // nothing left to recheck: must not touch the dead box
    // Running the queued work must leave the deleted box alone.
    settle();
}
