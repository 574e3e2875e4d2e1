/*
 * Runs TDayEditorFrame in the fixture's workspace against a real journal database. It checks row
 * creation on first opening, enciphered save and reload of formatted text, Save Error handling
 * that keeps the text, the info band for invalid keys, and deletion. The helpers open their own
 * Connection to the database file to add rows or install a refusing trigger from outside the
 * workspace, then check results through row() and the fixture's message record.
 */
#include "EditorFixture.h"

#include "editors/EditorTexts.h"
#include "editors/rtf/RtfCodec.h"
#include "storage/EntryCipher.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

using namespace qlr;
using qlr::test::EditorFixture;

namespace {

class DayEditorTest : public EditorFixture {
protected:
    // Makes every write to table Entry fail, as a journal that turned read-only would.
    void refuseWrites(bool on)
    {
        Connection c;
        c.open(paths.database());
        if (on)
            c.exec("CREATE TRIGGER refuse BEFORE UPDATE ON Entry BEGIN SELECT RAISE(ABORT, 'read-only'); END");
        else
            c.exec("DROP TRIGGER refuse");
    }
    void putEntry(const QString& key, const QByteArray& stored, const QString& modified)
    {
        Connection c;
        c.open(paths.database());
        // The key is bound as a number, just as the rows in these tests are keyed.
        c.exec("INSERT INTO Entry (sYYYYMMDD, Entry, ModifiedDateTime) VALUES (?, ?, ?)",
               {key.toLongLong(), stored, modified});
    }
    void expectSaveError()
    {
        ASSERT_GE(messages.count(), 1);
        EXPECT_EQ(messages.last().caption, "Save Error");
        // The text is compared exactly, including its "\r\n" and trailing spaces.
        EXPECT_EQ(messages.last().text,
                  "Possible error when saving data.   \r\nCheck that the database has not been moved "
                  "and that it is not set to read-only access.   ");
        EXPECT_EQ(messages.last().icon, MsgIcon::Error);
    }
};

}  // namespace

