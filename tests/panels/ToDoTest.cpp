#include "panels/AddToDoUnit.h"
#include "panels/ToDoUnit.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "testsupport/TestSupport.h"
#include "storage/DatabaseUnit.h"
#include "storage/Connection.h"
#include "storage/ToDoStore.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "../storage/JournalFixture.h"

namespace qlr {
namespace {

const QDate kToday(2024, 3, 15);

class ToDoTest : public test::OpenJournalFixture {
protected:
    // Runs the journal fixture first and stops if it failed, because the frame and the form both
    // need the open store from data.
    void SetUp() override
    {
        OpenJournalFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Frame and form share one store, so rows added through add() are visible to both; the
        // form is given no parent.
        frame = std::make_unique<TToDoFrame>(data->ToDos());
        // Keeps the latest title text; it stays empty until a refresh emits titleChanged.
        QObject::connect(frame.get(), &TToDoFrame::titleChanged, [this](const QString& t) { title = t; });
        form = std::make_unique<TAddToDoForm>(data->ToDos(), nullptr);
    }
    QString add(const QString& date, const QString& priority, const QString& text)
    {
        // Returns the new row's key, which tests match against hidden column 0 or pass to
        // LoadToDoForEdit.
        return data->ToDos().Add(date, priority, text);
    }
    // Column layout, as checked below: 0 key, 1 done mark, 2 date, 3 priority, 4 text.
    QString cell(int row, int column) const { return frame->ListView->item(row, column)->text(); }
    // Sends both a press and a release to the table widget, so a handler bound to either event
    // fires.
    void keyUp(int key)
    {
        QTest::keyPress(frame->ListView, Qt::Key(key));
        QTest::keyRelease(frame->ListView, Qt::Key(key));
    }

