/*
 * Tests TSpellSession, which walks a QTextDocument from misspelt word to misspelt word. `next()`
 * moves to the next word the speller rejects and gives its text and position, and `current()`
 * gives that word again. The session then acts on it with replace, replaceAll, ignore or
 * ignoreAll, and the next call to `next()` goes on from there.
 */
#include "spell/core/SpellSession.h"
#include "spell/core/Speller.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "SpellFixture.h"

using namespace qlr;

using SpellSessionTest = test::SpellerFixture;

TEST_F(SpellSessionTest, StepsThroughMisspeltWordsAndReplacesThem)
{
    QTextDocument doc;
    // The second "teh" is at 24: "teh quick brwn fox" and its newline take 19 characters, and
    // "over " takes 5 more.
    doc.setPlainText("teh quick brwn fox\nover teh lazy dgo");
    TSpellSession s(&doc, *speller);
    auto w = s.next();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->word, "teh");
    EXPECT_EQ(w->position, 0);
    // Replacing with a word of the same length leaves later positions where they were.
    s.replace("the");
    w = s.next();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->word, "brwn");
    s.ignore();
    w = s.next();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->word, "teh");
    EXPECT_EQ(w->position, 24);
    // Ignore covers only this occurrence; the same word further on would still stop the session.
    s.ignore();
    EXPECT_EQ(s.next()->word, "dgo");
    s.replace("dog");
    EXPECT_FALSE(s.next());
    EXPECT_EQ(doc.toPlainText(), "the quick brwn fox\nover teh lazy dog");
}

TEST_F(SpellSessionTest, ReplaceAllChangesEveryWholeWordInOneUndoStep)
{
    QTextDocument doc;
    doc.setPlainText("fox teh\nteh tehs teh");
    TSpellSession s(&doc, *speller);
    s.next();  // "teh" in the first line
    // "fox " puts the first "teh" at 4.
    EXPECT_EQ(s.current()->position, 4);
    // Returns the count of whole-word matches: three "teh", while "tehs" is left alone.
    EXPECT_EQ(s.replaceAll("the"), 3);
    EXPECT_EQ(doc.toPlainText(), "fox the\nthe tehs the");
    EXPECT_EQ(s.next()->word, "tehs");  // goes on after the replaced word
    // A single undo brings back all three occurrences, so replaceAll is one edit block.
    doc.undo();
    EXPECT_EQ(doc.toPlainText(), "fox teh\nteh tehs teh");
}

TEST_F(SpellSessionTest, ReplacementKeepsTheWordsFormatAndIgnoreAllCoversLaterOnes)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("a ");
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // "wrold" is bold and covers positions 2 to 6, after "a ".
    c.insertText("wrold", bold);
    c.insertText(" zork end zork", QTextCharFormat());
    TSpellSession s(&doc, *speller);
    ASSERT_EQ(s.next()->word, "wrold");
    s.replace("world");
    QTextCursor at(&doc);
    at.setPosition(3);  // the format of the character before the cursor: "w"
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    at.setPosition(7);  // "d"
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    at.setPosition(8);  // the blank after it
    EXPECT_NE(at.charFormat().fontWeight(), QFont::Bold);
    ASSERT_EQ(s.next()->word, "zork");
    // ignoreAll passes the word to the speller for the rest of the run, so the later "zork" is no
    // longer flagged.
    s.ignoreAll();
    EXPECT_FALSE(s.next());
    EXPECT_TRUE(speller->isCorrect("zork"));
}
