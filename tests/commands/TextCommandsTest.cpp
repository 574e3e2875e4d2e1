/*
 * Exercises the text formatting commands directly on plain QTextEdit widgets, without windows or
 * key events. Each command acts on the editor's current selection, or on the format used for the
 * next typed text when nothing is selected. The tests read the results back through FormatAt,
 * StyleOf, SelectionStyle, SelectionFont and HasBullets. MixedText builds a three-run document
 * shared by the tests that need formats to differ from character to character. The tests also
 * cover the special colour values, plain-text paste through the system clipboard, and time stamps
 * whose text comes from a fixed clock and the default locale.
 */
#include "editors/commands/TextCommands.h"

#include "CommandsTestSupport.h"
#include "core/Clock.h"
#include "settings/SettingsData.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <gtest/gtest.h>

using namespace qlr;
using qlr::test::FormatAt;
using qlr::test::Select;

namespace {

// "plain ITALIC bold": 0-5 plain, 6-12 italic, 13-17 bold.
void MixedText(QTextEdit& edit)
{
    // Clears first, so the same editor can be refilled and the run positions stay as described.
    edit.clear();
    QTextCursor c(edit.document());
    c.insertText(QStringLiteral("plain "));
    QTextCharFormat italic;
    italic.setFontItalic(true);
    c.insertText(QStringLiteral("ITALIC "), italic);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("bold"), bold);
}

TEST(StyleToggle, EachBitSwitchesOnThenOff)
{
    struct Case {
        int bit;
    } cases[] = {{StyleBold}, {StyleItalic}, {StyleUnderline}, {StyleStrikeOut}};
    for (const Case& k : cases) {
        QTextEdit edit;
        edit.setPlainText(QStringLiteral("word"));
        Select(edit, 0, 4);
        ToggleStyle(&edit, k.bit);
        // Checks both a character's format and SelectionStyle, so the readback agrees with what
        // was applied; the second toggle must clear the bit again.
        EXPECT_EQ(StyleOf(FormatAt(edit.document(), 3)), k.bit) << k.bit;
        EXPECT_EQ(SelectionStyle(&edit), k.bit);
        ToggleStyle(&edit, k.bit);
        EXPECT_EQ(StyleOf(FormatAt(edit.document(), 0)), 0) << k.bit;
    }
}

TEST(StyleToggle, PartlyBoldSelectionFollowsItsFirstCharacter)
{
    struct Case {
        int anchor, position;  // selection as the user made it
        bool boldAfter;
    } cases[] = {
        {10, 17, true},   // "LIC bold": starts on italic, not bold: bold goes on
        {17, 10, true},   // the same, selected backwards
        {13, 17, false},  // "bold": bold goes off
        {15, 2, true},    // backwards from bold into "ain": starts on plain text
    };
    for (const Case& k : cases) {
        QTextEdit edit;
        MixedText(edit);
        QTextCursor c = edit.textCursor();
        c.setPosition(k.anchor);
        c.setPosition(k.position, QTextCursor::KeepAnchor);
        edit.setTextCursor(c);
        // The toggle looks at the first character in text order, the lower of anchor and position,
        // whatever the direction of the selection. Every selected character then gets the same
        // result.
        ToggleStyle(&edit, StyleBold);
        // Each selected character is checked, from the smaller end up to but not including the
        // larger end.
        for (int pos = std::min(k.anchor, k.position); pos < std::max(k.anchor, k.position); ++pos)
            EXPECT_EQ(bool(StyleOf(FormatAt(edit.document(), pos)) & StyleBold), k.boldAfter)
                << k.anchor << "-" << k.position << " at " << pos;
    }
}

TEST(StyleToggle, OtherStylesOfEachCharacterAreKept)
{
    QTextEdit edit;
    MixedText(edit);
    Select(edit, 0, 17);
    ToggleStyle(&edit, StyleUnderline);
    // Underline is added to each run while the italic and bold already on the runs stay.
    EXPECT_EQ(StyleOf(FormatAt(edit.document(), 0)), StyleUnderline);
    EXPECT_EQ(StyleOf(FormatAt(edit.document(), 7)), StyleUnderline | StyleItalic);
    EXPECT_EQ(StyleOf(FormatAt(edit.document(), 14)), StyleUnderline | StyleBold);
}

TEST(StyleToggle, WithoutSelectionSetsTheStyleOfTextTypedNext)
{
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("ab"));
    Select(edit, 1, 0);
    ToggleStyle(&edit, StyleBold);
    EXPECT_EQ(SelectionStyle(&edit), StyleBold);
    edit.textCursor().insertText(QStringLiteral("X"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("aXb"));
    // With no selection, the toggle changes only the format for the next typed text: the inserted
    // "X" is bold and the existing "a" is not.
    EXPECT_EQ(StyleOf(FormatAt(edit.document(), 1)), StyleBold);
    EXPECT_EQ(StyleOf(FormatAt(edit.document(), 0)), 0);
}

