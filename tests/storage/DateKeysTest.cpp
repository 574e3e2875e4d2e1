/*
 * Checks the conversion between dates and eight-digit day keys and the English titles built from a
 * key, including what comes back for invalid dates and unreadable keys.
 */
#include "storage/DateKeys.h"

#include <gtest/gtest.h>

using namespace qlr;

TEST(DateKeys, KeyOfADayPadsMonthAndDayNotYear)
{
    EXPECT_EQ(DateToKey(QDate(2009, 12, 31)), "20091231");
    EXPECT_EQ(DateToKey(QDate(2009, 1, 5)), "20090105");
    // A year below 1000 is not zero-padded, so this key has seven characters; an invalid date
    // gives an empty key.
    EXPECT_EQ(DateToKey(QDate(999, 3, 4)), "9990304");
    EXPECT_EQ(DateToKey(QDate()), "");
}

TEST(DateKeys, KeyBackToDate)
{
    EXPECT_EQ(KeyToDate("20091231"), QDate(2009, 12, 31));
    EXPECT_EQ(KeyToDate("20080229"), QDate(2008, 2, 29));
    // Each of these must give an invalid date: Feb 29 in a year that is not a leap year, seven
    // digits, letters, empty text, and month 13.
    for (const char* bad : {"20090229", "2009123", "abcdefgh", "", "20091301"})
        EXPECT_FALSE(KeyToDate(bad).isValid()) << bad;
}

TEST(DateKeys, TitlesUseFixedEnglishNamesAndBlankPaddedDays)
{
    // A day below ten is padded with a blank to two characters, so "5" shows as " 5".
    EXPECT_EQ(KeyToDayTitle("20090105"), "January  5, 2009 - Monday");
    EXPECT_EQ(KeyToWeekdayTitle("20090105"), "Monday - January  5, 2009");
    EXPECT_EQ(KeyToLongDate("20091231"), "December 31, 2009");
    EXPECT_EQ(KeyToDayTitle("20260301"), "March  1, 2026 - Sunday");
    EXPECT_EQ(KeyToDayTitle("garbage"), "");
}
