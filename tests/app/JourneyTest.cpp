// A day's entry from the user's side: start, write, save, close, reopen.
#include "app/CommandEnabling.h"
#include "app/DayNavigation.h"
#include "app/EditingArea.h"
#include "app/MainUnit.h"
#include "app/Startup.h"
#include "app/StatusBarClock.h"
#include "core/Clock.h"
#include "testsupport/TestSupport.h"
#include "editors/BaseEditorUnit.h"
#include "editors/EditorWorkspace.h"
#include "editors/RichEdit.h"
#include "editors/commands/EditActions.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <gtest/gtest.h>

#include "AppFolderFixture.h"
#include "../InterruptedLegacyCopy.h"

using namespace qlr;

namespace {

// Each test starts the program in the fixture's folder. The clock member is declared before
// useClock, so it is built first and destroyed last, and the scoped override never points at a
// destroyed clock. Messages are recorded by the ScriptedMessages member rather than shown.
class JourneyTest : public test::AppFolderFixture {
protected:
    // Returns null when no editor is active, as after the last tab closes; callers assert non-null
    // before typing into it.
    QTextEdit* activeText(Startup& s)
    {
        TBaseEditorFrame* e = s.mainForm().workspace()->ActiveEditor();
        return e ? e->RichEdit : nullptr;
    }

    // 5 January 2009 is a Monday, which is why the window title expected below ends in "Monday".
    FixedClock clock{QDateTime(QDate(2009, 1, 5), QTime(21, 30))};
    ScopedClock useClock{clock};
    test::ScriptedMessages messages;
};

}  // namespace

TEST_F(JourneyTest, TodaysEntryIsWrittenSavedAndFoundAgainWithItsFormats)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    TMainForm& form = s.mainForm();
    // Called directly instead of waiting for the timer, so today's entry is open before the next
    // line looks for it.
    form.StartupTimerTimer();  // the settling phase opens today's entry
    QTextEdit* text = activeText(s);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(form.windowTitle(), "Quillary: January  5, 2009 - Monday");
    // A month's days are kept as two-digit days between semicolons; opening today already lists
    // 05.
    EXPECT_EQ(s.data().MonthDays("200901"), ";05;");

    text->setFocus();
    // Enabled states are refreshed by calling UpdateCommands directly, once before Bold is checked
    // and again before Save is.
    form.commandUpdates().UpdateCommands();
    ASSERT_TRUE(s.editing().editActions()->BoldAction->isEnabled());
    // Bold is triggered before the insertion, so the inserted words carry the bold weight checked
    // next.
    s.editing().editActions()->BoldAction->trigger();
    text->insertPlainText("Dear diary");
    ASSERT_EQ(text->textCursor().charFormat().fontWeight(), QFont::Bold);
    form.commandUpdates().UpdateCommands();
    ASSERT_TRUE(form.workspace()->SaveAction->isEnabled());
    form.workspace()->SaveAction->trigger();
    EXPECT_FALSE(form.workspace()->ActiveEditor()->fbIsModified());
    // Closing the only tab leaves no active editor, and the title loses its date part.
    form.workspace()->CloseTabAction->trigger();
    EXPECT_EQ(form.workspace()->ActiveEditor(), nullptr);
    EXPECT_EQ(form.windowTitle(), "Quillary");

    s.days().OpenDay(QDate(2009, 1, 5));
    text = activeText(s);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), "Dear diary");
    QTextCursor at(text->document());
    // Position 3 falls inside "Dear", so a bold weight there shows the format survived the save
    // and the reload.
    at.setPosition(3);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(JourneyTest, ClosingTheWindowSavesEveryModifiedDayBeforeTheViewState)
{
    {
        // The inner scope destroys the Startup before the lock file is checked. StartupTimerTimer
        // is not called, so today is never opened and 05 is absent from the month's days below.
        Startup s(paths);
        ASSERT_TRUE(s.Run());
        s.days().OpenDay(QDate(2009, 1, 3));
        activeText(s)->insertPlainText("third");
        s.days().OpenDay(QDate(2009, 1, 4));
        activeText(s)->insertPlainText("fourth");
        s.mainForm().close();
    }
    EXPECT_FALSE(QFile::exists(paths.lockFile()));
    Startup again(paths);
    ASSERT_TRUE(again.Run());
    // Each pair is a day of January 2009 and the text typed into it before the window closed.
    for (const auto& [day, words] : {std::pair{3, "third"}, std::pair{4, "fourth"}}) {
        again.days().OpenDay(QDate(2009, 1, day));
        ASSERT_NE(activeText(again), nullptr);
        EXPECT_EQ(activeText(again)->toPlainText(), words);
    }
    EXPECT_EQ(again.data().MonthDays("200901"), ";03;04;");
    again.mainForm().close();
}

// An interrupted copy of a legacy file once made the import loop for ever,
// taking memory until the program had to be killed with the day's text unsaved.
TEST_F(JourneyTest, ADamagedLegacyFileEndsTheImportAndLeavesUnsavedWorkAlone)
{
    const QString cut = test::InterruptedLegacyCopy(dir);
    // The damaged copy is made from sample files; without them there is nothing to import, so the
    // test is skipped.
    if (cut.isEmpty())
        GTEST_SKIP() << "no sample files";

    test::ScriptedFileDialogs files;
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    TMainForm& form = s.mainForm();
    form.StartupTimerTimer();  // settled: nothing of the start-up runs while the import waits
    s.days().OpenDay(QDate(2009, 1, 4));
    ASSERT_NE(activeText(s), nullptr);
    activeText(s)->insertPlainText("not saved yet");
    files.answer(cut);
    form.appActions()[AppAction::ImportEntriesAction]->trigger();

    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Import Error");
    EXPECT_EQ(messages.last().text,
              "error importing legacy data: the file is damaged or not a journal of the previous edition");
    // The day is still open with its text, still to be saved; the window is the user's again.
    ASSERT_NE(activeText(s), nullptr);
    EXPECT_EQ(activeText(s)->toPlainText(), "not saved yet");
    // The failed import neither saved nor discarded the open day: it is still marked modified.
    EXPECT_TRUE(form.workspace()->ActiveEditor()->fbIsModified());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(s.status().progressBar()->isVisible());
    form.workspace()->SaveAction->trigger();
    EXPECT_FALSE(form.workspace()->ActiveEditor()->fbIsModified());
    // Load gives an empty optional when the day has no row; after the save a row exists with a
    // modified value.
    const auto saved = s.data().DayEntries().Load("20090104");
    ASSERT_TRUE(saved.has_value());
    EXPECT_FALSE(saved->modified.isEmpty());
    form.close();
}

TEST_F(JourneyTest, WithNoTabEveryEditingCommandIsDisabled)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    // Without StartupTimerTimer no tab is open, so every editing command, Save and Close Tab must
    // report disabled.
    s.mainForm().commandUpdates().UpdateCommands();
    for (QAction* a : s.editing().editActions()->allActions())
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_FALSE(s.mainForm().workspace()->SaveAction->isEnabled());
    EXPECT_FALSE(s.mainForm().workspace()->CloseTabAction->isEnabled());
}
