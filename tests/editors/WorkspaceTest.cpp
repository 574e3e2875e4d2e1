/*
 * Drives the tab workspace inside the fixture's shown window: opening days and document pages, tab
 * order and widths, activation by mouse, closing by command or close button, exit and deletion.
 * Tests open tabs with OpenDay or a bare CreatePage, then trigger the workspace's QActions or send
 * mouse events. They assert on tabs(), the active editor, emitted signals and the message boxes
 * the fixture scripts, whose answers are queued before the action that shows them. makeUnsaveable
 * forces save errors to show that a failed save keeps the editor's text.
 */
#include "EditorFixture.h"

#include "storage/EntryCipher.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace qlr;
using qlr::test::EditorFixture;

namespace {

class WorkspaceTest : public EditorFixture {
protected:
    void openDays(std::initializer_list<int> daysOfMarch)
    {
        for (int d : daysOfMarch)
            workspace->OpenDay(QDate(2009, 3, d));
    }
    QString activeKey() { return activeDay() ? activeDay()->DateKey : QString(); }
    // A document page as the document editor will open it, with no editor yet.
    void openDocumentPage(const QString& key) { workspace->CreatePage(key, workspace->NextPageId(), true); }
    // Text ten characters longer than kMaxStoredLength cannot be stored, so the next save of this
    // editor shows a "Save Error" and fails.
    void makeUnsaveable(TBaseEditorFrame* editor)
    {
        editor->RichEdit->textCursor().insertText(QString(kMaxStoredLength + 10, QLatin1Char('w')));
    }
};

}  // namespace

TEST_F(WorkspaceTest, TabsStandInKeyOrderWhateverTheOpeningOrder)
{
    // Day 5 opens before day 1, yet day 1 stands first on screen, and the document key sorts after
    // both date keys.
    openDays({5, 1});
    openDocumentPage("Notes__Misc");
    EXPECT_EQ(keysOnScreen(), QStringList({"20090301", "20090305", "Notes__Misc"}));
    const auto& tabs = workspace->tabs();
    // tabs() keeps opening order, so index 0 is day 5, which got id 1; ids count up from 1, so
    // after three pages the next id is "4".
    EXPECT_EQ(tabs[0]->objectName(), "TabPanel1");
    EXPECT_EQ(tabs[0]->Page->objectName(), "PagePanel1");
    // The caption is indented with three blanks and shows only the name before the double
    // underscore.
    EXPECT_EQ(tabs[2]->TitleCaption->text(), "   Notes");
    EXPECT_EQ(tabs[2]->TitleCaption->objectName(), "TitleLabel3");
    EXPECT_EQ(workspace->NextPageId(), "4");
    // Only the newest tab is active, and only its page shows.
    EXPECT_FALSE(tabs[0]->IsActive);
    EXPECT_TRUE(tabs[2]->IsActive);
    EXPECT_TRUE(tabs[0]->Page->isHidden());
    EXPECT_FALSE(tabs[2]->Page->isHidden());
    EXPECT_EQ(workspace->ActiveEditor(), nullptr);  // the document page has no editor yet
}

TEST_F(WorkspaceTest, OpeningAnOpenDayActivatesItsTab)
{
    openDays({5, 1});
    QSignalSpy caption(workspace, &TEditorWorkspace::captionSubtitleChanged);
    workspace->OpenDay(QDate(2009, 3, 5));
    EXPECT_EQ(workspace->tabs().size(), 2);
    EXPECT_EQ(activeKey(), "20090305");
    ASSERT_EQ(caption.count(), 1);
    EXPECT_EQ(caption[0][0].toString(), "   Today");  // the tab's text, blanks included
    // Index 0 is day 5, the tab just reactivated, and the active tab's title is bold.
    EXPECT_TRUE(workspace->tabs()[0]->TitleCaption->font().bold());
}