TEST(Bullets, OnRaisesSmallLeftIndentsOffClearsThem)
{
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("one\ntwo\nthree"));
    QTextCursor second(edit.document()->findBlockByNumber(1));
    QTextBlockFormat wide;
    wide.setLeftMargin(PointsToPx(20));
    second.mergeBlockFormat(wide);

    // Positions 0 to 6 cover all of "one" and the "tw" of block 1, so blocks 0 and 1 are bulleted
    // and block 2 is not.
    Select(edit, 0, 6);  // "one" and "tw"
    ToggleBullets(&edit);
    const QTextBlock b0 = edit.document()->findBlockByNumber(0);
    const QTextBlock b1 = edit.document()->findBlockByNumber(1);
    const QTextBlock b2 = edit.document()->findBlockByNumber(2);
    ASSERT_NE(b0.textList(), nullptr);
    EXPECT_EQ(b0.textList(), b1.textList());
    EXPECT_EQ(b0.textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(b2.textList(), nullptr);
    // Block 0 had no margin and is raised to 10 points. Block 1 already had 20 points, which is
    // more, so it keeps 20.
    EXPECT_DOUBLE_EQ(b0.blockFormat().leftMargin(), PointsToPx(10));
    EXPECT_DOUBLE_EQ(b1.blockFormat().leftMargin(), PointsToPx(20));
    EXPECT_TRUE(HasBullets(&edit));

    ToggleBullets(&edit);
    for (int n = 0; n < 2; ++n) {
        const QTextBlock b = edit.document()->findBlockByNumber(n);
        EXPECT_EQ(b.textList(), nullptr);
        // Turning bullets off sets the margin to 0 in both blocks, including the 20 points block 1
        // had before bullets.
        EXPECT_DOUBLE_EQ(b.blockFormat().leftMargin(), 0);
    }
    EXPECT_FALSE(HasBullets(&edit));
}

TEST(Alignment, SetsTheSelectedParagraphs)
{
    for (Qt::Alignment a : {Qt::AlignHCenter, Qt::AlignRight, Qt::AlignLeft}) {
        QTextEdit edit;
        edit.setPlainText(QStringLiteral("one\ntwo\nthree"));
        // Positions 1 to 6 run from inside "one" into "two", so blocks 0 and 1 are aligned and
        // block 2 is not.
        Select(edit, 1, 5);
        SetAlignment(&edit, a);
        EXPECT_TRUE(edit.document()->findBlockByNumber(0).blockFormat().alignment() & a);
        EXPECT_TRUE(edit.document()->findBlockByNumber(1).blockFormat().alignment() & a);
        // The block-2 check is made only for centre and right alignment.
        if (a != Qt::AlignLeft) {
            EXPECT_FALSE(edit.document()->findBlockByNumber(2).blockFormat().alignment() & a);
        }
    }
}

TEST(Shift, MovesEachParagraphsFirstIndentByTwelvePoints)
{
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("one\ntwo\nthree"));
    QTextCursor first(edit.document()->findBlockByNumber(0));
    QTextBlockFormat f;
    f.setTextIndent(PointsToPx(24));
    first.mergeBlockFormat(f);

    // The caret at 5 is inside "two". That block has no indent, so a negative shift gives it -12
    // points.
    Select(edit, 5, 0);
    ShiftFirstIndent(&edit, -kShiftPoints);  // no indent: -12 points
    EXPECT_DOUBLE_EQ(edit.document()->findBlockByNumber(1).blockFormat().textIndent(), PointsToPx(-12));

    Select(edit, 0, 6);
    // Blocks 0 and 1 are selected: block 0 goes from 24 to 36 points and block 1 from -12 to 0.
    // Block 2 was never indented and stays 0.
    ShiftFirstIndent(&edit, kShiftPoints);
    EXPECT_DOUBLE_EQ(edit.document()->findBlockByNumber(0).blockFormat().textIndent(), PointsToPx(36));
    EXPECT_DOUBLE_EQ(edit.document()->findBlockByNumber(1).blockFormat().textIndent(), 0);
    EXPECT_DOUBLE_EQ(edit.document()->findBlockByNumber(2).blockFormat().textIndent(), 0);
    // A single undo takes block 0 back to 24 points.
    edit.undo();
    EXPECT_DOUBLE_EQ(edit.document()->findBlockByNumber(0).blockFormat().textIndent(), PointsToPx(24));
}

