// Going to a date and stepping between stored entries from the main window,
// and finishing a to-do item into today's entry.
#include "app/MainUnit.h"
#include "app/Startup.h"
#include "core/Clock.h"
#include "core/TestSupport.h"
#include "editors/DayEditorUnit.h"
#include "editors/EditorWorkspace.h"
#include "editors/RichEdit.h"
#include "panels/AddToDoUnit.h"
#include "panels/CalendarEntriesUnit.h"
#include "panels/GoToCalendarEntryUnit.h"
#include "panels/ToDoUnit.h"
#include "storage/DatabaseUnit.h"
#include "storage/Table.h"
#include "storage/ToDoStore.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "AppFolderFixture.h"
#include "TestWaits.h"

using namespace qlr;

namespace {

class SteppingTest : public test::AppFolderFixture {
protected:
    QString activeKey(TMainForm& form)
    {
        auto* day = qobject_cast<TDayEditorFrame*>(form.workspace()->ActiveEditor());
        return day ? day->DateKey : QString();
    }
    void waitForStep(TMainForm& form)
    {
        ASSERT_TRUE(form.NextDayTimer->isActive());
        ASSERT_TRUE(test::WaitUntil([&] { return !form.NextDayTimer->isActive(); }));
    }

    FixedClock clock{QDateTime(QDate(2009, 1, 15), QTime(21, 30))};
    ScopedClock useClock{clock};
    test::ScriptedMessages messages;
};

}  // namespace

TEST_F(SteppingTest, F8AndF7ReplaceTheTabByTheNeighbouringEntry)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    TMainForm& form = s.mainForm();
    form.StartupTimerTimer();  // settled first: today's entry opens now, not during a step
    for (const QDate& d : {QDate(2008, 12, 3), QDate(2008, 12, 20), QDate(2008, 12, 10)})
        form.OpenDay(d);
    form.workspace()->CloseAllTabs();
    form.UpdateCommands();
    EXPECT_FALSE(form.NextJournalEntryAction->isEnabled());

    form.OpenDay(QDate(2008, 12, 10));
    form.UpdateCommands();
    ASSERT_TRUE(form.NextJournalEntryAction->isEnabled());
    form.NextJournalEntryAction->trigger();
    EXPECT_EQ(activeKey(form), "20081210");  // nothing happens inside the key press
    waitForStep(form);
    EXPECT_EQ(activeKey(form), "20081220");
    EXPECT_EQ(form.workspace()->tabs().size(), 1);

    form.PreviousJournalEntryAction->trigger();
    waitForStep(form);
    form.PreviousJournalEntryAction->trigger();
    waitForStep(form);
    EXPECT_EQ(activeKey(form), "20081203");
    // The oldest entry steps onto itself.
    form.PreviousJournalEntryAction->trigger();
    waitForStep(form);
    EXPECT_EQ(activeKey(form), "20081203");
    EXPECT_EQ(form.workspace()->tabs().size(), 1);
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(SteppingTest, GoToADateYearsBackOpensItAndShowsItsMonthFirst)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    TMainForm& form = s.mainForm();
    form.StartupTimerTimer();
    TGoToCalendarEntryForm* go = form.goToForm();
    QTimer::singleShot(0, go, [go] {
        go->DateTimePicker1->setDate(QDate(2001, 6, 9));
        go->OkButtonClick();
    });
    form.GoToCalendarEntryActionExecute();
    EXPECT_EQ(activeKey(form), "20010609");
    EXPECT_EQ(form.calendar()->DisplayedMonth().year(), 2001);
    EXPECT_EQ(form.calendar()->DisplayedMonth().month(), 6);
}

TEST_F(SteppingTest, CompletedWritesTheDoneLineIntoTodaysEntryAndDropsTheItem)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    TMainForm& form = s.mainForm();
    form.StartupTimerTimer();
    form.workspace()->CloseAllTabs();  // today's entry is opened by Completed itself
    const QString key = ToDoStore(s.data().connection()).Add(kNoTargetDate, "High", "water plants");
    form.toDoFrame()->RefreshToDoList();
    form.EditToDoItem(key);
    ASSERT_TRUE(form.toDoForm()->isVisible());
    form.toDoForm()->CompletedButtonClick();
    EXPECT_EQ(activeKey(form), "20090115");
    EXPECT_TRUE(form.workspace()->ActiveEditor()->RichEdit->toPlainText().endsWith("Done: water plants"));
    EXPECT_EQ(form.toDoFrame()->count(), 0);
    EXPECT_FALSE(form.toDoForm()->isVisible());
}