TEST_F(DayEditorTest, FirstOpeningCreatesAnEmptyRowAndMarksTheMonth)
{
    // Both spies are attached before OpenDay, so they catch the signals the opening sends.
    QSignalSpy months(workspace, &TEditorWorkspace::monthDaysChanged);
    QSignalSpy highlighted(workspace, &TEditorWorkspace::dayHighlighted);
    workspace->OpenDay(QDate(2009, 3, 5));

    const StoredRow r = row("20090305");
    EXPECT_TRUE(r.found);
    EXPECT_TRUE(r.entry.isEmpty());
    EXPECT_TRUE(r.modified.isEmpty());
    // ";05;" is the month's list after day 05 is marked.
    EXPECT_EQ(data->MonthDays("200903"), ";05;");
    ASSERT_EQ(months.count(), 1);
    EXPECT_EQ(months[0][0].toString(), "200903");
    ASSERT_GE(highlighted.count(), 1);
    EXPECT_EQ(highlighted.last()[0].toDate(), QDate(2009, 3, 5));

    TDayEditorFrame* day = activeDay();
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->objectName(), "aDayEditorFrame1");
    EXPECT_EQ(day->EditorKind, "Calendar");
    EXPECT_EQ(day->DateKey, "20090305");
    EXPECT_FALSE(day->fbIsModified());
    EXPECT_EQ(day->LastModifiedLabel->text(), "Last Mod: ");
    EXPECT_EQ(day->SizeLabel->text(), "0K");
    EXPECT_FALSE(day->LockImage->isHidden());
    EXPECT_EQ(day->TitleLabel->text(), "March  5, 2009 - Thursday");
    EXPECT_EQ(day->TodayLabel->text(), "Today");
    // A valid key gives the info band a height of 22, against 6 for an invalid key (790).
    EXPECT_EQ(day->TodayPanel->height(), 22);
    EXPECT_EQ(day->PreviousSpeedButton->toolTip(), "Prior Journal Entry");
    EXPECT_EQ(day->NextSpeedButton->toolTip(), "Next Journal Entry");
    // A new entry starts in default font 1.
    EXPECT_EQ(day->RichEdit->currentCharFormat().font().family(), settings->defaultFont(1).name);

    // Closing it untouched leaves the empty row in place.
    EXPECT_TRUE(workspace->CloseActiveTab());
    EXPECT_TRUE(row("20090305").found);
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(DayEditorTest, TypedFormattedTextSurvivesSaveCloseAndReopen)
{
    workspace->OpenDay(QDate(2009, 3, 5));
    TDayEditorFrame* day = activeDay();
    ASSERT_NE(day, nullptr);
    QTest::keyClicks(day->RichEdit, "Plain ");
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // The merge affects only text typed after it, so "Plain " stays normal. Positions 3 and 8 read
    // the characters inside "Plain" and "bold".
    day->RichEdit->mergeCurrentCharFormat(bold);
    QTest::keyClicks(day->RichEdit, "bold");
    EXPECT_TRUE(day->fbIsModified());
    EXPECT_TRUE(workspace->SaveAction->isEnabled());

    workspace->SaveAction->trigger();
    EXPECT_FALSE(day->fbIsModified());
    EXPECT_FALSE(workspace->SaveAction->isEnabled());
    const StoredRow saved = row("20090305");
    // The saved value is enciphered with the fixture's current key and deciphers back to RTF.
    EXPECT_TRUE(IsEncipheredText(saved.entry));
    EXPECT_TRUE(DecipherText(saved.entry, current).startsWith("{\\rtf"));
    // The modification time is the fixed clock's time in the stored text form. The label shows the
    // same time in the display form.
    EXPECT_EQ(saved.modified, "2009-03-05 14:07:09");
    EXPECT_EQ(day->LastModifiedLabel->text(), "Last Mod: 03/05/2009 " + LongTimeText(QTime(14, 7, 9)));
    // The size label reflects the stored, enciphered bytes, not the plain text.
    EXPECT_EQ(day->SizeLabel->text(), StoredSizeText(saved.entry.size()));
    EXPECT_FALSE(day->LockImage->isHidden());

    EXPECT_TRUE(workspace->CloseActiveTab());
    EXPECT_FALSE(workspace->hasTabs());
    workspace->OpenDay(QDate(2009, 3, 5));
    day = activeDay();
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->RichEdit->toPlainText(), "Plain bold");
    QTextCursor c(day->RichEdit->document());
    c.setPosition(3);
    EXPECT_NE(c.charFormat().fontWeight(), QFont::Bold);
    c.setPosition(8);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    EXPECT_FALSE(day->fbIsModified());
    EXPECT_EQ(day->LastModifiedLabel->text(), "Last Mod: " + LastModifiedText(QString("2009-03-05 14:07:09")));
    // Loading is not an edit the user can undo.
    EXPECT_FALSE(day->RichEdit->document()->isUndoAvailable());
}

TEST_F(DayEditorTest, SavingAnUnmodifiedEditorWritesNothing)
{
    // The stored modification time is set ahead of time, so the test can show that a save without
    // edits leaves it untouched.
    putEntry("20090301", *EncipherText("{\\rtf1 kept}", current), "2009-03-01 08:00:00");
    workspace->OpenDay(QDate(2009, 3, 1));
    TDayEditorFrame* day = activeDay();
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->RichEdit->toPlainText(), "kept");
    // SaveDay still reports success when it has nothing to write.
    EXPECT_TRUE(day->SaveDay());
    EXPECT_EQ(row("20090301").modified, "2009-03-01 08:00:00");
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(DayEditorTest, PlainRichTextRowShowsTheOpenLock)
{
    // RTF stored without enciphering loads as it is and shows the open lock.
    putEntry("20090302", "{\\rtf1\\ansi unlocked}", "");
    workspace->OpenDay(QDate(2009, 3, 2));
    TDayEditorFrame* day = activeDay();
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->RichEdit->toPlainText(), "unlocked");
    EXPECT_TRUE(day->LockImage->isHidden());
    EXPECT_FALSE(day->NoLockImage->isHidden());
    // The fixed clock's today is three days after this key.
    EXPECT_EQ(day->TodayLabel->text(), "3 Days Ago");
}