TEST_F(WorkspaceTest, WidthsShareThePanelAndLongTitlesGetAHint)
{
    // Four tabs at the 200-pixel cap fill 800 of the 1000-pixel panel; at six tabs the panel is
    // full, at 166 each and 170 for the last.
    openDays({1, 2, 3, 4});
    for (auto* t : workspace->tabs())
        EXPECT_EQ(t->width(), 200);
    EXPECT_EQ(workspace->TabsPanel()->width(), 800);
    EXPECT_TRUE(workspace->tabs()[0]->TitleCaption->toolTip().isEmpty());

    openDays({6, 7});
    const auto& tabs = workspace->tabs();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tabs[i]->width(), 166) << i;
    EXPECT_EQ(tabs[5]->width(), 170);
    EXPECT_EQ(workspace->TabsPanel()->width(), 1000);
    // Left to right without gaps, in date order.
    EXPECT_EQ(keysOnScreen(), QStringList({"20090301", "20090302", "20090303", "20090304", "20090306", "20090307"}));

    // Narrow tabs cut "March  1, 2009 - Sunday" off, so it shows as a hint.
    window->resize(600, 600);
    QApplication::processEvents();
    // At 600 pixels six tabs get 100 each, too narrow for the full date, so the tooltip carries
    // it; at 200 pixels it stayed empty.
    EXPECT_EQ(tabs[0]->width(), 100);
    EXPECT_EQ(tabs[0]->TitleCaption->toolTip(), "March  1, 2009 - Sunday");
}

TEST_F(WorkspaceTest, ClosingTheActiveLastTabActivatesTheNewLast)
{
    openDays({1, 2, 3});
    EXPECT_EQ(activeKey(), "20090303");
    QSignalSpy hidden(workspace, &TEditorWorkspace::dayHighlightHidden);
    // Closing the active tab at the end of the strip activates the tab now last, and
    // dayHighlightHidden must be emitted at least once.
    workspace->CloseTabAction->trigger();
    EXPECT_EQ(workspace->tabs().size(), 2);
    EXPECT_EQ(activeKey(), "20090302");
    EXPECT_GE(hidden.count(), 1);

    // From the middle of the list the tab now at the same place takes over.
    workspace->ActivateTab(workspace->tabs()[0]);
    // With days 1 and 2 left and day 1 active at index 0, closing it puts day 2 at index 0, so day
    // 2 becomes active.
    workspace->CloseTabAction->trigger();
    EXPECT_EQ(activeKey(), "20090302");
}

TEST_F(WorkspaceTest, CloseButtonClosesLaterAndLeavesTheActiveTab)
{
    openDays({1, 2, 3});
    TCustomPageControl* first = workspace->tabs()[0];
    QPointer<TBaseEditorFrame> editor = workspace->tabs()[0]->Page->findChild<TBaseEditorFrame*>();
    // The click only sets CloseRequested; the tab goes once the event loop runs, and its editor
    // once deferred deletes are flushed, which the QPointer shows by turning null. Day 3 stays
    // active throughout.
    QTest::mouseClick(first->CloseButton, Qt::LeftButton);
    EXPECT_EQ(workspace->tabs().size(), 3);  // not inside the click
    EXPECT_TRUE(first->CloseRequested);
    QApplication::processEvents();
    flushDeletes();
    EXPECT_EQ(workspace->tabs().size(), 2);
    EXPECT_TRUE(editor.isNull());
    EXPECT_EQ(activeKey(), "20090303");
}

TEST_F(WorkspaceTest, PressOnATitleActivatesAndDoubleClickAsksForRoom)
{
    openDays({1, 2});
    TCustomPageControl* first = workspace->tabs()[0];
    QSignalSpy room(workspace, &TEditorWorkspace::tabDoubleClicked);
    // A right-button press activates a tab too; the two double-clicks, on the title and near the
    // tab's right edge, each emit tabDoubleClicked.
    QTest::mousePress(first->TitleCaption, Qt::RightButton);
    EXPECT_TRUE(first->IsActive);
    EXPECT_EQ(activeKey(), "20090301");
    EXPECT_FALSE(workspace->tabs()[1]->IsActive);
    QTest::mouseDClick(first->TitleCaption, Qt::LeftButton);
    QTest::mouseDClick(first, Qt::LeftButton, {}, QPoint(first->width() - 2, 25));
    EXPECT_EQ(room.count(), 2);
}

