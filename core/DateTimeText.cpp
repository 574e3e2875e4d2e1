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
    QString text = locale.toString(time, kept.simplified());
    // Narrow and non-breaking spaces of the locale data read as plain blanks.
    text.replace(QChar(0x202F), QLatin1Char(' ')).replace(QChar(0x00A0), QLatin1Char(' '));
    return text.trimmed();
}

QString DateTimeText(const QDateTime& at, const QLocale& locale)
{
    if (!at.isValid())
        return {};
    const QString date = ShortDateText(at.date());
    return at.time() == QTime(0, 0) ? date : date + QLatin1Char(' ') + LongTimeText(at.time(), locale);
}

}  // namespace qlr
