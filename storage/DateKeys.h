#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

namespace qlr {

// A calendar day is named everywhere by its date key: YYYYMMDD, the year not
// padded, month and day padded to two digits.
QString DateToKey(const QDate& date);
// The day of a key, or an invalid date when the key names no day.
QDate KeyToDate(const QString& key);
// "January  5, 2009 - Monday"
QString KeyToDayTitle(const QString& key);
// "Monday - January  5, 2009"
QString KeyToWeekdayTitle(const QString& key);
// "January  5, 2009"
QString KeyToLongDate(const QString& key);

// The month key (YYYYMM) and the two-digit day of a date key.
inline QString MonthKeyOf(const QString& key)
{
    return key.left(6);
}
inline QString DayDigitsOf(const QString& key)
{
    return key.mid(6, 2);
}

// The English names the date titles use whatever the locale.
QString MonthName(int month);        // 1..12
QString WeekdayName(int dayOfWeek);  // Qt numbering: 1 = Monday .. 7 = Sunday

// The form ModifiedDateTime is stored in.
inline constexpr char kStoredDateTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
QString StoredDateTimeText(const QDateTime& at);

}  // namespace qlr
