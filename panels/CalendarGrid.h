#pragma once
#include <QDate>
#include <QPoint>
#include <QString>

#include <vector>

namespace qlr {

// The arithmetic of the month calendar, kept apart from its widgets: where
// each day of a month sits, how many months fit a height, and which days the
// month's day list marks.
class CalendarGrid {
public:
    // Grid geometry inside a month panel, in pixels.
    static constexpr int kFirstCellX = 8;
    static constexpr int kFirstCellY = 60;
    static constexpr int kCellStep = 26;
    static constexpr int kColumns = 7;
    static constexpr int kCells = 42;  // six rows of seven

    // Month panel heights: the first is always there, the others come and go.
    static constexpr int kFirstPanelHeight = 218;
    static constexpr int kPanelHeight = 224;
    static constexpr int kMaxMonths = 4;

    struct Cell {
        int day = 0;    // 1 .. days in the month
        QPoint origin;  // top left of the cell
    };

    // Cells before day 1: the weekday of the month's first day, Sunday = 0.
    static int BlankCells(const QDate& month);
    // Rows the month's days take up (four to six).
    static int Rows(const QDate& month);
    // The cell origin of every day of the month, day 1 first.
    static std::vector<Cell> Cells(const QDate& month);
    // The cell origin of one day of the month.
    static QPoint CellOrigin(const QDate& month, int day);

    // Month panels that fit a calendar panel of this height (one to four).
    static int MonthsShown(int height);

    // Whether the day list (";05;17;") holds the day.
    static bool DayListHas(const QString& dayList, int day);

    // "January 2009": English month names whatever the locale.
    static QString MonthTitle(const QDate& month);
    // "Su" .. "Sa" for column 0 .. 6.
    static QString WeekdayHeading(int column);

    // Month arithmetic: the day stays, clamped to the end of a shorter month.
    static QDate AddMonths(const QDate& date, int months);
};

}  // namespace qlr
