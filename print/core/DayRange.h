#pragma once
// Which days an export covers: a range of calendar days, either end of which
// may be left open (the command-line tool), and the entries that fall in it.
#include <QDate>
#include <QString>

#include <vector>

namespace qlr {

class TSearchReader;

struct DayRange {
    QDate from;  // invalid: from the first entry
    QDate to;    // invalid: to the last entry
};

// The whole month of `day`: its first to its last day.
DayRange MonthRange(const QDate& day);

// Why the range cannot be exported, in the user's words, or empty when it can:
// a range whose first day lies after its last is refused, not turned round.
QString DayRangeProblem(const DayRange& range);

// A date typed as YYYY-MM-DD (four-digit year, two-digit month and day);
// anything else, and days that do not exist (2023-02-29), give an invalid date.
QDate ParseIsoDate(const QString& text);

// Whether the day of `dateKey` lies in the range; a key that names no day
// lies in none.
bool KeyInRange(const QString& dateKey, const DayRange& range);

// The date keys of the journal's entries in the range, oldest first.
// Throws DbError.
std::vector<QString> EntryKeysInRange(TSearchReader& reader, const DayRange& range);

}  // namespace qlr
