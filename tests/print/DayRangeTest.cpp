// Which days an export covers: the month ranges, the dates typed for the
// tool, and the entries a range selects from a journal.
#include "print/core/DayRange.h"
#include "storage/SearchReader.h"

#include "ExportJournal.h"

#include <gtest/gtest.h>

using namespace qlr;

// MonthRange maps any day of a month to its first and last days. The cases cover February in a
// leap and a common year, December, and a January 1 that is itself the first day.
TEST(DayRange, AMonthRunsFromItsFirstToItsLastDay)
{
    const struct {
        QDate any, first, last;
    } cases[] = {
        {{2024, 2, 10}, {2024, 2, 1}, {2024, 2, 29}},  // leap year
        {{2023, 2, 28}, {2023, 2, 1}, {2023, 2, 28}},
        {{2026, 12, 31}, {2026, 12, 1}, {2026, 12, 31}},  // the year's last month
        {{2027, 1, 1}, {2027, 1, 1}, {2027, 1, 31}},
        {{2026, 4, 15}, {2026, 4, 1}, {2026, 4, 30}},
    };
    for (const auto& c : cases) {
        const DayRange r = MonthRange(c.any);
        EXPECT_EQ(r.from, c.first) << c.any.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(r.to, c.last) << c.any.toString(Qt::ISODate).toStdString();
    }
}

TEST(DayRange, AFirstDayAfterTheLastIsRefusedWithBothDates)
{
    // Equal dates, a range across the year's end and an open first date are all accepted, shown by
    // an empty problem text. A reversed range names both dates in month/day/year form.
    EXPECT_TRUE(DayRangeProblem({{2024, 3, 1}, {2024, 3, 1}}).isEmpty());
    EXPECT_TRUE(DayRangeProblem({{2023, 12, 31}, {2024, 1, 1}}).isEmpty());
    EXPECT_TRUE(DayRangeProblem({QDate(), {2024, 1, 1}}).isEmpty()) << "open ends are no problem";
    const QString problem = DayRangeProblem({{2024, 1, 1}, {2023, 12, 31}});
    EXPECT_TRUE(problem.contains("01/01/2024") && problem.contains("12/31/2023")) << problem.toStdString();
}

TEST(DayRange, TypedDatesTakeOneFormAndNameRealDays)
{
    // ParseIsoDate accepts only yyyy-MM-dd with two-digit month and day, with no surrounding
    // spaces or trailing characters, naming a real calendar day; year 0000 is refused too.
    // Refusals give an invalid QDate.
    const struct {
        const char* text;
        QDate day;  // invalid: refused
    } cases[] = {
        {"2024-02-29", {2024, 2, 29}},
        {"2023-02-29", {}},
        {"2023-12-31", {2023, 12, 31}},
        {"2024-13-01", {}},
        {"2024-00-10", {}},
        {"2024-2-3", {}},
        {"24-02-03", {}},
        {"2024/02/03", {}},
        {" 2024-02-03", {}},
        {"2024-02-03x", {}},
        {"", {}},
        {"0000-01-01", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseIsoDate(QString::fromLatin1(c.text)), c.day) << c.text;
}

TEST(DayRange, KeysInRangeAcrossYearsAndOpenEnds)
{
    // Both ends are inclusive, and an invalid QDate as an end leaves that side open.
    const DayRange turnOfYear{{2023, 12, 31}, {2024, 1, 1}};
    const DayRange leapDay{{2024, 2, 29}, {2024, 2, 29}};
    const DayRange fromMarch{{2024, 3, 1}, QDate()};
    const struct {
        const char* key;
        bool inTurn, inLeap, inMarchOn;
    } cases[] = {
        {"20231230", false, false, false}, {"20231231", true, false, false}, {"20240101", true, false, false},
        {"20240102", false, false, false}, {"20240229", false, true, false}, {"20240301", false, false, true},
        {"20240231", false, false, false},  // names no day
        {"99991231", false, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyInRange(c.key, turnOfYear), c.inTurn) << c.key;
        EXPECT_EQ(KeyInRange(c.key, leapDay), c.inLeap) << c.key;
        EXPECT_EQ(KeyInRange(c.key, fromMarch), c.inMarchOn) << c.key;
    }
}

class DayRangeJournal : public test::ExportJournal {};

TEST_F(DayRangeJournal, EntriesOfARangeComeOldestFirst)
{
    // Keys are written out of date order so the sorted result proves the ordering is done by
    // EntryKeysInRange.
    for (const char* key : {"20240301", "20231231", "20240229", "20240101", "20231115", "20250105"})
        entry(key, test::Rtf(key));
    TSearchReader reader(data->connection());
    using Keys = std::vector<QString>;
    EXPECT_EQ(EntryKeysInRange(reader, {{2023, 12, 1}, {2024, 2, 29}}), (Keys{"20231231", "20240101", "20240229"}));
    EXPECT_EQ(EntryKeysInRange(reader, {{2024, 2, 29}, {2024, 2, 29}}), Keys{"20240229"});
    EXPECT_EQ(EntryKeysInRange(reader, {{2024, 6, 1}, {2024, 12, 31}}), Keys{});
    EXPECT_EQ(EntryKeysInRange(reader, {QDate(), {2023, 12, 31}}), (Keys{"20231115", "20231231"}));
    EXPECT_EQ(EntryKeysInRange(reader, {{2024, 3, 1}, QDate()}), (Keys{"20240301", "20250105"}));
    // A default DayRange has both ends open and selects every entry.
    EXPECT_EQ(EntryKeysInRange(reader, {}).size(), 6u);
}