TEST_F(DayEditorTest, RefusedWriteShowsSaveErrorAndKeepsTheText)
{
    workspace->OpenDay(QDate(2009, 3, 5));
    TDayEditorFrame* day = activeDay();
    typeInto(day, "precious words");
    refuseWrites(true);
    EXPECT_FALSE(day->SaveDay());
    expectSaveError();
    EXPECT_TRUE(day->fbIsModified());
    EXPECT_EQ(day->RichEdit->toPlainText(), "precious words");
    // The stored entry stays empty and the last-modified label is unchanged, so nothing partial
    // was written.
    EXPECT_TRUE(row("20090305").entry.isEmpty());
    EXPECT_EQ(day->LastModifiedLabel->text(), "Last Mod: ");

    // A later Save tries again and succeeds once the journal takes writes.
    refuseWrites(false);
    workspace->SaveAction->trigger();
    EXPECT_FALSE(day->fbIsModified());
    EXPECT_EQ(DecipherText(row("20090305").entry, current).contains("precious words"), true);
}

TEST_F(DayEditorTest, TextTooLongToStoreIsASaveError)
{
    workspace->OpenDay(QDate(2009, 3, 5));
    TDayEditorFrame* day = activeDay();
    // The text is longer than kMaxStoredLength, and this gives the same Save Error as a refused
    // write.
    typeInto(day, QString(kMaxStoredLength + 10, QLatin1Char('w')));
    EXPECT_FALSE(workspace->SaveActiveEditor());
    expectSaveError();
    EXPECT_TRUE(day->fbIsModified());
    EXPECT_TRUE(row("20090305").entry.isEmpty());
}

TEST_F(DayEditorTest, InvalidKeyShrinksTheInfoBand)
{
    // The frame is built without a workspace. A key naming no real day blanks the title and the
    // relative-day label and shrinks the info band.
    TDayEditorFrame frame(*data, *settings);
    frame.LoadDay("20090230", QByteArray());
    EXPECT_EQ(frame.TodayLabel->text(), "");
    EXPECT_EQ(frame.TodayPanel->height(), 6);
    EXPECT_EQ(frame.TitleLabel->text(), "");
    // Loading a valid key restores the band. Since this key is the day after the fixed clock's
    // today, the label reads "Tomorrow".
    frame.LoadDay("20090306", QByteArray());
    EXPECT_EQ(frame.TodayLabel->text(), "Tomorrow");
    EXPECT_EQ(frame.TodayPanel->height(), 22);
}

TEST_F(DayEditorTest, DeleteDayRemovesRowAndMarkAndClosesTheTab)
{
    workspace->OpenDay(QDate(2009, 3, 3));
    workspace->OpenDay(QDate(2009, 3, 5));
    typeInto(activeDay(), "to be deleted");
    QSignalSpy months(workspace, &TEditorWorkspace::monthDaysChanged);
    // The workspace's DeleteDay shows no box (810) and deletes even though the entry was modified.
    workspace->DeleteDay();
    EXPECT_FALSE(row("20090305").found);
    // Only day 03 stays marked, and monthDaysChanged fires once for the month.
    EXPECT_EQ(data->MonthDays("200903"), ";03;;");
    ASSERT_EQ(months.count(), 1);
    EXPECT_EQ(months[0][0].toString(), "200903");
    EXPECT_EQ(workspace->tabs().size(), 1);
    // The deleted day's tab closes, and the other open day becomes active.
    EXPECT_EQ(activeDay()->DateKey, "20090303");
    EXPECT_EQ(messages.count(), 0);
    EXPECT_FALSE(row("20090305").found);  // the closing save did not bring it back
}
