#pragma once
// The texts the editors show, worked out without any window.
#include "storage/DateKeys.h"
#include "core/DateTimeText.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace qlr {

// "12.3K": thousands of characters of a stored form of `length` characters,
// to one decimal (halves to even), in the locale's decimal form.
QString StoredSizeText(qint64 length, const QLocale& locale = QLocale());

// How far the day of `dateKey` lies from `today`: "Today", "Tomorrow",
// "Yesterday", "10 Days From Today", "1 Year 4 Days From Today", "2 Years
// 365 Days Ago". Empty for a key that names no day.
QString RelativeDayCaption(const QString& dateKey, const QDate& today);

// The title of a day's tab: "Today", "Tomorrow" or "Yesterday" when relative
// titles are on and the day is one of those, else the day's full title.
QString DayTabTitle(const QString& dateKey, const QDate& today, bool relativeTitles);

// The title of a document's tab: the page key up to its first "__".
QString DocumentTabTitle(const QString& pageKey);

// A stored ModifiedDateTime as shown after "Last Mod: ": the program's short
// date and the long time (DateTimeText). Empty stays empty; a text in another
// form is shown as it stands.
QString LastModifiedText(const QString& stored, const QLocale& locale = QLocale());
QString LastModifiedText(const QDateTime& at, const QLocale& locale = QLocale());

}  // namespace qlr
