#include "search/engine/OnThisDay.h"

#include "editors/rtf/RtfCodec.h"
#include "storage/DateKeys.h"
#include "storage/SearchReader.h"

#include <cstdlib>

namespace qlr {

QDate AnniversaryIn(const QDate& day, int year)
{
    if (!day.isValid())
        return {};
    // addYears moves 29 February to the 28th in a year without it.
    return day.addYears(year - day.year());
}

std::vector<QDate> OnThisDayDates(const QDate& today, int firstYear)
{
    std::vector<QDate> days;
    if (!today.isValid())
        return days;
    for (int year = today.year() - 1; year >= firstYear && year >= 1; --year) {
        const QDate leapDay(year, 2, 29);
        if (leapDay.isValid() && AnniversaryIn(leapDay, today.year()) == today)
            days.push_back(leapDay);
        const QDate same(year, today.month(), today.day());
        if (same.isValid() && same != leapDay)
            days.push_back(same);
    }
    return days;
}

QString FirstLineOf(const QString& plainText)
{
    qsizetype from = 0;
    while (from <= plainText.size()) {
        qsizetype to = from;
        while (to < plainText.size()) {
            const char16_t c = plainText[to].unicode();
            if (c == u'\n' || c == u'\r' || c == u'\v' || c == 0x2028 || c == 0x2029)
                break;
            ++to;
        }
        // Pictures and other objects stand in the text as U+FFFC: no words of their own.
        QString line = plainText.mid(from, to - from).remove(QChar(QChar::ObjectReplacementCharacter)).simplified();
        if (!line.isEmpty())
            return line.left(100);
        from = to + 1;
    }
    return {};
}

std::vector<SearchHit> TOnThisDay::Select(const QDate& today)
{
    std::vector<SearchHit> rows;
    const std::optional<int> first = reader_.FirstEntryYear();
    if (!first || !today.isValid())
        return rows;
    std::vector<QString> keys;
    for (const QDate& d : OnThisDayDates(today, *first))
        keys.push_back(DateToKey(d));

    // The colours alternate by entry as they do by record in a search.
    bool colour = true;
    for (const TSearchReader::StoredEntry& e : reader_.EntriesOf(keys)) {
        if (e.stored.isEmpty())
            continue;
        // A text the key in force cannot read is still an entry of that day:
        // it is listed without an excerpt, and opening it tells the user why.
        QString line;
        if (const std::optional<QByteArray> rich = DecipherEntry(e.stored, key_, TextIdentity::Day(e.dateKey))) {
            line = FirstLineOf(rtf::PlainTextOfRtf(*rich));
            if (line.isEmpty())
                continue;
        }
        colour = !colour;
        SearchHit h;
        h.kind = SearchHitKind::Entry;
        h.location = e.dateKey;
        h.start = QStringLiteral("1");
        h.length = QStringLiteral("0");
        h.color = colour ? QStringLiteral("1") : QStringLiteral("0");
        h.ordinal = QString::number(rows.size() + 1);
        h.type = QString::fromLatin1(kCalendarEntryType);
        h.entry = KeyToWeekdayTitle(e.dateKey);
        h.daysAgo = QString::number(std::llabs(KeyToDate(e.dateKey).daysTo(today)));
        h.excerpt = line;
        h.textOffset = QStringLiteral("0");
        rows.push_back(std::move(h));
    }
    return rows;
}

}  // namespace qlr