TEST(Fonts, ApplyingAFontSetsStyleNameSizeAndColour)
{
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("some text"));
    Select(edit, 0, 4);
    FontSetting font;
    font.name = QStringLiteral("Courier New");
    font.size = 14;
    font.italic = true;
    font.strikeout = true;
    font.colour = RgbValue(0, 0, 128);
    ApplyFont(&edit, font);
    const QTextCharFormat f = FormatAt(edit.document(), 2);
    EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")});
    EXPECT_DOUBLE_EQ(f.fontPointSize(), 14);
    EXPECT_EQ(StyleOf(f), StyleItalic | StyleStrikeOut);
    EXPECT_EQ(f.foreground().color(), QColor(0, 0, 128));
    // Only "some" was selected, so position 6 inside "text" keeps no explicit size.
    EXPECT_FALSE(FormatAt(edit.document(), 6).hasProperty(QTextFormat::FontPointSize));

    // SelectionFont reads the applied name, size, styles and colour back from the selection.
    const FontSetting back = SelectionFont(&edit);
    EXPECT_EQ(back.name, font.name);
    EXPECT_EQ(back.size, 14);
    EXPECT_TRUE(back.italic && back.strikeout && !back.bold && !back.underline);
    EXPECT_EQ(back.colour, font.colour);

    // A font in the window-text colour gives automatic text colour.
    font.colour = 0xFF000008u;
    ApplyFont(&edit, font);
    // This colour value leaves no foreground brush on the text, yet SelectionFont still reports
    // the value that was applied.
    EXPECT_FALSE(FormatAt(edit.document(), 2).hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(SelectionFont(&edit).colour, 0xFF000008u);
}

TEST(Colours, SpecialValuesSelectAutomaticColourAndNoHighlight)
{
    struct Case {
        ColourValue value;
        bool textSet;  // true: an explicit colour remains
        bool highlightSet;
    } cases[] = {
        {RgbValue(255, 0, 0), true, true}, {kColourNone, false, false},
        {kColourDefault, false, false},    {0xFF000008u, false, true},  // window text: automatic text, a real highlight
        {0xFF000005u, true, false},                                     // window: a real text colour, no highlight
    };
    for (const Case& k : cases) {
        QTextEdit edit;
        edit.setPlainText(QStringLiteral("abcdef"));
        Select(edit, 0, 6);
        // The whole text first gets green text and a yellow highlight, so removing or keeping each
        // one on positions 1–3 is visible against the rest.
        SetTextColour(&edit, RgbValue(0, 128, 0));
        SetHighlight(&edit, RgbValue(255, 255, 0));
        Select(edit, 1, 3);
        SetTextColour(&edit, k.value);
        SetHighlight(&edit, k.value);
        const QTextCharFormat inside = FormatAt(edit.document(), 2);
        // textSet and highlightSet say whether an explicit brush stays after the case's value is
        // applied to positions 1–3.
        EXPECT_EQ(inside.hasProperty(QTextFormat::ForegroundBrush), k.textSet) << k.value;
        EXPECT_EQ(inside.hasProperty(QTextFormat::BackgroundBrush), k.highlightSet) << k.value;
        if (k.value == RgbValue(255, 0, 0)) {
            EXPECT_EQ(inside.foreground().color(), QColor(255, 0, 0));
            EXPECT_EQ(inside.background().color(), QColor(255, 0, 0));
        }
        // Outside the selection nothing changed.
        EXPECT_EQ(FormatAt(edit.document(), 0).foreground().color(), QColor(0, 128, 0));
        EXPECT_EQ(FormatAt(edit.document(), 5).background().color(), QColor(255, 255, 0));
    }
}

TEST(Colours, RemovingTheHighlightAcrossRunsKeepsTheirOtherFormats)
{
    QTextEdit edit;
    MixedText(edit);
    Select(edit, 0, 17);
    SetHighlight(&edit, RgbValue(255, 255, 0));
    SetTextColour(&edit, RgbValue(0, 0, 255));
    // Positions 3 to 15 start in "plain", cross all of "ITALIC " and end inside "bold".
    Select(edit, 3, 12);  // across all three runs
    SetHighlight(&edit, kColourNone);
    SetTextColour(&edit, kColourNone);
    for (int pos = 3; pos < 15; ++pos) {
        const QTextCharFormat f = FormatAt(edit.document(), pos);
        EXPECT_FALSE(f.hasProperty(QTextFormat::BackgroundBrush)) << pos;
        EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush)) << pos;
    }
    // Clearing the colours kept each run's own style: italic at 8, bold at 14.
    EXPECT_EQ(StyleOf(FormatAt(edit.document(), 8)), StyleItalic);
    EXPECT_EQ(StyleOf(FormatAt(edit.document(), 14)), StyleBold);
    // Positions 2 and 15 lie just outside the range and keep their brushes.
    EXPECT_TRUE(FormatAt(edit.document(), 2).hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_TRUE(FormatAt(edit.document(), 15).hasProperty(QTextFormat::ForegroundBrush));
    // One undo reverts only the last command, the text-colour removal, so position 8 has its blue
    // foreground again.
    edit.undo();
    EXPECT_TRUE(FormatAt(edit.document(), 8).hasProperty(QTextFormat::ForegroundBrush));
}

