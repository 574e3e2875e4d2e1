/*
 * Geometry and text for the calendar's month grid, which starts its weeks on Sunday. The number of
 * blank cells before the first day places every day's cell and the number of rows. It also chooses
 * how many months fit into a height, looks a day up in a month's day list and makes the month
 * title and weekday headings.
 */
#include "panels/CalendarGrid.h"

#include "storage/DateKeys.h"

#include <array>

namespace qlr {

int CalendarGrid::BlankCells(const QDate& month)
{
    // Qt counts Monday = 1 .. Sunday = 7; the grid starts on Sunday.
    return QDate(month.year(), month.month(), 1).dayOfWeek() % 7;
}

int CalendarGrid::Rows(const QDate& month)
{
    const int used = BlankCells(month) + month.daysInMonth();
    // The used cells are rounded up to whole rows.
    return (used + kColumns - 1) / kColumns;
}

QPoint CalendarGrid::CellOrigin(const QDate& month, int day)
{
    const int cell = BlankCells(month) + day - 1;
    return {kFirstCellX + kCellStep * (cell % kColumns), kFirstCellY + kCellStep * (cell / kColumns)};
}

std::vector<CalendarGrid::Cell> CalendarGrid::Cells(const QDate& month)
{
    std::vector<Cell> cells;
    const int days = month.daysInMonth();
    cells.reserve(std::size_t(days));
    for (int day = 1; day <= days; ++day)
        cells.push_back({day, CellOrigin(month, day)});
    return cells;
}

int CalendarGrid::MonthsShown(int height)
{
    // For example, a height of 700 gives three months and one under 416 gives a single month.
    if (height >= 852)
        return 4;
    if (height >= 634)
        return 3;
    if (height >= 416)
        return 2;
    return 1;
}

bool CalendarGrid::DayListHas(const QString& dayList, int day)
{
    if (day < 1 || day > 31)
        return false;
    // The day is padded to two digits between semicolons, so day 5 looks for ";05;" and never
    // matches ";15;".
    const QString item = QLatin1Char(';') + QString::number(day).rightJustified(2, QLatin1Char('0')) + QLatin1Char(';');
    return dayList.contains(item);
}

QString CalendarGrid::MonthTitle(const QDate& month)
{
    return MonthName(month.month()) + QLatin1Char(' ') + QString::number(month.year());
}

QString CalendarGrid::WeekdayHeading(int column)
{
    static const std::array<const char*, 7> names = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
    // The column is taken modulo 7, so column 7 gives "Su" again.
    return QString::fromLatin1(names[std::size_t(column % 7)]);
}

QDate CalendarGrid::AddMonths(const QDate& date, int months)
{
    // QDate clamps the day to the end of a shorter month, as wanted.
    return date.addMonths(months);
}

}  // namespace qlr