TEST_F(WorkspaceTest, CloseOtherAndCloseAll)
{
    openDays({1});
    QSignalSpy presence(workspace, &TEditorWorkspace::tabsPresenceChanged);
    // With a single tab, Close Other Tabs has nothing to close and keeps it open.
    workspace->CloseAllOtherTabsAction->trigger();
    EXPECT_EQ(workspace->tabs().size(), 1);

    openDays({2, 3});
    workspace->ActivateTab(workspace->tabs()[1]);
    workspace->CloseAllOtherTabsAction->trigger();
    ASSERT_EQ(workspace->tabs().size(), 1);
    EXPECT_EQ(activeKey(), "20090302");

    openDays({4, 5});
    QSignalSpy caption(workspace, &TEditorWorkspace::captionSubtitleChanged);
    // Closing everything emits tabsPresenceChanged(false) and an empty caption subtitle, and
    // disables the actions that need a tab.
    workspace->CloseAllTabsAction->trigger();
    EXPECT_FALSE(workspace->hasTabs());
    EXPECT_EQ(workspace->ActiveEditor(), nullptr);
    ASSERT_GE(presence.count(), 1);
    EXPECT_FALSE(presence.last()[0].toBool());
    EXPECT_EQ(caption.last()[0].toString(), "");
    EXPECT_FALSE(workspace->CloseTabAction->isEnabled());
    EXPECT_FALSE(workspace->SaveAction->isEnabled());
}

