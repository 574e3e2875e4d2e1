/*
 * Works out the editors' texts from plain values: the size label of a stored form, how far a day
 * lies from today, tab titles and the last-modified stamp. Every date, clock reading and locale
 * comes in as a parameter, so nothing here reads a window or the clock.
 */
#include "editors/EditorTexts.h"

#include "storage/DateKeys.h"

#include <cstdlib>

namespace qlr {

QString StoredSizeText(qint64 length, const QLocale& locale)
{
    // Hundreds of characters, rounded half to even.
    qint64 hundreds = length / 100;
    const qint64 rest = length % 100;
    // Worked: 1250 gives 12 hundreds with rest 50, and 12 is even, so it stays 12 and shows
    // "1.2K"; 1350 gives 13, odd, so it becomes 14 and shows "1.4K"; 1251 has rest 51 and becomes
    // 13, "1.3K".
    if (rest > 50 || (rest == 50 && hundreds % 2 != 0))
        ++hundreds;
    QLocale l(locale);
    l.setNumberOptions(l.numberOptions() | QLocale::OmitGroupSeparator);
    // The shortest form drops a trailing zero, so 1000 characters (10 hundreds) shows as "1K", not
    // "1.0K".
    return l.toString(double(hundreds) / 10.0, 'f', QLocale::FloatingPointShortest) + QLatin1Char('K');
}

QString RelativeDayCaption(const QString& dateKey, const QDate& today)
{
    const QDate day = KeyToDate(dateKey);
    if (!day.isValid() || !today.isValid())
        return {};
    const qint64 diff = today.daysTo(day);
    if (diff == 0)
        return QStringLiteral("Today");
    if (diff == 1)
        return QStringLiteral("Tomorrow");
    if (diff == -1)
        return QStringLiteral("Yesterday");
    const bool ahead = diff > 0;
    const qint64 days = std::llabs(diff);
    // Years are days divided by 365.25 and truncated: 365 days is 0 years and shows "365 Days From
    // Today", while 366 days makes 1 year.
    const int years = int(double(days) / 365.25);
    if (years == 0)
        return QString::number(days) + (ahead ? QStringLiteral(" Days From Today") : QStringLiteral(" Days Ago"));
    const QDate anniversary = today.addYears(ahead ? years : -years);
    // The leftover days are counted from today moved by whole calendar years, so leap days fall
    // where the calendar puts them.
    const qint64 rest = std::llabs(anniversary.daysTo(day));
    return QString::number(years) + (years == 1 ? QStringLiteral(" Year ") : QStringLiteral(" Years "))
           + QString::number(rest) + (rest == 1 ? QStringLiteral(" Day ") : QStringLiteral(" Days "))
           + (ahead ? QStringLiteral("From Today") : QStringLiteral("Ago"));
}

QString DayTabTitle(const QString& dateKey, const QDate& today, bool relativeTitles)
{
    const QDate day = KeyToDate(dateKey);
    // Relative titles reach only one day either side; any other distance falls through to the full
    // title.
    if (relativeTitles && day.isValid()) {
        const qint64 diff = today.daysTo(day);
        if (diff == 0)
            return QStringLiteral("Today");
        if (diff == 1)
            return QStringLiteral("Tomorrow");
        if (diff == -1)
            return QStringLiteral("Yesterday");
    }
    return KeyToDayTitle(dateKey);
}

QString DocumentTabTitle(const QString& pageKey)
{
    const qsizetype cut = pageKey.indexOf(QStringLiteral("__"));
    // A key without "__" is its own title.
    return cut < 0 ? pageKey : pageKey.left(cut);
}

QString LastModifiedText(const QDateTime& at, const QLocale& locale)
{
    return DateTimeText(at, locale);
}

QString LastModifiedText(const QString& stored, const QLocale& locale)
{
    if (stored.isEmpty())
        return {};
    const QDateTime at = QDateTime::fromString(stored, QLatin1String(kStoredDateTimeFormat));
    return at.isValid() ? LastModifiedText(at, locale) : stored;
}

}  // namespace qlr