TEST(Colours, RemovingTheHighlightWithoutSelectionAffectsTextTypedNext)
{
    QTextEdit edit;
    Select(edit, 0, 0);
    SetHighlight(&edit, RgbValue(255, 255, 0));
    edit.textCursor().insertText(QStringLiteral("a"));
    SetHighlight(&edit, kColourNone);
    edit.textCursor().insertText(QStringLiteral("b"));
    // Without a selection, each call changes only the format for the next typed character: "a" is
    // highlighted and "b" is not.
    EXPECT_TRUE(FormatAt(edit.document(), 0).hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_FALSE(FormatAt(edit.document(), 1).hasProperty(QTextFormat::BackgroundBrush));
}

TEST(PasteSimpleText, PastesPlainTextInTheFormatAtTheCaretAndLeavesItOnTheClipboard)
{
    QClipboard* clipboard = QApplication::clipboard();
    auto* mime = new QMimeData;
    // The clipboard carries both HTML, with bold and red, and plain text. The paste must use only
    // the plain text.
    mime->setHtml(QStringLiteral("<b>big</b> <span style=\"color:#ff0000\">red</span>"));
    mime->setText(QStringLiteral("big red"));
    clipboard->setMimeData(mime);

    QTextEdit edit;
    QTextCursor c(edit.document());
    QTextCharFormat italic;
    italic.setFontItalic(true);
    // The brackets are italic and the caret goes between them, so the pasted text takes the italic
    // format at the caret.
    c.insertText(QStringLiteral("[]"), italic);
    Select(edit, 1, 0);
    PasteSimpleText(&edit);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("[big red]"));
    for (int pos = 1; pos < 8; ++pos) {
        EXPECT_EQ(StyleOf(FormatAt(edit.document(), pos)), StyleItalic) << pos;
        // Every pasted character is italic only and has no red foreground, so none of the HTML
        // formatting came through.
        EXPECT_FALSE(FormatAt(edit.document(), pos).hasProperty(QTextFormat::ForegroundBrush));
    }
    // Afterwards the clipboard holds only the plain text; its HTML form is gone.
    EXPECT_FALSE(clipboard->mimeData()->hasHtml());
    EXPECT_EQ(clipboard->text(), QStringLiteral("big red"));
}

TEST(PasteSimpleText, ClipboardWithoutTextPastesNothing)
{
    auto* mime = new QMimeData;
    mime->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QApplication::clipboard()->setMimeData(mime);
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("x"));
    // An image-only clipboard has no text, so nothing is inserted and the clipboard keeps its
    // image.
    PasteSimpleText(&edit);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("x"));
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasImage());
}

TEST(TimeStamps, LongTimeFormatWithoutZone)
{
    EXPECT_EQ(LongTimeText(QTime(10, 38, 17)), QStringLiteral("10:38:17 AM"));
    EXPECT_EQ(LongTimeText(QTime(22, 5, 0)), QStringLiteral("10:05:00 PM"));
    // The time text follows the default locale: US English gives a 12-hour time with AM or PM,
    // German a 24-hour time.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(LongTimeText(QTime(22, 5, 0)), QStringLiteral("22:05:00"));
    // Sets the default back to US English, so later tests see a 12-hour format.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST(TimeStamps, InsertReplacesTheSelection)
{
    FixedClock clock(QDateTime(QDate(2009, 12, 31), QTime(10, 38, 17)));
    ScopedClock scoped(clock);
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("at NOON today"));
    // Positions 3 to 7 select "NOON", which the time replaces.
    Select(edit, 3, 4);
    InsertTimeStamp(&edit);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("at 10:38:17 AM today"));
}

TEST(TimeStamps, AppendAddsAnEmptyLineAndATimeLineWithTheCaretAtTheEnd)
{
    FixedClock clock(QDateTime(QDate(2009, 12, 31), QTime(15, 4, 5)));
    ScopedClock scoped(clock);
    struct Case {
        QString before, after;
    } cases[] = {
        {QStringLiteral("Dear diary"), QStringLiteral("Dear diary\n\n3:04:05 PM")},
        {QString(), QStringLiteral("\n3:04:05 PM")},
    };
    for (const Case& k : cases) {
        QTextEdit edit;
        edit.setPlainText(k.before);
        Select(edit, 0, 0);
        AppendEntryTimeStamp(&edit);
        EXPECT_EQ(edit.toPlainText(), k.after);
        // The caret ends at the very end of the new text, with nothing selected, whatever it was
        // before.
        EXPECT_EQ(edit.textCursor().position(), k.after.size());
        EXPECT_FALSE(edit.textCursor().hasSelection());
    }
}

}  // namespace