TEST_F(WorkspaceTest, CommandsDoNothingWithoutATab)
{
    // With no tabs, close and save report success, and close-all and delete show no message.
    EXPECT_TRUE(workspace->CloseActiveTab());
    EXPECT_TRUE(workspace->SaveActiveEditor());
    workspace->CloseAllTabsAction->trigger();
    workspace->DeleteDay();
    EXPECT_FALSE(workspace->hasTabs());
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(WorkspaceTest, GoToTodayOpensTodaysEntry)
{
    EXPECT_EQ(workspace->GoToTodayAction->text(), "Go To Today's Entry");
    EXPECT_EQ(workspace->GoToTodayAction->shortcut(), QKeySequence("Ctrl+T"));
    EXPECT_EQ(workspace->SaveAction->text(), "Save");
    EXPECT_EQ(workspace->SaveAction->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(workspace->CloseTabAction->text(), "Close Tab");
    EXPECT_EQ(workspace->CloseTabAction->shortcut(), QKeySequence("Ctrl+W"));
    EXPECT_EQ(workspace->CloseAllOtherTabsAction->text(), "Close Other Tabs");
    EXPECT_EQ(workspace->CloseAllTabsAction->text(), "Close All Tabs");
    QStringList popup;
    for (QAction* a : workspace->TabPopupMenu()->actions())
        popup.append(a->text());
    // The tab popup offers the three close commands in this order.
    EXPECT_EQ(popup, QStringList({"Close Tab", "Close Other Tabs", "Close All Tabs"}));

    // Today is the fixed clock's date; a second trigger reuses the tab instead of opening another.
    workspace->GoToTodayAction->trigger();
    EXPECT_EQ(activeKey(), "20090305");
    workspace->GoToTodayAction->trigger();
    EXPECT_EQ(workspace->tabs().size(), 1);
}

TEST_F(WorkspaceTest, StepButtonsAskForTheNeighbourOfTheirDay)
{
    openDays({5});
    QSignalSpy previous(workspace, &TEditorWorkspace::previousEntryRequested);
    QSignalSpy next(workspace, &TEditorWorkspace::nextEntryRequested);
    // Both buttons emit the current day's key, not the neighbour's, so the receiver decides which
    // day comes next.
    activeDay()->PreviousSpeedButton->click();
    activeDay()->NextSpeedButton->click();
    ASSERT_EQ(previous.count(), 1);
    ASSERT_EQ(next.count(), 1);
    EXPECT_EQ(previous[0][0].toString(), "20090305");
    EXPECT_EQ(next[0][0].toString(), "20090305");
}

// The mended fault: a failed save while closing keeps the tab and its text.
TEST_F(WorkspaceTest, FailedSaveWhileClosingKeepsTheTab)
{
    openDays({1, 2});
    TDayEditorFrame* day = activeDay();
    makeUnsaveable(day);
    // CloseActiveTab returns false when the save fails, and the tab keeps all its unsaved text.
    EXPECT_FALSE(workspace->CloseActiveTab());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Save Error");
    EXPECT_EQ(workspace->tabs().size(), 2);
    EXPECT_EQ(activeDay(), day);
    EXPECT_TRUE(day->fbIsModified());
    EXPECT_EQ(day->RichEdit->toPlainText().size(), kMaxStoredLength + 10);

    // The close button and Close All leave it too, and close the others.
    QTest::mouseClick(workspace->tabs()[1]->CloseButton, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(workspace->tabs().size(), 2);
    EXPECT_FALSE(workspace->CloseAllTabs());
    ASSERT_EQ(workspace->tabs().size(), 1);
    EXPECT_EQ(activeDay(), day);
    EXPECT_EQ(messages.count(), 3);
}

TEST_F(WorkspaceTest, ExitAsksBeforeDiscardingUnsaveableChanges)
{
    openDays({1, 2});
    makeUnsaveable(activeDay());
    typeInto(qobject_cast<TDayEditorFrame*>(workspace->tabs()[0]->Page->findChild<TBaseEditorFrame*>()),
             "saved on the way out");

    // Answers are used in order: Ok for the Save Error on day 2, then No to the discard question,
    // after day 1's edit has already been saved.
    messages.answer(MsgAnswer::Ok);  // the Save Error
    messages.answer(MsgAnswer::No);
    EXPECT_FALSE(workspace->CloseAllForExit());
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.shown()[0].request.caption, "Save Error");
    const MessageRequest& q = messages.last();
    EXPECT_EQ(q.caption, "Unsaved Changes");
    // The question names each editor that could not be saved, by its title, between fixed lines.
    EXPECT_EQ(q.text,
              "These changes could not be saved:   \r\n   March  2, 2009 - Monday\r\n\r\n"
              "Exit anyway and discard these changes?   ");
    EXPECT_EQ(q.buttons, MsgButtons::YesNo);
    EXPECT_EQ(q.icon, MsgIcon::Question);
    EXPECT_EQ(q.defaultButton, MsgAnswer::No);
    ASSERT_EQ(workspace->tabs().size(), 1);
    EXPECT_TRUE(activeDay()->fbIsModified());
    EXPECT_TRUE(DecipherText(row("20090301").entry, current).contains("saved on the way out"));

    // This time Yes discards day 2's text, every tab closes, and nothing is stored for day 2.
    messages.answer(MsgAnswer::Ok);
    messages.answer(MsgAnswer::Yes);
    EXPECT_TRUE(workspace->CloseAllForExit());
    EXPECT_EQ(messages.count(), 4);
    EXPECT_FALSE(workspace->hasTabs());
    EXPECT_TRUE(row("20090302").entry.isEmpty());
}

TEST_F(WorkspaceTest, ExitWithEverythingSavedAsksNothing)
{
    openDays({1, 2});
    typeInto(activeDay(), "fine");
    // With nothing that fails to save, exit stores "fine" without asking anything.
    EXPECT_TRUE(workspace->CloseAllForExit());
    EXPECT_FALSE(workspace->hasTabs());
    EXPECT_EQ(messages.count(), 0);
    EXPECT_FALSE(row("20090302").entry.isEmpty());
}

TEST_F(WorkspaceTest, DeleteEntryAsksFirstThenDeletesTheDayAndClosesItsTab)
{
    workspace->OpenDay(QDate(2009, 3, 5));
    typeInto(workspace->ActiveEditor(), "gone soon");
    ASSERT_TRUE(workspace->SaveActiveEditor());
    ASSERT_TRUE(row("20090305").found);

    // No leaves both the row and the tab; the question ends with the active editor's title after a
    // line break.
    messages.answer(MsgAnswer::No);
    workspace->DeleteEntryAction->trigger();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Confirm Delete Entry");
    EXPECT_EQ(messages.last().text,
              "Are you sure you want to delete this entry?     \r\n" + workspace->ActiveEditor()->title());
    EXPECT_EQ(messages.last().buttons, MsgButtons::YesNo);
    EXPECT_EQ(messages.last().icon, MsgIcon::Question);
    EXPECT_TRUE(row("20090305").found);
    EXPECT_TRUE(workspace->hasTabs());

    messages.answer(MsgAnswer::Yes);
    workspace->DeleteEntryAction->trigger();
    EXPECT_FALSE(row("20090305").found);
    EXPECT_FALSE(workspace->hasTabs());
    // Deleting also drops the day from the month's list of days with entries, and
    // DeleteEntryAction is disabled once no tab remains.
    EXPECT_FALSE(data->MonthDays("200903").contains("05"));
    EXPECT_FALSE(workspace->DeleteEntryAction->isEnabled());
}
