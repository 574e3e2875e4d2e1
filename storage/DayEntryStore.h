#pragma once
// The journal's day entries: one row of table Entry per day, and the days of
// each month listed in MonthLookup so the calendar can mark them. This is the
// only way widgets read and write days; every operation that touches both
// tables does so in one transaction, so a day has a row exactly when its
// month's day list names it.
#include <QByteArray>
#include <QString>

#include <optional>

namespace qlr {

class Connection;
class JournalChanges;

// One day's row as stored.
struct DayEntry {
    QString dateKey;    // YYYYMMDD
    QByteArray stored;  // the stored form (cipher text, rich text or empty)
    QString modified;   // ModifiedDateTime as stored; empty when never saved
};

// The day list of a month (";05;17;") with the two-digit day appended, unless
// it is listed already: never twice. A list that lost its trailing ";" gets
// it back.
QString AddDayToList(const QString& days, const QString& dayDigits);
// Every occurrence of the two-digit day taken out, the separators left in
// place (";05;17;" less day 05 is ";;17;"): stored journals hold such lists
// and lookups only ask for ";17;".
QString RemoveDayFromList(const QString& days, const QString& dayDigits);

// Every method throws DbError when the journal refuses; nothing is then
// changed. Keys are date keys (YYYYMMDD), month keys YYYYMM.
class DayEntryStore {
public:
    // `changes` (optional) hears of every text stored and row deleted.
    explicit DayEntryStore(Connection& connection, const JournalChanges* changes = nullptr)
        : db_(connection), changes_(changes)
    {
    }

    // The day's row, or nullopt when the day has none.
    std::optional<DayEntry> Load(const QString& dateKey);
    // Makes sure the day has a row: a new empty row and the day in its
    // month's list, together. True when the row was made now.
    bool Ensure(const QString& dateKey);
    // Writes the stored text and the time of saving. False, with nothing
    // written, when the day's row is gone.
    bool Save(const QString& dateKey, const QByteArray& stored, const QString& modified);
    // Deletes the day's row and takes the day out of its month's list,
    // together. False when there was no row (the list is put right anyway).
    bool Delete(const QString& dateKey);
    // The day list of a month, or empty when the month has none.
    QString MonthDays(const QString& monthKey);
    // The date key of the stored entry after (forward) or before the day of
    // `dateKey`; the day itself when there is none beyond it.
    QString StepTarget(const QString& dateKey, bool forward);

    // Adds the day to its month's list only (the import of old journals
    // writes rows of its own); run it inside the caller's transaction.
    void AddDayToMonthLookup(const QString& dateKey);
    void RemoveDayFromMonthLookup(const QString& dateKey);

private:
    Connection& db_;
    const JournalChanges* changes_ = nullptr;
};

}  // namespace qlr
