#pragma once
// Dates and times as the program shows them, the same in every window.
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace qlr {

// The program's short date pattern: month/day/year with leading zeros,
// whatever the locale says.
inline constexpr char kShortDateFormat[] = "MM/dd/yyyy";
QString ShortDateText(const QDate& date);

// The locale's long time form, without the time-zone name a long form may carry.
QString LongTimeText(const QTime& time, const QLocale& locale = QLocale());

// The short date, a blank and the long time: "12/13/2026 9:05:17 PM". At
// exactly midnight only the date.
QString DateTimeText(const QDateTime& at, const QLocale& locale = QLocale());

}  // namespace qlr
