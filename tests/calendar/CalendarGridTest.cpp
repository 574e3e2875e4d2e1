#include "panels/CalendarGrid.h"

#include <gtest/gtest.h>

namespace qlr {
namespace {

struct MonthShape {
    QDate month;
    int blanks;
    int rows;
};

class MonthShapeTest : public ::testing::TestWithParam<MonthShape> {};

TEST_P(MonthShapeTest, BlankCellsAndRows)
{
    const MonthShape& c = GetParam();
    EXPECT_EQ(CalendarGrid::BlankCells(c.month), c.blanks);
    EXPECT_EQ(CalendarGrid::Rows(c.month), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Months, MonthShapeTest,
                         ::testing::Values(
                             // February of a non-leap year starting on Sunday: no blanks, four rows.
                             MonthShape{QDate(2009, 2, 14), 0, 4},
                             // Starts on Sunday, 31 days.
                             MonthShape{QDate(2009, 3, 1), 0, 5},
                             // 31 days starting on Saturday: six rows.
                             MonthShape{QDate(2009, 8, 31), 6, 6}, MonthShape{QDate(2009, 1, 1), 4, 5},
                             // Leap February starting on Sunday needs a fifth row for the 29th.
                             MonthShape{QDate(2004, 2, 1), 0, 5}));

TEST(CalendarGridTest, CellOriginsFollowTheGrid)
{
    // January 2009 starts on Thursday: day 1 in the fifth column.
    EXPECT_EQ(CalendarGrid::CellOrigin(QDate(2009, 1, 1), 1), QPoint(112, 60));
    EXPECT_EQ(CalendarGrid::CellOrigin(QDate(2009, 1, 1), 3), QPoint(164, 60));
    EXPECT_EQ(CalendarGrid::CellOrigin(QDate(2009, 1, 1), 4), QPoint(8, 86));

    // August 2009: days 30 and 31 fill the first two cells of the sixth row.
    const auto cells = CalendarGrid::Cells(QDate(2009, 8, 1));
    ASSERT_EQ(cells.size(), 31u);
    EXPECT_EQ(cells[0].day, 1);
    EXPECT_EQ(cells[0].origin, QPoint(164, 60));
    EXPECT_EQ(cells[29].origin, QPoint(8, 190));
    EXPECT_EQ(cells[30].origin, QPoint(34, 190));

    // Non-leap February from Sunday ends in the last cell of row four.
    const auto feb = CalendarGrid::Cells(QDate(2009, 2, 1));
    ASSERT_EQ(feb.size(), 28u);
    EXPECT_EQ(feb.back().origin, QPoint(8 + 6 * 26, 60 + 3 * 26));
}

TEST(CalendarGridTest, MonthsShownByHeight)
{
    const std::pair<int, int> cases[] = {{0, 1}, {415, 1}, {416, 2}, {633, 2}, {634, 3}, {851, 3}, {852, 4}, {2000, 4}};
    for (const auto& [height, months] : cases)
        EXPECT_EQ(CalendarGrid::MonthsShown(height), months) << "height " << height;
}

TEST(CalendarGridTest, DayListMarksWholeDaysOnly)
{
    const QString list = QStringLiteral(";01;11;");
    EXPECT_TRUE(CalendarGrid::DayListHas(list, 1));
    EXPECT_TRUE(CalendarGrid::DayListHas(list, 11));
    EXPECT_FALSE(CalendarGrid::DayListHas(list, 10));
    EXPECT_FALSE(CalendarGrid::DayListHas(list, 21));
    EXPECT_FALSE(CalendarGrid::DayListHas(QString(), 1));
    // A list written without the leading semicolon of its first day.
    EXPECT_FALSE(CalendarGrid::DayListHas(QStringLiteral("05;"), 5));
}

TEST(CalendarGridTest, TitlesAreEnglish)
{
    EXPECT_EQ(CalendarGrid::MonthTitle(QDate(2009, 1, 17)), QStringLiteral("January 2009"));
    EXPECT_EQ(CalendarGrid::MonthTitle(QDate(2010, 12, 1)), QStringLiteral("December 2010"));
    QStringList headings;
    for (int c = 0; c < 7; ++c)
        headings << CalendarGrid::WeekdayHeading(c);
    EXPECT_EQ(headings.join(QLatin1Char(',')), QStringLiteral("Su,Mo,Tu,We,Th,Fr,Sa"));
}

TEST(CalendarGridTest, MonthArithmeticClampsTheDay)
{
    EXPECT_EQ(CalendarGrid::AddMonths(QDate(2009, 1, 31), 1), QDate(2009, 2, 28));
    EXPECT_EQ(CalendarGrid::AddMonths(QDate(2008, 3, 31), -1), QDate(2008, 2, 29));
    EXPECT_EQ(CalendarGrid::AddMonths(QDate(2009, 12, 15), 1), QDate(2010, 1, 15));
    EXPECT_EQ(CalendarGrid::AddMonths(QDate(2010, 1, 15), -1), QDate(2009, 12, 15));
    // The clamp does not stick: the day is taken from the date given.
    EXPECT_EQ(CalendarGrid::AddMonths(QDate(2009, 2, 28), 1), QDate(2009, 3, 28));
}

}  // namespace
}  // namespace qlr
