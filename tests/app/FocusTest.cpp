// The keyboard as the user meets it: the whole program is started and every
// key goes to whatever holds the focus, as a real keyboard's would.
#include "app/DayNavigation.h"
#include "app/DocumentManager.h"
#include "app/EditingArea.h"
#include "app/MainLayout.h"
#include "app/MainUnit.h"
#include "app/Startup.h"
#include "core/Clock.h"
#include "core/DefaultPassPhrase.h"
#include "testsupport/TestSupport.h"
#include "editors/BaseEditorUnit.h"
#include "editors/CustomPageControl.h"
#include "editors/EditorWorkspace.h"
#include "editors/RichEdit.h"
#include "editors/commands/FindPanel.h"
#include "panels/AddDocument.h"
#include "panels/CalendarEntriesUnit.h"
#include "storage/DatabaseUnit.h"
#include "storage/EntryCipher.h"
#include "storage/LbBlowfish.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include "ProgramFixture.h"
#include "TestWaits.h"

using namespace qlr;

namespace {

class FocusTest : public test::ProgramFixture {
protected:
    QString textOf(const QString& dateKey)
    {
        TCustomPageControl* tab = workspace().tabOfKey(dateKey);
        if (!tab)
            return QStringLiteral("<no tab>");
        auto* editor = tab->Page->findChild<TBaseEditorFrame*>();
        return editor ? editor->RichEdit->toPlainText() : QStringLiteral("<no editor>");
    }

    // A journal whose texts are stored under the pass phrase.
    void writeEntry(const QString& dateKey, const QByteArray& rtf, const QString& passPhrase)
    {
        TLbBlowfish key;
        key.SetPassPhrase(passPhrase);
        Connection c;
        c.open(paths.database());
        c.exec(QStringLiteral("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (?, ?)"),
               {dateKey.toLongLong(), *EncipherText(rtf, key)});
        c.exec(QStringLiteral("INSERT INTO MonthLookup (YearMonth, Days) VALUES (?, ?)"),
               {dateKey.left(6), QStringLiteral(";") + dateKey.mid(6) + QStringLiteral(";")});
    }

    const QString today = QStringLiteral("20090105");
};

}  // namespace

TEST_F(FocusTest, OnAnEmptyJournalTypingAtOnceReachesTodaysNewEntry)
{
    start();
    type("Dear diary");
    EXPECT_EQ(textOf(today), "Dear diary");
    // The blank went into the text, not to a button of the calendar strip.
    EXPECT_TRUE(TMainLayout::shown(form().layout().LeftPanel));
}

TEST_F(FocusTest, WhenTodayHasARowTypingReachesIt)
{
    writeEntry(today, "{\\rtf1 Morning.}", kDefaultPassPhrase);
    start();
    press(Qt::Key_End, Qt::ControlModifier);
    type(" Evening.");
    EXPECT_EQ(textOf(today), "Morning. Evening.");
}

TEST_F(FocusTest, AfterThePasswordPromptTypingReachesToday)
{
    writeEntry(QStringLiteral("20090103"), "{\\rtf1 Saturday}", QStringLiteral("secret"));
    // The prompt is answered as the user answers it, once it has the
    // keyboard: typed into whatever has the focus, then Enter.
    QTimer answer;
    const QDeadlineTimer hung(test::kHangGuardMs);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* prompt = QApplication::activeModalWidget();
        if (prompt && QGuiApplication::focusWindow() == prompt->windowHandle()) {
            answer.stop();
            type("secret");
            press(Qt::Key_Return);
        } else if (hung.hasExpired()) {
            answer.stop();
            ADD_FAILURE() << "the password prompt never took the keyboard";
            if (prompt)
                prompt->close();
        }
    });
    answer.start(20);
    start();
    type("Sunday night");
    EXPECT_EQ(textOf(today), "Sunday night");
}

