/*
 * Checks the pure text helpers editors use: stored-size labels, day captions relative to a given
 * today, tab titles, and last-modified and time texts. Each helper takes its date or locale as an
 * argument, so the tables pin exact output whatever machine runs them.
 */
#include "editors/EditorTexts.h"

#include <gtest/gtest.h>

using namespace qlr;

TEST(StoredSize, ThousandsOfStoredCharactersHalvesToEven)
{
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    // Lengths are shown in thousands with one decimal, rounded half to even: 150 is 0.15 and
    // becomes 0.2, 250 is 0.25 and also becomes 0.2, and 351 becomes 0.4; whole results such as
    // 1000 drop the decimal.
    const struct {
        qint64 length;
        const char* shown;
    } cases[] = {
        {12345, "12.3K"}, {1000, "1K"},  {0, "0K"},      {150, "0.2K"},        {250, "0.2K"},
        {249, "0.2K"},    {351, "0.4K"}, {80000, "80K"}, {1234567, "1234.6K"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoredSizeText(c.length, en), QString::fromLatin1(c.shown)) << c.length;
}

TEST(StoredSize, UsesTheLocaleDecimalSeparator)
{
    EXPECT_EQ(StoredSizeText(12345, QLocale(QLocale::German, QLocale::Germany)), "12,3K");
}

TEST(RelativeDay, CaptionsAroundToday)
{
    const QDate today(2013, 1, 1);
    // Whole years are taken first and the leftover days are counted from the anniversary:
    // 2014-01-05 is 369 days on, so 1 year and 4 days. Keys that don't parse, or name an
    // impossible day like 30 February, give an empty caption.
    const struct {
        const char* key;
        const char* caption;
    } cases[] = {
        {"20130101", "Today"},
        {"20130102", "Tomorrow"},
        {"20121231", "Yesterday"},
        {"20130103", "2 Days From Today"},
        {"20130111", "10 Days From Today"},
        {"20121222", "10 Days Ago"},
        {"20140105", "1 Year 4 Days From Today"},
        {"20160101", "2 Years 365 Days From Today"},  // 1095 / 365.25 truncates to 2
        {"20140101", "365 Days From Today"},          // 365 days are not yet a year
        {"20140102", "1 Year 1 Day From Today"},
        {"20111231", "1 Year 1 Day Ago"},
        {"20101231", "2 Years 1 Day Ago"},
        {"notadate", ""},
        {"20130230", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RelativeDayCaption(c.key, today), QString::fromLatin1(c.caption)) << c.key;
}

TEST(RelativeDay, LeapDayAnniversaryFallsOnTheLastOfFebruary)
{
    // From 29 February 2012 one year on is 28 February 2013.
    EXPECT_EQ(RelativeDayCaption("20130301", QDate(2012, 2, 29)), "1 Year 1 Day From Today");
}

TEST(TabTitles, RelativeTitlesOnlyWhenChosenAndNear)
{
    const QDate today(2009, 3, 5);
    EXPECT_EQ(DayTabTitle("20090305", today, true), "Today");
    EXPECT_EQ(DayTabTitle("20090306", today, true), "Tomorrow");
    EXPECT_EQ(DayTabTitle("20090304", today, true), "Yesterday");
    // Relative words are used only up to one day away; the date pads the day of the month to two
    // places with a blank.
    EXPECT_EQ(DayTabTitle("20090307", today, true), "March  7, 2009 - Saturday");
    EXPECT_EQ(DayTabTitle("20090305", today, false), "March  5, 2009 - Thursday");
    // Only the text before the first double underscore is kept, however many follow.
    EXPECT_EQ(DocumentTabTitle("Notes__Misc"), "Notes");
    EXPECT_EQ(DocumentTabTitle("A__B__C"), "A");
    EXPECT_EQ(DocumentTabTitle("Plain"), "Plain");
}

TEST(LastModified, ProgramShortDateAndLongTimeWithoutTimeAtMidnight)
{
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    EXPECT_EQ(LastModifiedText(QString(), en), "");
    EXPECT_EQ(LastModifiedText(QStringLiteral("2026-12-13 21:05:17"), en), "12/13/2026 9:05:17 PM");
    // The date keeps its pattern in every locale; the time is the locale's.
    EXPECT_EQ(LastModifiedText(QStringLiteral("2009-03-05 14:07:09"), de), "03/05/2009 14:07:09");
    // A stored time of exactly midnight shows the date alone, and text that doesn't parse as the
    // stored format is returned unchanged.
    EXPECT_EQ(LastModifiedText(QStringLiteral("2009-03-05 00:00:00"), en), "03/05/2009");
    EXPECT_EQ(LastModifiedText(QStringLiteral("05.03.2009 kept"), en), "05.03.2009 kept");
    EXPECT_EQ(StoredDateTimeText(QDateTime(QDate(2009, 3, 5), QTime(4, 5, 6))), "2009-03-05 04:05:06");
}

TEST(LongTime, LeavesOutTheZoneName)
{
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    // Only the start and the end are checked, so the locale may format the middle freely, but
    // nothing such as a zone name may follow the PM marker.
    const QString t = LongTimeText(QTime(14, 7, 9), en);
    EXPECT_TRUE(t.startsWith("2:07:09")) << t.toStdString();
    EXPECT_TRUE(t.endsWith("PM")) << t.toStdString();
}
