/*
 * Checks the pure arithmetic of the tab strip, and where a new tab goes among keys already in
 * order.
 */
#include "editors/TabLayout.h"

#include <gtest/gtest.h>

using namespace qlr;

TEST(TabLayout, WidthsForTabsInARoom)
{
    // Each tab gets at most 200 pixels; when that overflows the room, each gets room / n and the
    // last takes the remainder, so 1000 / 6 gives 166, and the last tab gets 1000 - 5 * 166 = 170.
    const struct {
        int n, room;
        std::vector<int> widths;
        int strip;
    } cases[] = {
        {4, 1000, {200, 200, 200, 200}, 800},
        {6, 1000, {166, 166, 166, 166, 166, 170}, 1000},
        {5, 1000, {200, 200, 200, 200, 200}, 1000},  // exactly full: shares, no remainder
        {1, 150, {150}, 150},
        {3, 10, {3, 3, 4}, 10},  // no lower bound on the width
        {0, 1000, {}, 0},
    };
    for (const auto& c : cases) {
        const TabStripLayout l = LayoutTabWidths(c.n, c.room);
        EXPECT_EQ(l.widths, c.widths) << c.n << " in " << c.room;
        EXPECT_EQ(l.stripWidth, c.strip) << c.n << " in " << c.room;
    }
}

// Keys are compared ordinally, so date keys sort before names, and the new tab goes before the
// first existing key greater than it.
TEST(TabLayout, NewTabGoesBeforeTheFirstLaterKey)
{
    EXPECT_EQ(TabInsertIndex({}, "20090305"), 0);
    EXPECT_EQ(TabInsertIndex({"20090305"}, "20090301"), 0);
    EXPECT_EQ(TabInsertIndex({"20090301", "20090305"}, "Notes__Misc"), 2);
    EXPECT_EQ(TabInsertIndex({"20090301", "20090305", "Notes__Misc"}, "20090303"), 1);
    // Ordinal: capitals sort before small letters.
    EXPECT_EQ(TabInsertIndex({"Notes__Misc", "apple__Misc"}, "Zebra__Misc"), 1);
}
