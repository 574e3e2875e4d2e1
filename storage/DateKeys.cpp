/*
 * Turns QDate values into date keys and back, and builds from a key the English day titles the
 * journal shows. Each title function parses the key with KeyToDate first and gives an empty string
 * for a key that names no day, so the titles never show a half-built date.
 */
#include "storage/DateKeys.h"

#include <array>

namespace qlr {
namespace {

// Indexed by month - 1, so month 1 reads entry 0.
const std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};

// Starts at Sunday because WeekdayName indexes it by Qt's day number modulo 7.
const std::array<const char*, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};

// " 1" .. " 9" with a leading blank, then "10" .. "31".
QString dayText(int day)
{
    // A blank, not a zero, pads the day: day 5 gives " 5", day 17 gives "17".
    return day < 10 ? QStringLiteral(" ") + QString::number(day) : QString::number(day);
}

}  // namespace

QString MonthName(int month)
{
    return (month >= 1 && month <= 12) ? QString::fromLatin1(kMonths[month - 1]) : QString();
}

QString WeekdayName(int dayOfWeek)
{
    // Qt's 7 (Sunday) modulo 7 is 0, the first entry, while 1 (Monday) stays 1; a number outside
    // 1..7 gives an empty string.
    return (dayOfWeek >= 1 && dayOfWeek <= 7) ? QString::fromLatin1(kWeekdays[dayOfWeek % 7]) : QString();
}

QString DateToKey(const QDate& date)
{
    if (!date.isValid())
        return {};
    // Year 812, month 3, day 7 gives "812" + "03" + "07" = "8120307".
    return QString::number(date.year()) + QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'))
           + QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
}

QDate KeyToDate(const QString& key)
{
    // Four digits of month and day plus at least one of year.
    if (key.size() < 5)
        return {};
    bool okY = false, okM = false, okD = false;
    // Everything before the last four characters is the year, so an unpadded year of any length
    // reads back: "8120307" splits into 812, 03 and 07.
    const int year = key.left(key.size() - 4).toInt(&okY);
    const int month = key.mid(key.size() - 4, 2).toInt(&okM);
    const int day = key.right(2).toInt(&okD);
    if (!okY || !okM || !okD)
        return {};
    return QDate(year, month, day);  // invalid when the fields name no day
}

QString KeyToDayTitle(const QString& key)
{
    const QDate d = KeyToDate(key);
    if (!d.isValid())
        return {};
    return MonthName(d.month()) + QLatin1Char(' ') + dayText(d.day()) + QStringLiteral(", ") + QString::number(d.year())
           + QStringLiteral(" - ") + WeekdayName(d.dayOfWeek());
}

QString KeyToWeekdayTitle(const QString& key)
{
    const QDate d = KeyToDate(key);
    if (!d.isValid())
        return {};
    return WeekdayName(d.dayOfWeek()) + QStringLiteral(" - ") + MonthName(d.month()) + QLatin1Char(' ')
           + dayText(d.day()) + QStringLiteral(", ") + QString::number(d.year());
}

QString KeyToLongDate(const QString& key)
{
    const QDate d = KeyToDate(key);
    if (!d.isValid())
        return {};
    return MonthName(d.month()) + QLatin1Char(' ') + dayText(d.day()) + QStringLiteral(", ")
           + QString::number(d.year());
}

QString StoredDateTimeText(const QDateTime& at)
{
    return at.toString(QLatin1String(kStoredDateTimeFormat));
}

}  // namespace qlr
