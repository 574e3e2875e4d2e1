#include "core/DateTimeText.h"

namespace qlr {

QString ShortDateText(const QDate& date)
{
    return date.toString(QLatin1String(kShortDateFormat));
}

QString LongTimeText(const QTime& time, const QLocale& locale)
{
    // A time stamp should read the same wherever it is read, so the zone
    // name ("t", "tttt") some long forms end with is dropped.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        kept += c;
    }
    return locale.toString(time, kept.trimmed());
}

QString DateTimeText(const QDateTime& at, const QLocale& locale)
{
    if (!at.isValid())
        return {};
    const QString date = ShortDateText(at.date());
    return at.time() == QTime(0, 0) ? date : date + QLatin1Char(' ') + LongTimeText(at.time(), locale);
}

}  // namespace qlr
