/*
 * Keeps table Entry and the MonthLookup day lists in step. Ensure and Delete change both inside
 * one Transaction and commit only after both writes, while Save touches only Entry. Day lists are
 * strings such as ";05;17;", edited by AddDayToList and RemoveDayFromList. Writes that succeed are
 * reported to the optional JournalChanges once they are made.
 */
#include "storage/DayEntryStore.h"

#include "storage/Connection.h"
#include "storage/DateKeys.h"
#include "storage/EntrySteps.h"
#include "storage/JournalChanges.h"
#include "storage/Transaction.h"

namespace qlr {

QString AddDayToList(const QString& days, const QString& dayDigits)
{
    QString list = days;
    // An empty list becomes ";" so every listed day, the first too, sits between two separators
    // and the contains test finds it: "" plus "05" gives ";05;".
    if (!list.endsWith(QLatin1Char(';')))
        list += QLatin1Char(';');
    if (list.contains(QLatin1Char(';') + dayDigits + QLatin1Char(';')))
        return list;
    return list + dayDigits + QLatin1Char(';');
}

QString RemoveDayFromList(const QString& days, const QString& dayDigits)
{
    QString list = days;
    return list.replace(dayDigits, QString());
}

namespace {
// Keys are stored as integers and compared as such.
qlonglong keyValue(const QString& key)
{
    // QString::toLongLong gives 0 for text that is not a number.
    return key.toLongLong();
}
}  // namespace

std::optional<DayEntry> DayEntryStore::Load(const QString& dateKey)
{
    Statement st(db_, QStringLiteral("SELECT Entry, ModifiedDateTime FROM Entry WHERE sYYYYMMDD = ?"));
    st.bind({keyValue(dateKey)});
    if (!st.step())
        return std::nullopt;
    return DayEntry{dateKey, st.value(0).toByteArray(), st.value(1).toString()};
}

bool DayEntryStore::Ensure(const QString& dateKey)
{
    auto hasRow = [&] {
        return db_.scalar(QStringLiteral("SELECT count(*) FROM Entry WHERE sYYYYMMDD = ?"), {keyValue(dateKey)}).toInt()
               > 0;
    };
    // A day that has its row is opened without a write, so a read-only
    // journal still shows its days.
    if (hasRow())
        return false;
    Transaction tx(db_);
    // Checked again inside the transaction, so the check and the insert commit as one; this return
    // leaves without a commit.
    if (hasRow())
        return false;
    db_.exec(QStringLiteral("INSERT INTO Entry (sYYYYMMDD) VALUES (?)"), {keyValue(dateKey)});
    // Inside the same transaction, so the row and the list entry are committed together.
    AddDayToMonthLookup(dateKey);
    tx.commit();
    return true;
}

bool DayEntryStore::Save(const QString& dateKey, const QByteArray& stored, const QString& modified)
{
    // One row, one statement: no transaction needed.
    const bool saved = db_.exec(QStringLiteral("UPDATE Entry SET Entry = ?, ModifiedDateTime = ? WHERE sYYYYMMDD = ?"),
                                {stored, modified, keyValue(dateKey)})
                       > 0;
    // Only a successful update notifies; a missing row writes nothing and sends nothing.
    if (saved && changes_)
        changes_->Notify({JournalChange::Kind::EntryWritten, dateKey, {}});
    return saved;
}

bool DayEntryStore::Delete(const QString& dateKey)
{
    Transaction tx(db_);
    const bool hadRow = db_.exec(QStringLiteral("DELETE FROM Entry WHERE sYYYYMMDD = ?"), {keyValue(dateKey)}) > 0;
    // Runs even when no row was deleted, so a list that named a day without a row is put right.
    RemoveDayFromMonthLookup(dateKey);
    tx.commit();
    // Listeners hear only after the commit, and only when a row really went.
    if (hadRow && changes_)
        changes_->Notify({JournalChange::Kind::EntryRemoved, dateKey, {}});
    return hadRow;
}

QString DayEntryStore::MonthDays(const QString& monthKey)
{
    // The first row of the month counts, as the calendar reads it.
    return db_
        .scalar(QStringLiteral("SELECT Days FROM MonthLookup WHERE YearMonth = ? ORDER BY rowid LIMIT 1"),
                {keyValue(monthKey)})
        .toString();
}

QString DayEntryStore::StepTarget(const QString& dateKey, bool forward)
{
    return StepTargetKey(db_, dateKey, forward);
}

void DayEntryStore::AddDayToMonthLookup(const QString& dateKey)
{
    const QString month = MonthKeyOf(dateKey);
    const QVariant row = db_.scalar(
        QStringLiteral("SELECT rowid FROM MonthLookup WHERE YearMonth = ? ORDER BY rowid LIMIT 1"), {keyValue(month)});
    // Null means the month has no row yet: one is made holding just this day, ";05;" for day 05.
    if (row.isNull()) {
        db_.exec(QStringLiteral("INSERT INTO MonthLookup (YearMonth, Days) VALUES (?, ?)"),
                 {keyValue(month), AddDayToList(QString(), DayDigitsOf(dateKey))});
        return;
    }
    const QString days = db_.scalar(QStringLiteral("SELECT Days FROM MonthLookup WHERE rowid = ?"), {row}).toString();
    const QString added = AddDayToList(days, DayDigitsOf(dateKey));
    // Writes only when the day was not already listed, so a repeated call changes nothing.
    if (added != days)
        db_.exec(QStringLiteral("UPDATE MonthLookup SET YearMonth = ?, Days = ? WHERE rowid = ?"),
                 {keyValue(month), added, row});
}

void DayEntryStore::RemoveDayFromMonthLookup(const QString& dateKey)
{
    // Every row of the month, should a journal hold more than one.
    const auto rows = db_.query(QStringLiteral("SELECT rowid, Days FROM MonthLookup WHERE YearMonth = ?"),
                                {keyValue(MonthKeyOf(dateKey))});
    // Each row is edited on its own and written only when the day was in it.
    for (const Row& r : rows) {
        const QString days = r[1].toString();
        const QString removed = RemoveDayFromList(days, DayDigitsOf(dateKey));
        if (removed != days)
            db_.exec(QStringLiteral("UPDATE MonthLookup SET Days = ? WHERE rowid = ?"), {removed, r[0]});
    }
}

}  // namespace qlr
