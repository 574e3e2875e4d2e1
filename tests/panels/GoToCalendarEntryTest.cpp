#include "panels/GoToCalendarEntryUnit.h"

#include "core/Clock.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <gtest/gtest.h>

namespace qlr {
namespace {

class GoToTest : public ::testing::Test {
protected:
    FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(9, 0))};
    ScopedClock useClock{clock};
    TGoToCalendarEntryForm form{nullptr};
    QStringList opened;
    void SetUp() override { form.SetOpenDay([this](const QString& k) { opened << k; }); }
};

TEST_F(GoToTest, BoxAndCalendarStartOnTodayAndStayInStep)
{
    EXPECT_EQ(form.DateTimePicker1->date(), QDate(2024, 3, 15));
    EXPECT_EQ(form.MonthCalendar1->selectedDate(), QDate(2024, 3, 15));
    EXPECT_EQ(form.LastCalendarDoubleClickDate, QDate(2024, 3, 15));
    form.DateTimePicker1->setDate(QDate(2009, 1, 5));
    EXPECT_EQ(form.MonthCalendar1->selectedDate(), QDate(2009, 1, 5));
    form.MonthCalendar1->setSelectedDate(QDate(2010, 7, 4));
    EXPECT_EQ(form.DateTimePicker1->date(), QDate(2010, 7, 4));
}

TEST_F(GoToTest, OkOpensTheDayOfTheDateBox)
{
    form.DateTimePicker1->setDate(QDate(1999, 12, 31));
    form.OkButtonClick();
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
    EXPECT_EQ(form.LastCalendarDoubleClickDate, QDate(2024, 3, 20));
    // ... and a second double-click on it confirms.
    form.MonthCalendar1DblClick();
    EXPECT_EQ(opened, QStringList({"20240315", "20240320"}));
}

}  // namespace
}  // namespace qlr