    // The fixed clock reads 10:00 on kToday; useClock installs it for the test's lifetime and,
    // being declared after clock, is destroyed before it.
    FixedClock clock{QDateTime(kToday, QTime(10, 0))};
    ScopedClock useClock{clock};
    std::unique_ptr<TToDoFrame> frame;
    std::unique_ptr<TAddToDoForm> form;
    QString title;
};

// Even an empty store makes a refresh emit the title, with a zero count.
TEST_F(ToDoTest, EmptyListCountsZero)
{
    frame->RefreshToDoList();
    EXPECT_EQ(frame->count(), 0);
    EXPECT_EQ(title, QStringLiteral("To Do List (0)"));
}

TEST_F(ToDoTest, RowsCarryKeyDoneMarkDateTextPriorityAndDescription)
{
    // The dated row is listed first; its stored key 20240316 is shown in column 2 as 03/16/2024,
    // while the undated row shows an empty date.
    const QString k = add(QStringLiteral("20240316"), QStringLiteral("High"), QStringLiteral("dated"));
    add(kNoTargetDate, QStringLiteral("Low"), QStringLiteral("undated"));
    frame->RefreshToDoList();
    ASSERT_EQ(frame->count(), 2);
    EXPECT_EQ(title, QStringLiteral("To Do List (2)"));
    EXPECT_EQ(cell(0, 0), k);
    EXPECT_EQ(cell(0, 1), QStringLiteral("x"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("03/16/2024"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("High"));
    EXPECT_EQ(cell(0, 4), QStringLiteral("dated"));
    EXPECT_EQ(cell(1, 2), QString());
    // The key and done-mark columns exist but are hidden; the date and priority columns have fixed
    // widths of 100 and 70.
    EXPECT_TRUE(frame->ListView->isColumnHidden(0));
    EXPECT_TRUE(frame->ListView->isColumnHidden(1));
    EXPECT_EQ(frame->ListView->columnWidth(2), 100);
    EXPECT_EQ(frame->ListView->columnWidth(3), 70);
}

TEST(ToDoDue, ColourByWholeDays)
{
    const struct {
        const char* text;
        ToDoDue due;
    } cases[] = {{"03/14/2024", ToDoDue::Overdue},
                 {"03/15/2024", ToDoDue::Today},
                 {"03/16/2024", ToDoDue::None},
                 {"", ToDoDue::None},
                 {"2024-03-01", ToDoDue::None}};
    for (const auto& c : cases)
        EXPECT_EQ(ToDoDueOf(QString::fromLatin1(c.text), kToday), c.due) << c.text;
}

TEST_F(ToDoTest, DeleteAsksAndNoKeepsYesRemoves)
{
    add(QStringLiteral("20240301"), QStringLiteral("Low"), QStringLiteral("one"));
    add(QStringLiteral("20240302"), QStringLiteral("Low"), QStringLiteral("two"));
    frame->RefreshToDoList();
    frame->ListView->selectRow(0);
    // Message boxes raised during the test are recorded by messages and answered with the reply
    // set through answer().
    test::ScriptedMessages messages;
    messages.answer(MsgAnswer::No);
    // Delete on the selected first row asks once; with No, both rows stay.
    keyUp(Qt::Key_Delete);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, kConfirmDeleteToDoCaption);
    EXPECT_EQ(messages.last().text, kConfirmDeleteToDoText);
    EXPECT_EQ(frame->count(), 2);

    // With Yes, row 0 goes, the list refreshes itself so "two" moves up, and the title count drops
    // to 1.
    messages.answer(MsgAnswer::Yes);
    keyUp(Qt::Key_Delete);
    ASSERT_EQ(frame->count(), 1);
    EXPECT_EQ(cell(0, 4), QStringLiteral("two"));
    EXPECT_EQ(title, QStringLiteral("To Do List (1)"));
}

TEST_F(ToDoTest, SpaceAndDoubleClickEditTheRowDoubleClickBelowAsksForNew)
{
    const QString k = add(QStringLiteral("20240301"), QStringLiteral("Low"), QStringLiteral("one"));
    frame->RefreshToDoList();
    // Sizing and showing the frame gives the viewport real geometry, which visualRect and the
    // click below the last row need.
    frame->resize(600, 200);
    frame->show();
    QSignalSpy edit(frame.get(), &TToDoFrame::editItemRequested);
    QSignalSpy added(frame.get(), &TToDoFrame::newItemRequested);

    keyUp(Qt::Key_Space);  // nothing selected: nothing happens
    EXPECT_EQ(edit.count(), 0);
    frame->ListView->selectRow(0);
    keyUp(Qt::Key_Space);
    ASSERT_EQ(edit.count(), 1);
    EXPECT_EQ(edit.at(0).at(0).toString(), k);

    QWidget* vp = frame->ListView->viewport();
    // A double-click on the visible text cell of row 0 edits that row, raising a second
    // editItemRequested.
    QTest::mouseDClick(vp, Qt::LeftButton, {},
                       frame->ListView->visualRect(frame->ListView->model()->index(0, 4)).center());
    EXPECT_EQ(edit.count(), 2);
    // A point 5 pixels above the viewport's bottom edge lies below the only row, so the
    // double-click asks for a new item instead.
    QTest::mouseDClick(vp, Qt::LeftButton, {}, QPoint(20, vp->height() - 5));
    EXPECT_EQ(added.count(), 1);
}

TEST_F(ToDoTest, NewItemWithoutTargetDateStoresTheNoDateKey)
{
    // A prepared new form defaults to Medium priority and no target date; OK then stores
    // kNoTargetDate as the date key.
    form->PrepareNewToDo();
    EXPECT_EQ(form->Label5->text(), kNewToDoTitle);
    EXPECT_EQ(form->PriorityComboBox->currentText(), QStringLiteral("Medium"));
    EXPECT_TRUE(form->NoTargetDateRadioButton->isChecked());
    form->ToDoRichEdit->setPlainText(QStringLiteral("buy milk"));
    form->OkButtonClick();
    const auto items = data->ToDos().OpenItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].targetDate, kNoTargetDate);
    EXPECT_EQ(items[0].priority, QStringLiteral("Medium"));
    EXPECT_EQ(items[0].description, QStringLiteral("buy milk"));
}

TEST_F(ToDoTest, ChoosingADateChecksTargetDate)
{
    form->PrepareNewToDo();
    // Setting the picker alone checks TargetDateRadioButton; OK stores the date as yyyyMMdd, here
    // 20240401.
    form->DateTimePicker->setDate(QDate(2024, 4, 1));
    EXPECT_TRUE(form->TargetDateRadioButton->isChecked());
    form->OkButtonClick();
    EXPECT_EQ(data->ToDos().OpenItems().at(0).targetDate, QStringLiteral("20240401"));
}

// A new item starts undated with the picker on today, whether the item shown
// before was a new one given a date or a dated one edited.
TEST_F(ToDoTest, ANewItemStartsWithoutTheTargetDateOfTheOneBefore)
{
    form->PrepareNewToDo();
    form->DateTimePicker->setDate(QDate(2024, 4, 1));
    form->OkButtonClick();
    form->PrepareNewToDo();
    EXPECT_TRUE(form->NoTargetDateRadioButton->isChecked());
    EXPECT_EQ(form->DateTimePicker->date(), kToday);

    // Loading a dated item checks the target-date radio and moves the picker to its date; the next
    // PrepareNewToDo must undo both.
    const QString dated = add(QStringLiteral("20240420"), QStringLiteral("High"), QStringLiteral("dated"));
    ASSERT_TRUE(form->LoadToDoForEdit(dated));
    ASSERT_TRUE(form->TargetDateRadioButton->isChecked());
    form->PrepareNewToDo();
    EXPECT_TRUE(form->NoTargetDateRadioButton->isChecked());
    EXPECT_EQ(form->DateTimePicker->date(), kToday);
    form->ToDoRichEdit->setPlainText(QStringLiteral("undated"));
    form->OkButtonClick();
    // Scans every open item, because the store also holds the dated items added earlier in this
    // test.
    bool stored = false;
    for (const auto& item : data->ToDos().OpenItems())
        if (item.description == QStringLiteral("undated")) {
            stored = true;
            EXPECT_EQ(item.targetDate, kNoTargetDate);
        }
    EXPECT_TRUE(stored);
}

TEST_F(ToDoTest, EditingAnUndatedItemLeavesThePickerWhereItWas)
{
    const QString k = add(kNoTargetDate, QStringLiteral("High"), QStringLiteral("later"));
    // The picker is first set to an unrelated date, to show that loading an undated item does not
    // move it.
    form->DateTimePicker->setDate(QDate(2023, 7, 7));
    ASSERT_TRUE(form->LoadToDoForEdit(k));
    EXPECT_EQ(form->Label5->text(), kEditToDoTitle);
    EXPECT_TRUE(form->NoTargetDateRadioButton->isChecked());
    EXPECT_EQ(form->DateTimePicker->date(), QDate(2023, 7, 7));
    EXPECT_EQ(form->PriorityComboBox->currentText(), QStringLiteral("High"));
    EXPECT_EQ(form->ToDoRichEdit->toPlainText(), QStringLiteral("later"));
}

TEST_F(ToDoTest, OkAfterARefreshStillWritesTheEditedItemOnly)
{
    const QString a = add(QStringLiteral("20240301"), QStringLiteral("Low"), QStringLiteral("a"));
    const QString b = add(QStringLiteral("20240302"), QStringLiteral("Low"), QStringLiteral("b"));
    ASSERT_TRUE(form->LoadToDoForEdit(b));
    // Refreshing the list after loading must not change which key OK writes to: item a keeps its
    // text, and b gets the new text but keeps its date.
    frame->RefreshToDoList();
    form->ToDoRichEdit->setPlainText(QStringLiteral("b changed"));
    form->OkButtonClick();
    ToDoStore& s = data->ToDos();
    EXPECT_EQ(s.Load(a)->description, QStringLiteral("a"));
    EXPECT_EQ(s.Load(b)->description, QStringLiteral("b changed"));
    EXPECT_EQ(s.Load(b)->targetDate, QStringLiteral("20240302"));
}

TEST_F(ToDoTest, CompletedAppendsTheDoneLineAndRemovesTheEditedItem)
{
    // Takes the place of today's journal entry; the cursor starts at the top, so the font hook can
    // check that completing moved it to the end first.
    QTextEdit today;
    today.setPlainText(QStringLiteral("Morning notes"));
    today.moveCursor(QTextCursor::Start);
    int fontApplied = 0;
    form->SetOpenTodaysEntry([&] { return &today; });
    form->SetApplyDefaultFont([&] {
        ++fontApplied;
        EXPECT_TRUE(today.textCursor().atEnd());
    });
    const QString k = add(kNoTargetDate, QStringLiteral("Low"), QStringLiteral("water plants"));
    const QString other = add(kNoTargetDate, QStringLiteral("Low"), QStringLiteral("other"));
    ASSERT_TRUE(form->LoadToDoForEdit(k));
    QSignalSpy changed(form.get(), &TAddToDoForm::toDoListChanged);
    form->CompletedButtonClick();
    EXPECT_EQ(today.toPlainText(), QStringLiteral("Morning notes\nDone: water plants"));
    EXPECT_EQ(fontApplied, 1);
    EXPECT_EQ(changed.count(), 1);
    ToDoStore& s = data->ToDos();
    EXPECT_FALSE(s.Load(k));
    EXPECT_TRUE(s.Load(other));
}

TEST_F(ToDoTest, CompletedOnANewItemDeletesNothing)
{
    QTextEdit today;
    form->SetOpenTodaysEntry([&] { return &today; });
    const QString kept = add(kNoTargetDate, QStringLiteral("Low"), QStringLiteral("kept"));
    ASSERT_TRUE(form->LoadToDoForEdit(kept));
    // PrepareNewToDo drops the loaded key, so completing writes the Done line but leaves "kept" in
    // the store.
    form->PrepareNewToDo();
    form->ToDoRichEdit->setPlainText(QStringLiteral("quick one"));
    form->CompletedButtonClick();
    EXPECT_TRUE(today.toPlainText().endsWith(QStringLiteral("Done: quick one")));
    EXPECT_EQ(data->ToDos().OpenItems().size(), 1u);
}

}  // namespace
}  // namespace qlr
