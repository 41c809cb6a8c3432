// SPDX-License-Identifier: GPL-3.0-or-later
// The painter on pixels: what colour every cell, gap, margin and frame pixel
// has at the coordinates the geometry gives.
#include "PaintedGrid.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace rastelo {
namespace {

using test::CountingBytes;
using test::DocumentOf;
using test::Paint;
using test::TestColours;

// Paints small made-up files and compares the result with expected colours and address texts.
// Paint draws into an image, and the Picture it returns finds cells, gaps and frames again through
// the geometry. Letters are hard to read back from pixels, so margins() paints on a
// RecordingCanvas, which keeps the strings instead. The numbers in the tests rest on rows 12
// pixels apart: one gap line, then 11 lines of cells.
constexpr Colour White = TestColours.Window, Black = TestColours.WindowText, Face = TestColours.BtnFace;

// Records the margin texts that a paint asks for.
class RecordingCanvas final : public Canvas {
public:
    // TextRect adds to both lists at once, so entry i of each belongs to the same text, counted
    // from the top row.
    std::vector<std::string> Texts;
    std::vector<std::pair<int, int>> Origins;
    // The same as Paint's default height, so both ways of testing see 25 whole rows and part of a
    // 26th: 310 = 25 * 12 + 10.
    int32_t Height = 310;
    void SetBrush(Colour) override {}
    void FillRect(const Rect&) override {}
    void FrameRect(const Rect&) override {}
    void TextRect(const Rect&, int32_t x, int32_t y, std::string_view text) override
    {
        Texts.emplace_back(text);
        Origins.emplace_back(x, y);
    }
    int32_t ClientHeight() const override { return Height; }
};

std::vector<std::string> margins(const Document& doc, const ViewSettings& view, const ViewFlags& flags)
{
    RecordingCanvas canvas;
    PaintGrid(canvas, {doc, view, flags, TestColours});
    return canvas.Texts;
}

TEST(Painter, MostSignificantBitLeftmostUnlessMirrored)
{
    const Document doc = DocumentOf({0x80});
    const auto plain = Paint(doc, {}, {});
    EXPECT_EQ(plain.Cell(0, 0, 0), Black);
    for (int j = 1; j < 8; ++j)
        EXPECT_EQ(plain.Cell(0, j, 0), White) << j;
    const auto mirrored = Paint(doc, {}, {.Mirror = true});
    EXPECT_EQ(mirrored.Cell(0, 7, 0), Black);
    EXPECT_EQ(mirrored.Cell(0, 0, 0), White);
}

TEST(Painter, PlayfieldOrderForEveryColumn)
{
    // With every byte 0x01 it does not matter which offset a cell row shows; the column's bit
    // order alone decides where the black cell is.
    const Document doc = DocumentOf(std::vector<uint8_t>(16, 0x01));
    ViewSettings view;
    view.ByteWidth = 6;
    // The set cell of each screen column: leftmost (0) or rightmost (7). Mirrored,
    // screen column s shows data column 5 - s with every order flipped.
    struct Case {
        bool mirror;
        std::array<int, 6> setCell;
    };
    // Unmirrored, columns 1 and 4 have the lowest bit rightmost, the other four leftmost. The list
    // reads the same from both ends, so reversing the columns leaves it as it is, and flipping the
    // bit order turns each 0 into 7 and each 7 into 0.
    for (const Case c : {Case{false, {0, 7, 0, 0, 7, 0}}, Case{true, {7, 0, 7, 7, 0, 7}}}) {
        const auto picture = Paint(doc, view, {.Mirror = c.mirror, .Playfield = true}, 1200);
        for (int s = 0; s < 6; ++s) {
            EXPECT_EQ(picture.Cell(s, c.setCell[static_cast<size_t>(s)], 3), Black) << "mirror " << c.mirror << " s " << s;
            EXPECT_EQ(picture.Byte(s, 3), c.setCell[static_cast<size_t>(s)] == 0 ? 0x80 : 0x01);
        }
    }
}

// The painter shows each mask of the pixel format in its cell and in no
// other: data column c's row j holds the mask of its cell j.
TEST(Painter, PaintsEveryCellWhereThePixelFormatPutsItsBit)
{
    ViewSettings view;
    view.ByteWidth = MaxColumns;
    // Column c starts at the first of the bytes pushed for it below, so its rows show its masks in
    // cell order. These offsets and the nesting of the two push loops must agree.
    for (int32_t c = 0; c < MaxColumns; ++c)
        view.ColumnOffsets[static_cast<size_t>(c)] = c * PixelFormat::CellsAByte;
    for (const ViewFlags flags : {ViewFlags{}, ViewFlags{.Mirror = true}, ViewFlags{.Playfield = true},
                                  ViewFlags{.Mirror = true, .Playfield = true}}) {
        const PixelFormat format = PixelFormatOf(flags);
        std::vector<uint8_t> bytes;
        for (int32_t c = 0; c < MaxColumns; ++c)
            for (int32_t j = 0; j < PixelFormat::CellsAByte; ++j)
                bytes.push_back(format.Mask(c, j));
        const auto picture = Paint(DocumentOf(bytes), view, flags, 1200);
        for (int32_t c = 0; c < MaxColumns; ++c) {
            // Mirroring is its own inverse, so the function that turns a screen column into a data
            // column also finds the screen column for data column c.
            const int32_t s = DataColumn(c, MaxColumns, flags.Mirror);
            for (int32_t row = 0; row < PixelFormat::CellsAByte; ++row) {
                // Stays -1 until a black cell is found. A second black cell trips the check below,
                // and a row without one fails the comparison with row.
                int32_t setCell = -1;
                uint8_t shown = 0;
                for (int32_t j = 0; j < PixelFormat::CellsAByte; ++j) {
                    const Colour colour = picture.Cell(s, j, row);
                    ASSERT_TRUE(colour == Black || colour == White);
                    if (colour == Black) {
                        EXPECT_EQ(setCell, -1) << "one cell a bit";
                        setCell = j;
                        shown = format.Mask(c, j);
                    }
                }
                // Row j holds the mask of cell j, so the black cells must form a diagonal.
                // CellOfMask then has to lead from the mask back to the same cell.
                EXPECT_EQ(setCell, row) << "mirror " << flags.Mirror << " playfield " << flags.Playfield
                                        << " column " << c;
                EXPECT_EQ(format.CellOfMask(c, shown), row);
            }
        }
    }
}

TEST(Painter, PlayfieldWithOneColumn)
{
    const Document doc = DocumentOf({0x01});
    EXPECT_EQ(Paint(doc, {}, {.Playfield = true}).Cell(0, 0, 0), Black) << "least significant bit first";
    EXPECT_EQ(Paint(doc, {}, {.Mirror = true, .Playfield = true}).Cell(0, 7, 0), Black);
}

TEST(Painter, AscendRunsPastTheEndToTheStart)
{
    const Document doc = DocumentOf(CountingBytes(300));
    ViewSettings view;
    // The rows show offsets 298, 299, 0 and 1, with values 42, 43, 0 and 1, so the wrap is visible
    // as a jump.
    view.ColumnOffsets[0] = 298;
    const auto picture = Paint(doc, view, {});
    EXPECT_EQ(picture.Byte(0, 0), 298 % 256);
    EXPECT_EQ(picture.Byte(0, 1), 299 % 256);
    EXPECT_EQ(picture.Byte(0, 2), 0);
    EXPECT_EQ(picture.Byte(0, 3), 1);
}

TEST(Painter, RowsWrapRoundAFileShorterThanTheWindow)
{
    const Document doc = DocumentOf({0x11, 0x22, 0x33});
    const auto picture = Paint(doc, {}, {});
    for (int r = 0; r <= 25; ++r)
        EXPECT_EQ(picture.Byte(0, r), 0x11 * (r % 3 + 1)) << r;
}

TEST(Painter, DescendStartsAtTheLastByteAndRunsBackwards)
{
    const Document doc = DocumentOf(CountingBytes(300));
    // Descending, position p shows offset size - 1 - p. The default position 0 is therefore byte
    // 299, written 012B in the margin.
    const auto picture = Paint(doc, {}, {.Descend = true});
    EXPECT_EQ(picture.Byte(0, 0), 299 % 256);
    EXPECT_EQ(picture.Byte(0, 1), 298 % 256);
    const auto texts = margins(doc, {}, {.Descend = true});
    EXPECT_EQ(texts[0], "012B");
    EXPECT_EQ(texts[1], "012A");
}

TEST(Painter, MarginShowsTheSelectedColumnsOffsets)
{
    const Document doc = DocumentOf(CountingBytes(300));
    const auto texts = margins(doc, {}, {});
    ASSERT_EQ(texts.size(), 26u) << "25 visible rows and the partial one";
    EXPECT_EQ(texts[0], "0000");
    EXPECT_EQ(texts[1], "0001");
    EXPECT_EQ(texts[25], "0019");

    ViewSettings view;
    view.ByteWidth = 2;
    view.SelectedColumn = 1;
    view.ColumnOffsets = {0, 0x40};
    EXPECT_EQ(margins(doc, view, {})[2], "0042");

    // FFFF would fit in four digits, but the digits follow the file's size, and 0x10000 bytes take
    // eight.
    const Document large = DocumentOf(CountingBytes(0x10000));
    EXPECT_EQ(margins(large, {}, {.Descend = true})[0], "0000FFFF");
}

TEST(Painter, MarginTextSitsOnePixelAboveItsRow)
{
    RecordingCanvas canvas;
    const Document doc = DocumentOf(CountingBytes(300));
    PaintGrid(canvas, {doc, {}, {}, TestColours});
    EXPECT_EQ(canvas.Origins[0], std::make_pair(1, 0));
    // Row 3 starts with its gap line at 3 * 12 = 36 and its cells at 37; the text begins on the
    // gap line.
    EXPECT_EQ(canvas.Origins[3], std::make_pair(1, 36));
}

TEST(Painter, MarginIsTooltipColouredWithTextInIt)
{
    const Document doc = DocumentOf(CountingBytes(0x10000));
    const auto picture = Paint(doc, {}, {.Descend = true});
    int background = 0, ink = 0;
    const Rect margin = picture.Geo.Margin(0);
    for (int y = margin.Top; y < margin.Bottom; ++y)
        for (int x = margin.Left; x < margin.Right; ++x)
            (picture.At(x, y) == TestColours.InfoBk ? background : ink)++;
    EXPECT_GT(background, ink);
    EXPECT_GT(ink, 40) << "eight digits were drawn";
    // The widest address fits: the column just left of the first cell's gap is margin.
    for (int y = margin.Top; y < margin.Bottom; ++y)
        EXPECT_EQ(picture.At(margin.Right - 1, y), TestColours.InfoBk) << y;
    EXPECT_EQ(picture.At(margin.Right, margin.Top), Face) << "the gap left of the first cell";
}

TEST(Painter, GapsKeepTheBackground)
{
    // All bits are set, so a cell drawn a pixel too large would blacken a gap.
    const Document doc = DocumentOf(std::vector<uint8_t>(64, 0xFF));
    ViewSettings view;
    view.ByteWidth = 2;
    const auto picture = Paint(doc, view, {});
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(picture.At(40, r * 12), Face) << "row gap " << r;
        for (int s = 0; s < 2; ++s)
            for (int j = 0; j < 8; ++j)
                EXPECT_EQ(picture.At(picture.Geo.Cell(s, j, r).Left - 1, r * 12 + 5), Face);
    }
}

