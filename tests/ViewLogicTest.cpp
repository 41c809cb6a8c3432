// SPDX-License-Identifier: GPL-3.0-or-later
// Geometry, bit order and the scroll rules, on plain data.
#include "Geometry.h"
#include "Navigation.h"
#include "Scrolling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace rastelo {
namespace {

// Both results fit margin + columns × 8 × (cell width + 1) + 26: 30 + 8 × 13 + 26 is 160, and 58 +
// 48 × 25 + 26 is 1284. The added 1 is the gap line that goes with each cell, so a change to the
// gap moves these totals by eight pixels a column.
TEST(Geometry, FittedWidths)
{
    EXPECT_EQ(FittedOuterWidth(1, 12, 30), 160);
    EXPECT_EQ(FittedOuterWidth(6, 24, 58), 1284);
}

TEST(Geometry, RowsCellsAndFrame)
{
    // Margin width, cell width, row height. Cells step by 13 across but rows by 12 down: the gap
    // line is added to the cell width, yet is already part of the row height.
    const Geometry g{30, 12, 12};
    // Row 2 starts at pixel 2 × 12 = 24, which is its gap line, so the box runs from 25 to 36.
    // Right and Bottom are exclusive.
    EXPECT_EQ(g.Margin(2), (Rect{0, 25, 30, 36}));
    EXPECT_EQ(g.Cell(0, 0, 0), (Rect{31, 1, 43, 12}));
    // Bit cell 7 of byte column 1 is cell 1 × 8 + 7 = 15 counted from the margin, hence 15 steps
    // of 13: Left is 226 and Right 238.
    EXPECT_EQ(g.Cell(1, 7, 1), (Rect{30 + 1 + 15 * 13, 13, 30 + 1 + 15 * 13 + 12, 24}));
    // The frame's left and right lines lie on the gaps around the column.
    const Rect frame = g.Frame(1, 310);
    EXPECT_EQ(frame.Left, g.Cell(1, 0, 0).Left - 1);
    // Right is exclusive, so the frame's last pixel column is Right - 1. The last cell ends before
    // 238, that pixel is the next gap, and the frame's Right is 239.
    EXPECT_EQ(frame.Right - 1, g.Cell(1, 7, 0).Right);
    EXPECT_EQ(frame.Bottom, 310);
    // Whole rows count: 310 / 12 leaves the started 26th row out, and a height of 11 holds no row
    // at all, so code using the result has to cope with 0.
    EXPECT_EQ(VisibleRows(310, 12), 25);
    EXPECT_EQ(VisibleRows(11, 12), 0);
}

TEST(Geometry, StretchedCellsKeepTheRowPitch)
{
    // Doubling the cell width makes the step across 25, while row 3 still starts at 3 × 12 = 36
    // and its cell spans 37 to 48.
    const Geometry g{30, 24, 12};
    EXPECT_EQ(g.Cell(0, 1, 3), (Rect{30 + 1 + 25, 37, 30 + 1 + 25 + 24, 48}));
}

// The shown runs hold exactly the shown offsets: columns inside the file,
// wrapping past its end either way, reaching past it, a file shorter than
// the rows, descending, and none drawn.
TEST(Geometry, ShownRunsHoldExactlyTheShownOffsets)
{
    // Runs is the count expected in both directions. Offsets past ByteWidth belong to columns that
    // are not drawn and must add nothing.
    struct Case {
        int32_t ByteWidth;
        std::array<int32_t, 3> Offsets;
        int32_t Size;
        int32_t Rows;
        size_t Runs;
    };
    // Ascending, 25 rows from 990 in 1000 bytes give 990-999 and 0-14, and the column at 5 gives
    // 5-29: three runs, since overlapping ones are not merged. When the rows reach the file's
    // size, all columns share one run over the file. With 9 rows on 10 bytes, a start at 7 gives
    // 7-9 and 0-5. Zero rows still leave a drawn column its one run, and zero columns leave none.
    for (const bool descend : {false, true})
        for (const Case& c : {Case{3, {0, 100, 200}, 1000, 25, 3}, Case{2, {990, 5}, 1000, 25, 3},
                              Case{2, {-7, 2000}, 1000, 25, 3}, Case{1, {0}, 10, 25, 1}, Case{3, {0, 3, 6}, 10, 10, 1},
                              Case{1, {7}, 10, 9, 2}, Case{1, {0}, 1000, 0, 1}, Case{0, {}, 1000, 25, 0},
                              Case{0, {}, 10, 25, 0}}) {
            ViewSettings view;
            view.ByteWidth = c.ByteWidth;
            for (size_t i = 0; i < c.Offsets.size(); ++i)
                view.ColumnOffsets[i] = c.Offsets[i];
            const std::vector<int32_t> offsets = ShownOffsets(view, descend, c.Size, c.Rows);
            const std::vector<OffsetRun> runs = ShownRuns(view, descend, c.Size, c.Rows);
            const std::string name = ::testing::PrintToString(c.Offsets) + (descend ? " descending" : "");
            EXPECT_EQ(runs.size(), c.Runs) << name;
            // The walk goes one step past each end of the file, so a run spilling over to -1 or
            // Size fails as well.
            for (int32_t o = -1; o <= c.Size; ++o) {
                // binary_search needs ascending input, so this also relies on ShownOffsets
                // returning sorted offsets, even for a descending view.
                const bool shown = std::binary_search(offsets.begin(), offsets.end(), o);
                const bool inRun = std::any_of(runs.begin(), runs.end(),
                                               [&](const OffsetRun& r) { return o >= r.Low && o <= r.High; });
                EXPECT_EQ(inRun, shown) << name << ", offset " << o;
            }
        }
}

TEST(BitOrder, MaskOfEveryCell)
{
    struct Case {
        int32_t column;
        bool mirror, playfield;
        uint8_t leftmost;
    };
    // Mirror and Playfield each reverse the bits and so cancel out: column 0 goes from 0x80 to
    // 0x01 with either one and back to 0x80 with both. In columns 1 and 4 Playfield reverses
    // nothing, so there Mirror alone decides.
    for (const Case c : {Case{0, false, false, 0x80},
                         {0, true, false, 0x01},
                         {0, false, true, 0x01},
                         {0, true, true, 0x80},
                         {1, false, true, 0x80},
                         {4, false, true, 0x80},
                         {4, true, true, 0x01},
                         {2, false, true, 0x01},
                         {3, false, true, 0x01},
                         {5, false, true, 0x01}}) {
        const uint8_t first = CellMask(c.column, 0, c.mirror, c.playfield);
        EXPECT_EQ(first, c.leftmost) << c.column << c.mirror << c.playfield;
        // Eight masks of one bit each can reach 0xFF only if no two are the same, so one OR checks
        // them all without listing the order.
        uint8_t all = 0;
        for (int32_t j = 0; j < 8; ++j)
            all = static_cast<uint8_t>(all | CellMask(c.column, j, c.mirror, c.playfield));
        EXPECT_EQ(all, 0xFF) << "eight cells show eight different bits";
    }
}

// Known bit orders: columns 1 and 4 keep bit 7 leftmost in Playfield mode,
// the others show bit 0 there; Mirror flips every column.
TEST(PixelFormat, EveryColumnsCellsRoundTripThroughTheirMasks)
{
    struct Case {
        bool mirror, playfield;
        std::array<bool, MaxColumns> lowBitLeft;
    };
    const std::array<uint8_t, 8> highFirst{0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    const std::array<uint8_t, 8> lowFirst{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
    // 0xC1 is 1100 0001: its cells read back to front are 1000 0011.
    const PixelFormat::Cells c1HighFirst{1, 1, 0, 0, 0, 0, 0, 1};
    // The same byte read from bit 0 upwards.
    const PixelFormat::Cells c1LowFirst{1, 0, 0, 0, 0, 0, 1, 1};
    for (const Case c : {Case{false, false, {false, false, false, false, false, false}},
                         Case{true, false, {true, true, true, true, true, true}},
                         Case{false, true, {true, false, true, true, false, true}},
                         Case{true, true, {false, true, false, false, true, false}}}) {
        const PixelFormat format{c.mirror, c.playfield};
        for (int32_t column = 0; column < MaxColumns; ++column) {
            const bool low = c.lowBitLeft[static_cast<size_t>(column)];
            const auto where = ::testing::Message() << "mirror " << c.mirror << " playfield " << c.playfield
                                                    << " column " << column;
            EXPECT_EQ(format.LowBitLeft(column), low) << where;
            // The expected masks come from two literal tables rather than from a formula, so an
            // error in the shared bit order cannot repeat itself in the test.
            const std::array<uint8_t, 8>& masks = low ? lowFirst : highFirst;
            for (int32_t cell = 0; cell < PixelFormat::CellsAByte; ++cell) {
                const uint8_t mask = masks[static_cast<size_t>(cell)];
                EXPECT_EQ(format.Mask(column, cell), mask) << where << " cell " << cell;
                EXPECT_EQ(format.CellOfMask(column, mask), cell) << where;
                // The free function and PixelFormat must agree on every cell.
                EXPECT_EQ(CellMask(column, cell, c.mirror, c.playfield), mask) << where;
                EXPECT_EQ(format.Value(mask, column, cell), 1) << where;
                // The complement has every bit set but this one, so a Value that looked at a wrong
                // bit would return 1. The cast is needed because ~ promotes the mask to int.
                EXPECT_EQ(format.Value(static_cast<uint8_t>(~mask), column, cell), 0) << where;
            }
            EXPECT_EQ(format.Masks(column), masks) << where;
            EXPECT_EQ(format.CellsOf(0xC1, column), low ? c1LowFirst : c1HighFirst) << where;
            // LeftmostFirst puts the leftmost cell in bit 7: with bit 0 on the left, 1100 0001 is
            // reversed to 1000 0011, which is 0x83; otherwise the byte stays as it is.
            EXPECT_EQ(format.LeftmostFirst(0xC1, column), low ? 0x83 : 0xC1) << where;
            // A mask maps back to a cell only if exactly one bit is set; two bits or none give -1.
            EXPECT_EQ(format.CellOfMask(column, 0x03), -1) << "two bits are no one cell";
            EXPECT_EQ(format.CellOfMask(column, 0x00), -1);
        }
    }
}

TEST(PixelFormat, CellsCountedFromTheMarginAndBack)
{
    EXPECT_EQ(PixelFormat::CellsAByte, 8);
    EXPECT_EQ(PixelFormat::CellsWide(6), 48);
    struct Case {
        int32_t cell, screenPosition, inByte;
    };
    // Quotient and remainder by 8: cell 13 is screen position 1, cell 5 within the byte, and 1 × 8
    // + 5 leads back to 13.
    for (const Case c : {Case{0, 0, 0}, {7, 0, 7}, {8, 1, 0}, {13, 1, 5}, {47, 5, 7}}) {
        const PixelFormat::Place place = PixelFormat::PlaceOfCell(c.cell);
        EXPECT_EQ(place.ScreenPosition, c.screenPosition) << c.cell;
        EXPECT_EQ(place.Cell, c.inByte) << c.cell;
        EXPECT_EQ(PixelFormat::CellOfPlace(c.screenPosition, c.inByte), c.cell);
    }
    // A pixel x to its cell: the margin is 30 wide, cells 12 with a line.
    const Geometry g{30, 12, 12};
    // x is 205, and (205 - 30) / 13 rounds down to cell 13. The arguments after the geometry are
    // the column count, the height, x and y.
    const auto hit = HitTest(g, 2, 100, 31 + 13 * 13 + 5, 3);
    // A fatal check, because the lines below dereference the result.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Cell, 13);
    EXPECT_EQ(hit->ScreenPosition, 1);
    EXPECT_EQ(hit->BitCell, 5);
    EXPECT_FALSE(HitTest(g, 2, 100, 31 + 16 * 13 + 5, 3)) << "right of the last column";
}

TEST(BitOrder, ColumnMapping)
{
    // Mirroring maps a screen position to width - 1 - position, so 0 of 4 becomes 3, and the same
    // step leads back. The lead column is the one at screen position 0.
    EXPECT_EQ(DataColumn(0, 4, false), 0);
    EXPECT_EQ(DataColumn(0, 4, true), 3);
    EXPECT_EQ(DataColumn(3, 4, true), 0);
    EXPECT_EQ(LeadColumn(6, true), 5);
}

TEST(ByteOffsetAt, AscendDescendAndWrap)
{
    ViewSettings v;
    // Offsets may be any 32-bit value, negative or past the end; they are brought into the file
    // when read, not when stored.
    v.ColumnOffsets = {998, 0, -3, INT32_MAX, INT32_MIN, 2001};
    EXPECT_EQ(ByteOffsetAt(v, false, 1000, 0, 0), 998);
    EXPECT_EQ(ByteOffsetAt(v, false, 1000, 0, 2), 0) << "runs on from the start";
    EXPECT_EQ(ByteOffsetAt(v, true, 1000, 1, 0), 999) << "descend starts at the last byte";
    // Descending, the row is subtracted: 999 - 0 - 1000 is -1, which has to come out as 999 and
    // not as a negative remainder.
    EXPECT_EQ(ByteOffsetAt(v, true, 1000, 1, 1000), 999);
    EXPECT_EQ(ByteOffsetAt(v, false, 1000, 2, 0), 997);
    // The sum needs 64 bits: 2147483648 % 1000 is 648, whereas a 32-bit sum would overflow before
    // the remainder is taken.
    EXPECT_EQ(ByteOffsetAt(v, false, 1000, 3, 1), static_cast<int32_t>((int64_t{INT32_MAX} + 1) % 1000));
    EXPECT_EQ(ByteOffsetAt(v, true, 1000, 4, 0), static_cast<int32_t>((999 - int64_t{INT32_MIN}) % 1000));
    EXPECT_EQ(ByteOffsetAt(v, false, 1000, 5, 0), 1);
}

TEST(HitTest, PointsOnGridGapsAndOutside)
{
    const Geometry g{30, 12, 12};
    EXPECT_FALSE(HitTest(g, 2, 100, 29, 5)) << "margin";
    // A gap belongs to the cell on its right, and a row's top line to the row below it, so no
    // point inside the grid falls between cells.
    EXPECT_EQ(HitTest(g, 2, 100, 30, 5)->Cell, 0) << "gap left of the first cell";
    EXPECT_EQ(HitTest(g, 2, 100, 30, 12)->Row, 1) << "a row's top gap line";
    const auto hit = HitTest(g, 2, 100, 30 + 1 + 9 * 13, 50);
    EXPECT_EQ(hit->ScreenPosition, 1);
    EXPECT_EQ(hit->BitCell, 1);
    // The first pixel past 16 steps of 13 is already outside, and so is y equal to the height.
    EXPECT_FALSE(HitTest(g, 2, 100, 30 + 16 * 13, 5)) << "right of the last column";
    EXPECT_FALSE(HitTest(g, 2, 100, 40, -1));
    EXPECT_FALSE(HitTest(g, 2, 100, 40, 100));
}

// One scroll: the view before it, the position asked for with the bar's maximum, and all six
// offsets after it.
struct DeltaCase {
    const char* name;
    int32_t byteWidth, selected;
    bool mirror;
    std::array<int32_t, 6> before;
    int32_t position, max;
    std::array<int32_t, 6> after;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in DeltaCase's namespace;
// a failure then prints the case's name instead of raw bytes.
void PrintTo(const DeltaCase& c, std::ostream* os) { *os << c.name; }

class ApplyScrollDeltaTest : public ::testing::TestWithParam<DeltaCase> {};

// The step is position minus the selected offset clamped to 0..max, and it is added to the
// unclamped offset. From 500 with max 100, position 99 is a step of -1, giving 499. The lead
// column passes its step to all six columns, drawn or not.
TEST_P(ApplyScrollDeltaTest, MovesFromTheSelectedColumnsClampedOffset)
{
    const DeltaCase& c = GetParam();
    ViewSettings v;
    v.ByteWidth = c.byteWidth;
    v.SelectedColumn = c.selected;
    v.ColumnOffsets = c.before;
    ApplyScrollDelta(v, c.mirror, c.position, c.max);
    EXPECT_EQ(v.ColumnOffsets, c.after);
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyScrollDeltaTest,
    ::testing::Values(
        DeltaCase{"LeadMovesAllSix", 2, 0, false, {0, 3, 0, 0, 0, 9}, 10, 974, {10, 13, 10, 10, 10, 19}},
        DeltaCase{"OtherMovesAlone", 2, 1, false, {0, 0, 0, 0, 0, 0}, 3, 974, {0, 3, 0, 0, 0, 0}},
        DeltaCase{"MirrorLeadIsHighest", 3, 2, true, {1, 2, 3, 4, 5, 6}, 8, 100, {6, 7, 8, 9, 10, 11}},
        DeltaCase{"MirrorColumnZeroAlone", 3, 0, true, {1, 2, 3, 4, 5, 6}, 8, 100, {8, 2, 3, 4, 5, 6}},
        DeltaCase{"AboveMaxMeasuredFromMax", 2, 1, false, {0, 500, 0, 0, 0, 0}, 99, 100, {0, 499, 0, 0, 0, 0}},
        DeltaCase{"BelowZeroMeasuredFromZero", 2, 1, false, {0, -50, 0, 0, 0, 0}, 2, 100, {0, -48, 0, 0, 0, 0}},
        DeltaCase{"ClampingAloneMovesNothing", 2, 1, false, {0, 500, 0, 0, 0, 0}, 100, 100, {0, 500, 0, 0, 0, 0}},
        DeltaCase{"WrapsIn32Bits", 2, 0, false, {0, INT32_MAX, 0, 0, 0, 0}, 1, 10,
                  {1, INT32_MIN, 1, 1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Scrolling, SelectionWrapsBothWays)
{
    EXPECT_EQ(NextColumn(2, 3, false), 0);
    EXPECT_EQ(PreviousColumn(0, 3, false), 2);
    EXPECT_EQ(NextColumn(0, 3, true), 2) << "mirrored, right on screen is one data column down";
    EXPECT_EQ(PreviousColumn(2, 3, true), 0);
    EXPECT_EQ(NextColumn(0, 1, false), 0);
}

TEST(Scrolling, WidthChangesKeepTheSelectionDrawn)
{
    ViewSettings v;
    v.ByteWidth = 4;
    v.SelectedColumn = 3;
    // The selection is cut to the last drawn column: 3 becomes 1 at width 2.
    SetByteWidth(v, 2);
    EXPECT_EQ(v.SelectedColumn, 1);
    v.ByteWidth = 6;
    v.SelectedColumn = 4;
    CycleByteWidth(v);
    EXPECT_EQ(v.ByteWidth, 1);
    EXPECT_EQ(v.SelectedColumn, 0);
    v.SelectedColumn = 0;
    CycleByteWidth(v);
    EXPECT_EQ(v.ByteWidth, 2);
}

TEST(Scrolling, SyncCopiesIntoDrawnColumnsOnly)
{
    ViewSettings v;
    v.ByteWidth = 3;
    v.SelectedColumn = 1;
    // The offset of column 1 goes into columns 0 to 2; the three beyond the width keep theirs.
    v.ColumnOffsets = {1, 2, 3, 4, 5, 6};
    SyncOffsets(v);
    EXPECT_EQ(v.ColumnOffsets, (std::array<int32_t, 6>{2, 2, 2, 4, 5, 6}));
}

TEST(Scrolling, SmallFilesKeepEveryByteReachable)
{
    struct Case {
        int32_t size, rows;
        ScrollRange expected;
    };
    // While the file is longer than a nonzero page, Max is size - rows: at 975 of 1000, 25 rows
    // end on the last byte. Otherwise Max is size - 1 and the page 0, so 25 bytes on 25 rows still
    // scroll to 24.
    for (const Case c : {Case{1000, 25, {975, 25, 25}},
                         Case{51, 25, {26, 25, 25}},
                         Case{30, 25, {5, 25, 25}},
                         Case{26, 25, {1, 25, 25}},
                         Case{25, 25, {24, 0, 25}},
                         Case{1, 25, {0, 0, 25}},
                         Case{10, 0, {9, 0, 0}}}) {
        const ScrollRange r = FittedScrollRange(c.size, c.rows);
        EXPECT_EQ(r.Max, c.expected.Max) << c.size;
        EXPECT_EQ(r.PageSize, c.expected.PageSize) << c.size;
        EXPECT_EQ(r.LargeChange, c.expected.LargeChange) << c.size;
    }
}

TEST(Scrolling, ANewMaxBelowThePageLowersThePageFirst)
{
    ScrollBarModel bar;
    bar.SetMax(974);
    bar.SetPageSize(25);
    bar.SetPosition(900);
    // The old page of 25 no longer fits a maximum of 4, so it ends at 0, and the position drops
    // from 900 to the new maximum.
    SetScrollMax(bar, 4);
    EXPECT_EQ(bar.Max(), 4);
    EXPECT_EQ(bar.PageSize(), 0);
    EXPECT_EQ(bar.Position(), 4);
}

TEST(Navigation, KeysAndWheel)
{
    EXPECT_EQ(PositionForKey(NavigationKey::PageDown, 10, 25, 100), 35);
    EXPECT_EQ(PositionForKey(NavigationKey::PageUp, 10, 25, 100), -15) << "the scroll bar clamps";
    EXPECT_EQ(PositionForKey(NavigationKey::End, 10, 25, 100), 100);
    EXPECT_EQ(PositionForKey(NavigationKey::Home, 10, 25, 100), 0);
    // Down saturates at the end of the 32-bit range instead of overflowing; the maximum of 100 is
    // not applied here.
    EXPECT_EQ(PositionForKey(NavigationKey::Down, INT32_MAX, 25, 100), INT32_MAX);
    EXPECT_EQ(WheelRows(false), 4);
    EXPECT_EQ(WheelRows(true), 1);
}

TEST(Navigation, WheelDeltasGatherIntoNotches)
{
    WheelAccumulator wheel;
    EXPECT_EQ(wheel.Add(120), 1);
    EXPECT_EQ(wheel.Add(-240), -2);
    EXPECT_EQ(wheel.Add(40), 0);
    EXPECT_EQ(wheel.Add(40), 0);
    EXPECT_EQ(wheel.Add(40), 1) << "three small deltas make a notch";
    EXPECT_EQ(wheel.Add(100), 0);
    // The 100 left over is dropped and -100 is held, so the next -20 makes -120, one notch back.
    // Had the two been summed, -20 would be all that was left.
    EXPECT_EQ(wheel.Add(-100), 0) << "a turn back starts afresh";
    EXPECT_EQ(wheel.Add(-20), -1);
}

} // namespace
} // namespace rastelo
