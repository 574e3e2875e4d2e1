// Going to a date and stepping between stored entries from the main window,
// and finishing a to-do item into today's entry.
#include "app/CommandEnabling.h"
#include "app/DayNavigation.h"
#include "app/MainLayout.h"
#include "app/MainUnit.h"
#include "app/SearchCommands.h"
#include "app/Startup.h"
#include "app/ToDoCommands.h"
#include "core/Clock.h"
#include "testsupport/TestSupport.h"
#include "editors/DayEditorUnit.h"
#include "editors/EditorWorkspace.h"
#include "editors/RichEdit.h"
#include "panels/AddToDoUnit.h"
#include "panels/CalendarEntriesUnit.h"
#include "panels/GoToCalendarEntryUnit.h"
#include "panels/ToDoUnit.h"
#include "search/SearchResultsPanel.h"
#include "storage/DatabaseUnit.h"
#include "storage/Connection.h"
#include "storage/ToDoStore.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "AppFolderFixture.h"
#include "TestWaits.h"

using namespace qlr;

namespace {

// Each test starts the whole program on the fixture's app folder. Message boxes are answered by
// the scripted messages object, and its count shows whether any box was raised.
class SteppingTest : public test::AppFolderFixture {
protected:
    // Gives the date key of the active tab. It gives an empty string when no tab is active or when
    // the active tab is not a day editor.
    QString activeKey(TMainForm& form)
    {
        auto* day = qobject_cast<TDayEditorFrame*>(form.workspace()->ActiveEditor());
        return day ? day->DateKey : QString();
    }
    // Stepping is deferred: the action only starts NextDayTimer, and the tab changes when the
    // timer fires. So this checks that the timer was started and then waits for it to stop. A
    // failed check here ends only this helper, not the calling test.
    void waitForStep(TDayNavigation& days)
    {
        ASSERT_TRUE(days.NextDayTimer->isActive());
        ASSERT_TRUE(test::WaitUntil([&] { return !days.NextDayTimer->isActive(); }));
    }

    // 15 January 2009 is today in every test here, so today's entry key is 20090115. The
    // ScopedClock is declared after the clock, so it is torn down before it.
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
    // Opening these days stores an entry for each, so 3, 10 and 20 December 2008 are the stored
    // entries stepped between.
    for (const QDate& d : {QDate(2008, 12, 3), QDate(2008, 12, 20), QDate(2008, 12, 10)})
        s.days().OpenDay(d);
    // With no tab open there is nothing to step from, so the next-entry command is disabled.
    form.workspace()->CloseAllTabs();
    form.commandUpdates().UpdateCommands();
    EXPECT_FALSE(form.appActions()[AppAction::NextJournalEntryAction]->isEnabled());

    s.days().OpenDay(QDate(2008, 12, 10));
    // UpdateCommands is called so the enabled state reflects the reopened day tab.
    form.commandUpdates().UpdateCommands();
    ASSERT_TRUE(form.appActions()[AppAction::NextJournalEntryAction]->isEnabled());
    form.appActions()[AppAction::NextJournalEntryAction]->trigger();
    EXPECT_EQ(activeKey(form), "20081210");  // nothing happens inside the key press
    waitForStep(s.days());
    EXPECT_EQ(activeKey(form), "20081220");
    // The neighbouring entry replaces the tab rather than opening a new tab beside it.
    EXPECT_EQ(form.workspace()->tabs().size(), 1);