TEST(Painter, RedFrameAroundASelectedColumnOnly)
{
    const Document doc = DocumentOf(CountingBytes(300));
    ViewSettings view;
    view.ByteWidth = 3;
    auto redPixels = [](const test::Picture& p) {
        int count = 0;
        for (int y = 0; y < p.Image.height(); ++y)
            for (int x = 0; x < p.Image.width(); ++x)
                count += p.At(x, y) == clRed;
        return count;
    };
    EXPECT_EQ(redPixels(Paint(doc, view, {})), 0) << "the lead column has no frame";

    view.SelectedColumn = 1;
    const auto picture = Paint(doc, view, {});
    const Rect f = picture.Geo.Frame(1, 310);
    for (int y = 0; y < 310; ++y) {
        EXPECT_EQ(picture.At(f.Left, y), clRed) << y;
        EXPECT_EQ(picture.At(f.Right - 1, y), clRed) << y;
    }
    EXPECT_EQ(picture.At(f.Left + 5, 0), clRed);
    EXPECT_EQ(picture.At(f.Left + 5, 309), clRed);
    // Two sides over the full height of 310, then top and bottom without their corners, which the
    // sides have already counted.
    EXPECT_EQ(redPixels(picture), 2 * 310 + 2 * (f.Width() - 2));
    EXPECT_EQ(picture.At(f.Left + 1, 1), picture.Cell(1, 0, 0)) << "inside the frame, the cells";

    // Of three columns, data column 0 is on screen column 2 when mirrored. What goes without a
    // frame is the leftmost column on the screen, not data column 0 as such.
    view.SelectedColumn = 0;
    EXPECT_EQ(redPixels(Paint(doc, view, {.Mirror = true})), 2 * 310 + 2 * (f.Width() - 2))
        << "mirrored, data column 0 is drawn rightmost and framed";
}

