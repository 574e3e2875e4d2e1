/*
 * Checks a DayRange and turns it into the journal's entry keys: the whole-month range, the refusal
 * of a reversed range, strict YYYY-MM-DD parsing and the per-key test. EntryKeysInRange asks the
 * reader for the keys between two text bounds, then drops with KeyInRange every key that converts
 * to no valid date or lies outside, so the final test rests on dates rather than on text order.
 */
#include "print/core/DayRange.h"

#include "core/DateTimeText.h"
#include "storage/DateKeys.h"
#include "storage/SearchReader.h"

#include <QRegularExpression>

namespace qlr {

DayRange MonthRange(const QDate& day)
{
    const QDate first(day.year(), day.month(), 1);
    // Example: 2024-02-10 gives first 2024-02-01; a month on is 2024-03-01, a day back 2024-02-29.
    return {first, first.addMonths(1).addDays(-1)};
}

QString DayRangeProblem(const DayRange& range)
{
    // An open end never conflicts; only two valid dates in the wrong order give a message.
    if (range.from.isValid() && range.to.isValid() && range.from > range.to)
        return QStringLiteral("The From date %1 lies after the To date %2.")
            .arg(ShortDateText(range.from), ShortDateText(range.to));
    return {};
}

QDate ParseIsoDate(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch())
        return {};
    // The pattern checks only the shape; QDate itself gives an invalid date for 2023-02-29 or
    // month 13.
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

bool KeyInRange(const QString& dateKey, const DayRange& range)
{
    const QDate day = KeyToDate(dateKey);
    return day.isValid() && (!range.from.isValid() || day >= range.from) && (!range.to.isValid() || day <= range.to);
}

std::vector<QString> EntryKeysInRange(TSearchReader& reader, const DayRange& range)
{
    // The open ends reach past any key a journal can hold.
    const QString fromKey = range.from.isValid() ? DateToKey(range.from) : QStringLiteral("0");
    const QString toKey = range.to.isValid() ? DateToKey(range.to) : QStringLiteral("99991231");
    std::vector<QString> keys = reader.EntryKeysBetween(fromKey, toKey);
    // A stored key that names no day (20090231) has no title and no place.
    std::erase_if(keys, [&](const QString& k) { return !KeyInRange(k, range); });
    return keys;
}

}  // namespace qlr