    // Two backward steps go from 20 to 10 and then to 3 December, one timer run each.
    form.appActions()[AppAction::PreviousJournalEntryAction]->trigger();
    waitForStep(s.days());
    form.appActions()[AppAction::PreviousJournalEntryAction]->trigger();
    waitForStep(s.days());
    EXPECT_EQ(activeKey(form), "20081203");
    // The oldest entry steps onto itself.
    form.appActions()[AppAction::PreviousJournalEntryAction]->trigger();
    waitForStep(s.days());
    EXPECT_EQ(activeKey(form), "20081203");
    EXPECT_EQ(form.workspace()->tabs().size(), 1);
    // Stepping past the oldest entry raises no message box either.
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(SteppingTest, GoToADateYearsBackOpensItAndShowsItsMonthFirst)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    TMainForm& form = s.mainForm();
    form.StartupTimerTimer();
    // The go-to call below waits for the form to be answered, so the answer is queued with a
    // zero-delay timer and runs inside that wait. It picks 9 June 2001 and presses OK.
    TGoToCalendarEntryForm* go = s.days().goToForm();
    QTimer::singleShot(0, go, [go] {
        go->DateTimePicker1->setDate(QDate(2001, 6, 9));
        go->OkButtonClick();
    });
    s.days().GoToCalendarEntryActionExecute();
    EXPECT_EQ(activeKey(form), "20010609");
    // Going years back also moves the calendar to June 2001, not only the tab.
    EXPECT_EQ(s.days().calendar()->DisplayedMonth().year(), 2001);
    EXPECT_EQ(s.days().calendar()->DisplayedMonth().month(), 6);
}

TEST_F(SteppingTest, CompletedWritesTheDoneLineIntoTodaysEntryAndDropsTheItem)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    TMainForm& form = s.mainForm();
    form.StartupTimerTimer();
    form.workspace()->CloseAllTabs();  // today's entry is opened by Completed itself
    // Add returns the new item's key, and kNoTargetDate gives the item no date. RefreshToDoList
    // puts the item in the list before it is edited.
    const QString key = ToDoStore(s.data().connection()).Add(kNoTargetDate, "High", "water plants");
    s.toDo().toDoFrame()->RefreshToDoList();
    s.toDo().EditToDoItem(key);
    ASSERT_TRUE(s.toDo().toDoForm()->isVisible());
    // Completing appends the done line to the end of today's entry and opens that entry. It also
    // drops the item from the list and hides the form.
    s.toDo().toDoForm()->CompletedButtonClick();
    EXPECT_EQ(activeKey(form), "20090115");
    EXPECT_TRUE(form.workspace()->ActiveEditor()->RichEdit->toPlainText().endsWith("Done: water plants"));
    EXPECT_EQ(s.toDo().toDoFrame()->count(), 0);
    EXPECT_FALSE(s.toDo().toDoForm()->isVisible());
}

// The list is not made at start while its panel is closed: the window's
// settling makes and fills it, once, in its place in the Tab order (after the
// quick search box, before the editors opened since).
TEST_F(SteppingTest, AClosedToDoListIsMadeOnceTheWindowSettlesInItsTabPlace)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    TMainForm& form = s.mainForm();
    ToDoStore(s.data().connection()).Add(kNoTargetDate, "High", "water plants");
    ASSERT_TRUE(form.isVisible());
    // The panel is closed at start, and no list frame exists yet.
    ASSERT_FALSE(TMainLayout::shown(form.layout().ToDoPanel));
    EXPECT_EQ(form.findChild<TToDoFrame*>(), nullptr);

    form.StartupTimerTimer();  // opens today's entry, then settles
    // After settling exactly one list frame exists. It is the one the to-do unit hands out, and it
    // already holds the item added before start-up.
    ASSERT_EQ(form.findChildren<TToDoFrame*>().size(), 1);
    TToDoFrame* list = s.toDo().toDoFrame();
    EXPECT_EQ(form.findChild<TToDoFrame*>(), list) << "made once";
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(form.layout().ToDoListLabel->text(), "To Do List (1)");
    // Walks the focus chain from the quick search box to the first widget that takes Tab focus. If
    // there is none, the walk ends back at the box and the check fails.
    QWidget* box = s.search().searchResults()->QuickSearchEdit;
    QWidget* next = box->nextInFocusChain();
    while (next != box && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    EXPECT_EQ(next, list->ListView) << next->objectName().toStdString();

    // Opening the panel shows the list that was made at settling.
    form.layout().ViewToDoListAction->trigger();
    EXPECT_TRUE(list->isVisible());
}

// An open panel has its list when the window first shows, before it settles.
TEST_F(SteppingTest, AnOpenToDoListIsMadeWhenTheWindowShows)
{
    // Appending a View section to the settings file before start makes the program open the to-do
    // panel at 150 pixels.
    QFile ini(paths.settings());
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("[View]\nToDoPanel=1\nToDoPanelHeight=150\n");
    ini.close();
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    TMainForm& form = s.mainForm();
    ASSERT_TRUE(form.isVisible());
    ASSERT_TRUE(TMainLayout::shown(form.layout().ToDoPanel));
    TToDoFrame* list = form.findChild<TToDoFrame*>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(s.toDo().toDoFrame(), list);
}
