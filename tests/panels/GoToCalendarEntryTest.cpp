/*
 * Tests the go-to-date dialog, where a date box and a month calendar follow each other and
 * confirming hands a day key, "yyyyMMdd", to the open-day callback. A fixed clock pins today to 15
 * March 2024, and ScopedClock installs it for the fixture's life. The callback collects every key
 * in `opened`. Double-click confirms only on the day of the previous double-click, so the first
 * double-click on a new day just selects it.
 */
#include "panels/GoToCalendarEntryUnit.h"

#include "core/Clock.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFontMetrics>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace qlr {
namespace {

class GoToTest : public ::testing::Test {
protected:
    FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(9, 0))};
    // Members are built in order, so the fixed clock is in place before the form reads today's
    // date.
    ScopedClock useClock{clock};
    TGoToCalendarEntryForm form{nullptr};
    QStringList opened;
    void SetUp() override
    {
        form.SetOpenDay([this](const QString& k) { opened << k; });
    }
};

TEST_F(GoToTest, BoxAndCalendarStartOnTodayAndStayInStep)
{
    EXPECT_EQ(form.DateTimePicker1->date(), QDate(2024, 3, 15));
    EXPECT_EQ(form.MonthCalendar1->selectedDate(), QDate(2024, 3, 15));
    // The last double-click date also starts at today, so a first double-click on today confirms
    // at once.
    EXPECT_EQ(form.LastCalendarDoubleClickDate, QDate(2024, 3, 15));
    form.DateTimePicker1->setDate(QDate(2009, 1, 5));
    // Each control follows the other, whichever one changes.
    EXPECT_EQ(form.MonthCalendar1->selectedDate(), QDate(2009, 1, 5));
    form.MonthCalendar1->setSelectedDate(QDate(2010, 7, 4));
    EXPECT_EQ(form.DateTimePicker1->date(), QDate(2010, 7, 4));
}

TEST_F(GoToTest, OkOpensTheDayOfTheDateBox)
{
    form.DateTimePicker1->setDate(QDate(1999, 12, 31));
    form.OkButtonClick();
    // 31 December 1999 gives the key "19991231".
    EXPECT_EQ(opened, QStringList({"19991231"}));
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(GoToTest, DoubleClickConfirmsOnlyOnTheDayOfThePreviousDoubleClick)
{
    // The selected day is today, the date of the last double-click: confirms.
    form.MonthCalendar1DblClick();
    EXPECT_EQ(opened, QStringList({"20240315"}));

    // Another day only becomes selected ...
    form.MonthCalendar1->setSelectedDate(QDate(2024, 3, 20));
    form.MonthCalendar1DblClick();
    EXPECT_EQ(opened.size(), 1);
    // The date is remembered even though this double-click confirmed nothing.
    EXPECT_EQ(form.LastCalendarDoubleClickDate, QDate(2024, 3, 20));
    // ... and a second double-click on it confirms.
    form.MonthCalendar1DblClick();
    EXPECT_EQ(opened, QStringList({"20240315", "20240320"}));
}

TEST_F(GoToTest, ADateTypedAsOnPaperOpensThatDay)
{
    form.show();
    form.DateTimePicker1->setFocus();
    // The US English default locale reads the text month/day/year.
    QTest::keyClicks(form.DateTimePicker1, "12/15/2009");
    EXPECT_EQ(form.DateTimePicker1->date(), QDate(2009, 12, 15));
    QTest::keyClick(form.DateTimePicker1, Qt::Key_Return);
    EXPECT_EQ(opened, QStringList({"20091215"}));
}

TEST_F(GoToTest, EveryDayNameFitsItsColumn)
{
    form.show();
    QApplication::processEvents();
    auto* view = form.MonthCalendar1->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    // The cell's delegate cuts a text that comes nearer to the edges than
    // its margin; two pixels more allow for the screen's own glyph rounding.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QAbstractItemModel* model = view->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        // Row 0 of the view's model holds the day-name header.
        const QModelIndex header = model->index(0, column);
        const QString name = header.data(Qt::DisplayRole).toString();
        const QFont font = qvariant_cast<QFont>(header.data(Qt::FontRole));
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(name) + 2 * margin + 2, view->columnWidth(column))
            << name.toStdString();
    }
}

}  // namespace
}  // namespace qlr