TEST(Painter, InvertSwapsCellsOnly)
{
    const Document doc = DocumentOf({0x80, 0x01});
    ViewSettings view;
    view.ByteWidth = 2;
    view.SelectedColumn = 1;
    view.ColumnOffsets = {0, 1};
    const auto plain = Paint(doc, view, {});
    const auto inverted = Paint(doc, view, {.Invert = true});
    EXPECT_EQ(inverted.Cell(0, 0, 0), White);
    EXPECT_EQ(inverted.Cell(0, 1, 0), Black);
    const Rect frame = plain.Geo.Frame(1, 310);
    EXPECT_EQ(inverted.At(frame.Left, 50), clRed);
    EXPECT_EQ(inverted.At(5, 11), plain.At(5, 11)) << "margin unchanged";
    EXPECT_EQ(inverted.At(40, 12), Face) << "gaps unchanged";
}

TEST(Painter, StretchedCellsAreTwiceAsWide)
{
    // 0x40 sets the second cell, whose left edge also depends on the stretched width of the first.
    const Document doc = DocumentOf({0x40});
    ViewSettings view;
    view.CellWidth = 24;
    const auto picture = Paint(doc, view, {});
    const Rect cell = picture.Geo.Cell(0, 1, 0);
    EXPECT_EQ(cell.Width(), 24);
    EXPECT_EQ(cell.Height(), 11);
    EXPECT_EQ(picture.Of(cell), Black);
    EXPECT_EQ(picture.At(cell.Right, 5), Face);
}