TEST_F(FocusTest, EveryCommandLeavesTheKeyboardWithTheActiveEditor)
{
    start();
    type("One");
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(workspace().ActiveEditor()->fbIsModified());

    // The find bar: typing goes to its box; closing it hands the keys back.
    press(Qt::Key_F, Qt::ControlModifier);
    type("one");
    EXPECT_EQ(program->editing().findPanel()->FindEdit->text(), "one");
    QTest::mouseClick(program->editing().findPanel()->CloseFindSpeedButton, Qt::LeftButton);
    press(Qt::Key_End, Qt::ControlModifier);
    type(" two");
    EXPECT_EQ(textOf(today), "One two");

    form().layout().ViewToolbarAction->trigger();
    type(" three");
    form().layout().ViewToolbarAction->trigger();
    form().layout().ViewEmoticonToolbarAction->trigger();
    type(" four");
    EXPECT_EQ(textOf(today), "One two three four");

    // A calendar arrow steps the month and keeps no focus: a blank is text.
    const QDate shownBefore = program->days().calendar()->DisplayedMonth();
    QTest::mouseClick(program->days().calendar()->SpeedButton6, Qt::LeftButton);
    EXPECT_EQ(program->days().calendar()->DisplayedMonth(), shownBefore.addMonths(1));
    type(" five");
    EXPECT_EQ(program->days().calendar()->DisplayedMonth(), shownBefore.addMonths(1));
    EXPECT_EQ(textOf(today), "One two three four five");
}

TEST_F(FocusTest, ClosingTabsHandsTheKeyboardToTheNextEditor)
{
    start();
    program->days().OpenDay(QDate(2009, 1, 6));
    type("Tuesday");
    EXPECT_EQ(textOf(QStringLiteral("20090106")), "Tuesday");
    press(Qt::Key_W, Qt::ControlModifier);  // Close Tab
    ASSERT_EQ(workspace().tabs().size(), 1);
    type("Monday");
    EXPECT_EQ(textOf(today), "Monday");

    program->days().OpenDay(QDate(2009, 1, 7));
    QTest::mouseClick(workspace().tabOfKey(QStringLiteral("20090107"))->CloseButton, Qt::LeftButton);
    EXPECT_TRUE(test::WaitUntil([this] { return workspace().tabs().size() == 1; }));
    type(" again");
    EXPECT_EQ(textOf(today), "Monday again");
}

TEST_F(FocusTest, NoFlatButtonOfTheWindowTakesTheFocus)
{
    start();
    program->days().OpenDay(QDate(2009, 1, 6));
    program->editing().findPanel()->FindActionExecute();
    QStringList focusable;
    for (QToolButton* b : form().findChildren<QToolButton*>())
        if (b->window() == &form() && b->focusPolicy() != Qt::NoFocus)
            focusable << b->objectName() + " (" + b->toolTip() + ")";
    EXPECT_TRUE(focusable.isEmpty()) << focusable.join(", ").toStdString();
}

// Ctrl+N with a name and category that exist opens that document and says so;
// then the keys are with it, not lost to a window that is gone.
TEST_F(FocusTest, AfterDocumentAlreadyExistsTypingReachesTheDocument)
{
    start();
    ASSERT_TRUE(program->data().Documents().Create({QStringLiteral("Plan"), QStringLiteral("Work")}));
    messages.answer(MsgAnswer::Ok);
    // Answered once the dialog is up, as the user would.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        TAddDocumentForm* f = program->documents().addDocumentForm();
        if (!f || !f->isVisible())
            return;
        answer.stop();
        f->DocumentNameEdit->setText(QStringLiteral("Plan"));
        f->CategoryComboBox->setEditText(QStringLiteral("Work"));
        f->OkButtonClick();
    });
    answer.start(10);
    press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Document Already Exists");
    ASSERT_TRUE(waitForKeyboard());
    type("abc");
    TCustomPageControl* tab = workspace().tabOfKey(QStringLiteral("Plan__Work"));
    ASSERT_TRUE(tab);
    auto* editor = tab->Page->findChild<TBaseEditorFrame*>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->RichEdit->toPlainText(), "abc");
}

// After Change Password, whichever way the dialog ends, the keys are back
// with the text.
TEST_F(FocusTest, AfterChangePasswordTypingReachesToday)
{
    start();
    type("One");
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        answer.stop();
        dialog->close();
    });
    answer.start(10);
    form().appActions()[AppAction::ChangePasswordAction]->trigger();
    ASSERT_TRUE(waitForKeyboard());
    type(" two");
    EXPECT_EQ(textOf(today), "One two");
}

// An import that fails says so; then the keys are with the text again.
TEST_F(FocusTest, AfterAFailedImportTypingReachesToday)
{
    start();
    type("One");
    const QString junk = dir.filePath("junk.mdb");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    test::ScriptedFileDialogs files;
    files.answer(junk);
    messages.answer(MsgAnswer::Ok);
    form().appActions()[AppAction::ImportEntriesAction]->trigger();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Import Error");
    ASSERT_TRUE(waitForKeyboard());
    type(" two");
    EXPECT_EQ(textOf(today), "One two");
}
