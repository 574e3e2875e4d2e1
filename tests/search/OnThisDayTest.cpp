#include "search/engine/OnThisDay.h"
#include "storage/DateKeys.h"
#include "storage/SearchReader.h"
#include "tests/search/SearchTestSupport.h"

#include <gtest/gtest.h>

using namespace qlr;
using qlr::test::Rtf;

namespace {

QStringList Keys(const std::vector<QDate>& days)
{
    QStringList keys;
    for (const QDate& d : days)
        keys.append(DateToKey(d));
    return keys;
}

}  // namespace

TEST(OnThisDayDates, SameMonthAndDayOfEachEarlierYearNewestFirst)
{
    struct Case {
        QDate today;
        int firstYear;
        QStringList expected;
    } cases[] = {
        {QDate(2026, 12, 13), 2023, {"20251213", "20241213", "20231213"}},
        // Year boundaries: a calendar year back, never the day before or after.
        {QDate(2027, 1, 1), 2025, {"20260101", "20250101"}},
        {QDate(2026, 12, 31), 2024, {"20251231", "20241231"}},
        // 28 February of a year without a 29th brings back both last days of a leap February.
        {QDate(2027, 2, 28), 2023, {"20260228", "20250228", "20240229", "20240228", "20230228"}},
        // In a leap year the 29th waits for its own day...
        {QDate(2028, 2, 28), 2024, {"20270228", "20260228", "20250228", "20240228"}},
        // ... when years without it bring back nothing: their 28th came the day before.
        {QDate(2028, 2, 29), 2019, {"20240229", "20200229"}},
        {QDate(2025, 3, 1), 2024, {"20240301"}},
        // Nothing before the journal's first year; this year is not an earlier one.
        {QDate(2026, 12, 13), 2026, {}},
        {QDate(2026, 12, 13), 2030, {}},
    };
    for (const Case& c : cases) {
        const std::vector<QDate> days = OnThisDayDates(c.today, c.firstYear);
        EXPECT_EQ(Keys(days), c.expected) << c.today.toString(Qt::ISODate).toStdString();
        for (const QDate& d : days)
            EXPECT_EQ(AnniversaryIn(d, c.today.year()), c.today) << DateToKey(d).toStdString();
    }
    EXPECT_EQ(AnniversaryIn(QDate(2024, 2, 29), 2027), QDate(2027, 2, 28));
    EXPECT_EQ(AnniversaryIn(QDate(2024, 2, 29), 2028), QDate(2028, 2, 29));
}

TEST(OnThisDayExcerpt, FirstLineWithTextCollapsedAndCut)
{
    const QString longLine(150, QLatin1Char('w'));
    const std::pair<QString, QString> cases[] = {
        {"Snow fell.\nWe stayed in.\n", "Snow fell."},
        {"\n  \t\n   Late   start \nsecond", "Late start"},
        {QString(QChar(QChar::ObjectReplacementCharacter)) + "\nAfter the picture", "After the picture"},
        {QString("a") + QChar(0x2028) + "b", "a"},
        {longLine + "\n", longLine.left(100)},
        {"\n\n", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(FirstLineOf(text), expected) << text.toStdString();
}

class OnThisDaySelection : public test::SearchJournal {
protected:
    std::vector<SearchHit> select(const QDate& today)
    {
        TSearchReader reader(db);
        return TOnThisDay(reader, key).Select(today);
    }
};

TEST_F(OnThisDaySelection, EntriesOfEarlierYearsNewestFirstAsSearchRows)
{
    const QDate today(2026, 12, 13);
    EXPECT_TRUE(select(today).empty());  // an empty journal
    entry("20231213", Rtf({"", "  Skating   on the pond", "second line"}));
    entry("20251213", Rtf({"Snow fell."}));
    entry("20201213", Rtf({"First winter here."}));
    entry("20241213", Rtf({"", "   "}));  // opened and left empty
    entry("20251212", Rtf({"The day before."}));
    entry("20261213", Rtf({"Today itself."}));
    entry("20271213", Rtf({"Next year."}));

    const std::vector<SearchHit> rows = select(today);
    ASSERT_EQ(rows.size(), 3u);
    const QStringList keys = {rows[0].location, rows[1].location, rows[2].location};
    EXPECT_EQ(keys, QStringList({"20251213", "20231213", "20201213"}));
    EXPECT_EQ(rows[0].entry, "Saturday - December 13, 2025");
    EXPECT_EQ(rows[0].daysAgo, "365");
    EXPECT_EQ(rows[1].daysAgo, "1096");  // 2024 was a leap year
    EXPECT_EQ(rows[2].daysAgo, "2191");
    EXPECT_EQ(rows[1].excerpt, "Skating on the pond");
    const char* colours[] = {"0", "1", "0"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].type, "Calendar Entry");
        EXPECT_EQ(rows[i].ordinal, QString::number(i + 1));
        EXPECT_EQ(rows[i].color, colours[i]);
        EXPECT_EQ(rows[i].length, "0");  // nothing drawn bold
        EXPECT_EQ(rows[i].textOffset, "0");
    }

    // A day with no earlier entries, and the first year of the journal.
    EXPECT_TRUE(select(QDate(2026, 12, 14)).empty());
    EXPECT_TRUE(select(QDate(2020, 12, 13)).empty());
}

TEST_F(OnThisDaySelection, LeapDayEntriesComeBackOnTheTwentyEighth)
{
    entry("20240229", Rtf({"Leap day."}));
    entry("20240228", Rtf({"The day before the leap day."}));
    entry("20250228", Rtf({"Last year's 28th."}));

    auto keys = [this](const QDate& today) {
        QStringList k;
        for (const SearchHit& h : select(today))
            k.append(h.location);
        return k;
    };
    EXPECT_EQ(keys(QDate(2027, 2, 28)), QStringList({"20250228", "20240229", "20240228"}));
    EXPECT_EQ(keys(QDate(2028, 2, 28)), QStringList({"20250228", "20240228"}));
    EXPECT_EQ(keys(QDate(2028, 2, 29)), QStringList({"20240229"}));
}

TEST_F(OnThisDaySelection, TextsEncipheredUnderAPasswordReadWithThatKeyOnly)
{
    key.SetPassPhrase("correct horse");
    entry("20251213", Rtf({"Written under a password."}));
    EXPECT_EQ(select(QDate(2026, 12, 13)).at(0).excerpt, "Written under a password.");

    // Another key lists the entry but shows none of its text as garbage.
    key.SetPassPhrase(kDefaultPassPhrase);
    const std::vector<SearchHit> rows = select(QDate(2026, 12, 13));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].location, "20251213");
    EXPECT_EQ(rows[0].excerpt, "");
}
