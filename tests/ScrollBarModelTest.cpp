// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScrollBarModel.h"

#include <gtest/gtest.h>

namespace rastelo {
namespace {

// A bar that counts its change reports. The hook is set after the starting values, so the count
// begins at zero for the test's own steps; it captures this, so the object must stay where it was
// built.
struct Counted {
    ScrollBarModel bar;
    int changes = 0;
    Counted(int32_t max, int32_t position)
    {
        // The position is clamped to the range, so the max has to be set first.
        bar.SetMax(max);
        bar.SetPosition(position);
        bar.OnChange = [this] { ++changes; };
    }
};

TEST(ScrollBarModel, PositionIsClampedAndReportsOnlyRealChanges)
{
    struct Case {
        int32_t set;
        int32_t expected;
        int changes;
    };
    // Every case starts at 10 in a range of 0 to 100: setting 10 again reports nothing, while 1000
    // stops at 100 and reports once.
    for (const Case c : {Case{50, 50, 1}, {10, 10, 0}, {-5, 0, 1}, {1000, 100, 1}, {INT32_MIN, 0, 1}}) {
        Counted s(100, 10);
        s.bar.SetPosition(c.set);
        EXPECT_EQ(s.bar.Position(), c.expected) << c.set;
        EXPECT_EQ(s.changes, c.changes) << c.set;
    }
}

TEST(ScrollBarModel, ARealChangeEnablesTheBar)
{
    Counted s(100, 10);
    s.bar.SetEnabled(false);
    s.bar.SetPosition(10);
    EXPECT_FALSE(s.bar.Enabled()) << "no change, no enabling";
    s.bar.SetPosition(11);
    EXPECT_TRUE(s.bar.Enabled());
}

TEST(ScrollBarModel, MaxBelowZeroOrBelowThePageIsRefused)
{
    Counted s(100, 10);
    s.bar.SetPageSize(20);
    EXPECT_THROW(s.bar.SetMax(-1), ScrollBarRangeError);
    // The page itself is the lowest max allowed: with a page of 20, 19 throws and 20 is taken.
    EXPECT_THROW(s.bar.SetMax(19), ScrollBarRangeError);
    EXPECT_EQ(s.bar.Max(), 100);
    try {
        s.bar.SetMax(-1);
    } catch (const ScrollBarRangeError& e) {
        EXPECT_STREQ(e.what(), "Scrollbar property out of range");
    }
    s.bar.SetMax(20);
    EXPECT_EQ(s.bar.Max(), 20);
}

TEST(ScrollBarModel, ANewMaxReclampsThePosition)
{
    Counted s(100, 80);
    s.bar.SetMax(50);
    EXPECT_EQ(s.bar.Position(), 50);
    EXPECT_EQ(s.changes, 1);
    // Widening the range does not bring the old 80 back.
    s.bar.SetMax(200);
    EXPECT_EQ(s.bar.Position(), 50);
    EXPECT_EQ(s.changes, 1);
}

TEST(ScrollBarModel, PageAboveMaxIsIgnored)
{
    Counted s(10, 0);
    s.bar.SetPageSize(5);
    // A page beyond the max of 10 is dropped without a throw, unlike a bad max.
    s.bar.SetPageSize(11);
    EXPECT_EQ(s.bar.PageSize(), 5);
}

TEST(ScrollBarModel, TheThumbReachesMaxWithAnyPageSize)
{
    Counted s(100, 0);
    EXPECT_EQ(s.bar.ThumbLimit(), 100);
    s.bar.SetPageSize(25);
    // The page is not subtracted: the limit stays 100, not 75.
    EXPECT_EQ(s.bar.ThumbLimit(), 100);
}

} // namespace
} // namespace rastelo