TEST(Painter, ThePartialBottomRowIsDrawn)
{
    const Document doc = DocumentOf(std::vector<uint8_t>(100, 0xFF));
    const auto picture = Paint(doc, {}, {}, 200, 306); // 25 rows and 6 lines of the 26th
    // Row 25 has its gap at y = 300 and cells from 301, so 303 is inside the visible part.
    EXPECT_EQ(picture.At(picture.Geo.Cell(0, 0, 25).Left, 303), Black);
}

} // namespace
} // namespace rastelo

namespace rastelo {
namespace {

// The colour of the grid line under row r of screen column s.
Colour lineUnder(const test::Picture& picture, int s, int r)
{
    // Bottom is exclusive, so this is the first line below the cell, the gap in which wrap and
    // bank lines are drawn.
    const Rect cell = picture.Geo.Cell(s, 3, r);
    return picture.At(cell.Left, cell.Bottom);
}

TEST(Painter, BankLinesShowWhereOneBankEndsAndTheNextBegins)
{
    // Two banks of 1 KiB and a third: lines under 03FF and 07FF going up,
    // under 0400 and 0800 going down; the file's end keeps the wrap line.
    const Document doc = test::DocumentOf(test::CountingBytes(3 * 1024));
    struct Case {
        const char* name;
        bool descend;
        int32_t top;                 // the column's top position
        std::vector<int> bankRows;   // rows with a bank line under them
        int wrapRow;                 // the row with the wrap line, or -1
    };
    // Ascending from 0x3F0, row 15 shows 0x3FF, the last byte of a bank. Descending, a top is
    // written as 3 * 1024 - 1 less the first offset shown: from 0x40A, row 10 shows 0x400, the
    // first byte of a bank. 0xBF8 + 7 = 0xBFF ends both a bank and the file, and there the wrap
    // line takes the place of the bank line.
    const Case cases[] = {
        {"ascend", false, 0x3F0, {15}, -1},
        {"ascend, round the end", false, 0xBF8, {}, 7},
        {"ascend, two banks in sight", false, 0x7FE, {1}, -1},
        {"descend", true, 3 * 1024 - 1 - 0x40A, {10}, -1},
        {"descend, round the start", true, 3 * 1024 - 1 - 0x5, {}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewSettings view;
        view.ColumnOffsets[0] = c.top;
        view.Map = AddressMap{0xF000, 1024};
        const test::Picture picture = test::Paint(doc, view, {.Descend = c.descend});
        // Ends at row 23, whose line at y = 288 is still within the picture.
        for (int r = 0; r < 24; ++r) {
            const bool bank = std::find(c.bankRows.begin(), c.bankRows.end(), r) != c.bankRows.end();
            EXPECT_EQ(lineUnder(picture, 0, r), r == c.wrapRow ? clWrap : bank ? clBank : test::TestColours.BtnFace)
                << "row " << r;
        }
        // Without banks in the map, no bank line.
        view.Map = AddressMap{0xF000, 0};
        const test::Picture plain = test::Paint(doc, view, {.Descend = c.descend});
        // Looks only at rows that had a bank line before; a case without such rows compares
        // nothing here.
        for (const int r : c.bankRows)
            EXPECT_EQ(lineUnder(plain, 0, r), test::TestColours.BtnFace) << "row " << r;
    }
}

} // namespace
} // namespace rastelo
