// Commands whose journal work fails: each says what failed through the
// message seam, leaves rows, day lists and tabs as they were, and lets no
// exception out of the slot (the tests' application has no last guard).
#include "EditorFixture.h"

#include <QAction>
#include <QSignalSpy>

#include <functional>

using namespace qlr;
using qlr::test::EditorFixture;

namespace {

// Adds fault injection through SQL and a one-string snapshot of the state a user could see, so any
// change a failing command makes shows up in one comparison.
class CommandFailureTest : public EditorFixture {
protected:
    void failWith(const QString& sql) { data->connection().exec(sql); }
    // The state the user could see: rows, the month's list, the open tabs.
    QString journalAndTabs()
    {
        QStringList s;
        for (const Row& r : data->connection().query("SELECT sYYYYMMDD FROM Entry ORDER BY 1"))
            s.append(r[0].toString());
        s.append(data->MonthDays("200903"));
        for (const TCustomPageControl* t : workspace->tabs())
            s.append(t->pageKey());
        // Entry keys, the month's day list and the open tab keys are joined with spaces into one
        // string.
        return s.join(' ');
    }
};

}  // namespace

TEST_F(CommandFailureTest, EachFailingCommandSaysWhatFailedAndChangesNothing)
{
    struct Point {
        const char* name;
        std::function<void()> fault;
        std::function<void()> command;
        int boxes;  // message boxes the command shows, its last one telling what failed
        const char* caption;
        const char* text;
    };
    // The fixed clock makes Go To Today open the same day on every run.
    const auto openToday = [&] { workspace->GoToTodayAction->trigger(); };  // 5 March 2009
    const auto deleteActive = [&] {
        // The Yes answer is queued before the trigger so the delete's confirmation box is
        // accepted. That box is the first of the two this point expects.
        messages.answer(MsgAnswer::Yes);
        workspace->DeleteEntryAction->trigger();
    };
    const Point points[] = {
        {"a journal that refuses writes, opening a new day", [&] { failWith("PRAGMA query_only = ON"); }, openToday, 1,
         "Open Error",
         "The entry for March  5, 2009 - Thursday could not be opened.   \r\n\r\n"
         "The database file (QLR.db) or its folder has read access only."},
        {"the month's list refused after the new row",
         [&] { failWith("CREATE TRIGGER fault BEFORE UPDATE ON MonthLookup BEGIN SELECT RAISE(ABORT, 'x'); END"); },
         openToday, 1, "Open Error",
         "The entry for March  5, 2009 - Thursday could not be opened.   \r\n\r\n"
         "The journal database refused the change."},
        {"a stored text that cannot be deciphered",
         [&] {
             data->connection().exec("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (20090305, 'not*base64')");
             // An invalid stored value plus a month mark makes the row look like an existing entry
             // that cannot be deciphered.
             data->AddDayToMonthLookup("20090305");
         },
         openToday, 1, "Open Error",
         "The entry for March  5, 2009 - Thursday cannot be deciphered with the password in force.   \r\n\r\n"
         "It was not opened and is left as it is in the journal."},
        {"delete refused after the row, at the month's list",
         [&] {
             workspace->OpenDay(QDate(2009, 3, 2));
             // The day is opened before the fault, so the delete later reaches the row and fails
             // only at the month's list.
             failWith("CREATE TRIGGER fault BEFORE UPDATE ON MonthLookup BEGIN SELECT RAISE(ABORT, 'x'); END");
         },
         deleteActive, 2, "Delete Error",
         "The entry for March  2, 2009 - Monday could not be deleted.   \r\n\r\n"
         "The journal database refused the change."},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(p.name);
        // The previous point's fault is lifted first; otherwise the cleanup writes below would
        // themselves be refused.
        data->connection().exec("PRAGMA query_only = OFF");
        data->connection().exec("DROP TRIGGER IF EXISTS fault");
        workspace->CloseAllTabs();
        data->connection().exec("DELETE FROM Entry");
        data->connection().exec("DELETE FROM MonthLookup");
        workspace->OpenDay(QDate(2009, 3, 1));  // a day already open stays as it is
        p.fault();
        // The snapshot, box count and active editor are taken after the fault is set up, so only
        // the command's own effects are compared.
        const QString before = journalAndTabs();
        const int shown = messages.count();
        const TBaseEditorFrame* active = workspace->ActiveEditor();

        p.command();

        // ASSERT stops this point if the boxes did not appear, so last() is never read from the
        // wrong box.
        ASSERT_EQ(messages.count(), shown + p.boxes);
        EXPECT_EQ(messages.last().caption, p.caption);
        EXPECT_EQ(messages.last().text, p.text);
        EXPECT_EQ(messages.last().icon, MsgIcon::Error);
        EXPECT_EQ(journalAndTabs(), before);
        EXPECT_EQ(workspace->ActiveEditor(), active);
    }
}

// The mended fault: a save whose row is gone no longer reports success.
TEST_F(CommandFailureTest, SaveOfADeletedRowKeepsTheTextAndSaysSo)
{
    workspace->OpenDay(QDate(2009, 3, 5));
    TDayEditorFrame* day = activeDay();
    typeInto(day, "not to be lost");
    data->connection().exec("DELETE FROM Entry");
    workspace->SaveAction->trigger();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Save Error");
    EXPECT_TRUE(day->fbIsModified());
    EXPECT_EQ(day->RichEdit->toPlainText(), "not to be lost");
    // The row is not recreated by the save, and the typed text stays in the editor, still marked
    // modified.
    EXPECT_FALSE(row("20090305").found);
}

TEST_F(CommandFailureTest, DeletedEntryIsNoLongerModifiedSoClosingWritesNothing)
{
    workspace->OpenDay(QDate(2009, 3, 5));
    TDayEditorFrame* day = activeDay();
    typeInto(day, "deleted while modified");
    QSignalSpy modified(day, &TBaseEditorFrame::modifiedChanged);
    day->DeleteDay();
    EXPECT_FALSE(day->fbIsModified());
    // The spy shows that DeleteDay clears the flag with exactly one modifiedChanged signal.
    ASSERT_EQ(modified.count(), 1);
    EXPECT_TRUE(workspace->CloseActiveTab());
    // Because the flag is already clear, closing shows no box, and the row and the month's day
    // stay gone.
    EXPECT_EQ(messages.count(), 0);
    EXPECT_FALSE(row("20090305").found);
    EXPECT_EQ(data->MonthDays("200903"), ";;");
}
