// SPDX-License-Identifier: GPL-3.0-or-later
// The painter's layers: what a layer adds lands exactly where it says and
// nowhere else, layers see what the ones before them left, and the notes a
// feature adds to the pointer's text. Also the canvas's row of spans, which
// must draw what a fill a span draws.
#include "PaintedGrid.h"
#include "StatusTexts.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QImage>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rastelo {
namespace {

using test::CountingBytes;
using test::DocumentOf;
using test::TestColours;

// Paints small documents through PaintGrid onto an in-memory image and checks the pixels, with two
// test layers as probes. One layer acts on a single byte in all its hooks; the other records its
// calls and the colours handed to it. Both keep their records in mutable members, because the
// hooks are const, and the tests read these after painting. The pointer notes are checked through
// PointerText, without painting. The last two tests drive QtCanvas directly and compare it with a
// reference: the base class's FillSpans, or a block rendered by TextCache.
constexpr Colour Painted = 0x123456, Overlay = 0x654321, Line = 0x00FF77, Mark = 0xAA00AA;

// Marks one byte in every way a layer can.
class OneByteLayer final : public GridLayer {
public:
    explicit OneByteLayer(int32_t offset) : offset_(offset) {}
    // Holds the colours passed to DrawOverCells, one entry a call, so a test can check both how
    // often the byte was drawn over and what its colours were by then.
    mutable std::vector<CellColours> Seen;

    uint8_t Hooks(const GridScene&) const override
    {
        return ColoursCells | DrawsOverCells | MarksLines | DrawsOverMargin;
    }
    void ColourCells(const GridScene&, const PaintedByte& byte, CellColours& cells) const override
    {
        if (byte.Offset == offset_)
            cells = {Painted, Painted, CellColours::Look::Whole};
    }
    void DrawOverCells(Canvas& canvas, const GridScene& scene, const PaintedByte& byte,
                       const CellColours& cells) const override
    {
        if (byte.Offset != offset_)
            return;
        Seen.push_back(cells);
        const Rect cell = scene.Geo.Cell(byte.ScreenPosition, 2, byte.Row);
        canvas.SetBrush(Overlay);
        // One pixel is enough to show the order: it lies on a cell that ColourCells has coloured,
        // so it survives only if this draw comes after the cells.
        canvas.FillRect({cell.Left, cell.Top, cell.Left + 1, cell.Top + 1});
    }
    bool MarkLineUnder(const GridScene&, const PaintedByte& byte, Colour& line) const override
    {
        if (byte.Offset != offset_)
            return false;
        line = Line;
        return true;
    }
    void DrawOverMargin(Canvas& canvas, const GridScene&, const Rect& margin, int32_t offset) const override
    {
        // This hook gets a bare offset instead of a PaintedByte: that of the byte the selected
        // column shows in the margin's row.
        if (offset != offset_)
            return;
        canvas.SetBrush(Mark);
        canvas.FillRect({margin.Left, margin.Top, margin.Left + 1, margin.Top + 1});
    }

private:
    int32_t offset_;
};

// Records what it is given, and asks for nothing or everything.
class WatchingLayer final : public GridLayer {
public:
    explicit WatchingLayer(uint8_t hooks) : hooks_(hooks) {}
    // Counts the calls of the four drawing hooks together, so zero means that none of them was
    // reached.
    mutable int Calls = 0;
    // This layer never changes the cells, so an entry is exactly what the layers before it left
    // for that offset.
    mutable std::vector<std::pair<int32_t, CellColours>> Given;

    uint8_t Hooks(const GridScene&) const override { return hooks_; }
    void ColourCells(const GridScene&, const PaintedByte& byte, CellColours& cells) const override
    {
        ++Calls;
        Given.emplace_back(byte.Offset, cells);
    }
    void DrawOverCells(Canvas&, const GridScene&, const PaintedByte&, const CellColours&) const override { ++Calls; }
    bool MarkLineUnder(const GridScene&, const PaintedByte&, Colour&) const override
    {
        ++Calls;
        return false;
    }
    void DrawOverMargin(Canvas&, const GridScene&, const Rect&, int32_t) const override { ++Calls; }

private:
    uint8_t hooks_;
};

// Paints one frame and returns it with the geometry of the same view and margin width, so the
// rectangles a test computes match the pixels. An empty span of layers gives the plain picture to
// compare with.
test::Picture paint(const Document& doc, const ViewSettings& view, std::span<const GridLayer* const> layers)
{
    QImage image(600, 100, QImage::Format_RGB32);
    // Pixels the painter leaves alone keep BtnFace, which is how a test recognises the gap between
    // two cells.
    image.fill(0xFF000000u | TestColours.BtnFace);
    QtCanvas canvas(image, test::TestFont(), TestColours.WindowText);
    PaintGrid(canvas, {doc, view, {}, TestColours, layers});
    return {image, GeometryOf(view, doc.MarginWidth)};
}

TEST(GridLayers, WhatALayerAddsLandsExactlyWhereItSays)
{
    const Document doc = DocumentOf(CountingBytes(64));
    ViewSettings view;
    view.ByteWidth = 2;
    view.ColumnOffsets = {0, 32};
    // Byte 35 is the second column's fourth row.
    constexpr int32_t s = 1, row = 3;
    const OneByteLayer layer(35);
    const GridLayer* const layers[] = {&layer};
    // Both pictures come from the same document and view, so a pixel that differs can only be the
    // layer's doing.
    const test::Picture plain = paint(doc, view, {});
    const test::Picture marked = paint(doc, view, layers);

    const Geometry& geo = marked.Geo;
    // Rectangles exclude their right and bottom edges. The byte's cells therefore run from
    // first.Left up to last.Right - 1, and first.Bottom is already the pixel row of the line under
    // them.
    const Rect first = geo.Cell(s, 0, row), last = geo.Cell(s, 7, row);
    const Rect overlay{geo.Cell(s, 2, row).Left, first.Top, geo.Cell(s, 2, row).Left + 1, first.Top + 1};
    const Rect line{first.Left, first.Bottom, last.Right, first.Bottom + 1};
    // The companion line: the cells carry a colour.
    const Rect companion{first.Left, first.Bottom - 1, last.Right, first.Bottom};
    auto inside = [](const Rect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; };
    int differing = 0;
    for (int y = 0; y < plain.Image.height(); ++y)
        for (int x = 0; x < plain.Image.width(); ++x) {
            if (marked.At(x, y) == plain.At(x, y))
                continue;
            ++differing;
            // Painted is what remains for a changed pixel in the cells once the smaller marks are
            // ruled out. The overlay is tested first, as it lies on top of a coloured cell.
            Colour expected = Painted;
            // The margin's mark is at the row where the selected column (0)
            // shows byte 35: no such row, since column 0 shows 0..31 here.
            if (inside(overlay, x, y))
                expected = Overlay;
            else if (inside(line, x, y))
                expected = Line;
            else if (inside(companion, x, y))
                expected = Companion(Line);
            else if (!inside({first.Left, first.Top, last.Right, first.Bottom}, x, y))
                ADD_FAILURE() << "a pixel changed outside the byte at " << x << "," << y;
            EXPECT_EQ(marked.At(x, y), expected) << x << "," << y;
        }
    // Without a lower bound the loop would also pass when the layer drew nothing, since equal
    // pixels are skipped.
    EXPECT_GT(differing, 8 * (first.Width() * first.Height()) / 2) << "the byte's cells took the layer's colour";
    for (int j = 0; j < 8; ++j) {
        const Rect cell = geo.Cell(s, j, row);
        // The last pixel across and the second down avoids the overlay, which sits in the top left
        // corner of cell 2.
        EXPECT_EQ(marked.At(cell.Right - 1, cell.Top + 1), Painted) << "cell " << j;
        if (j < 7) {
            EXPECT_EQ(marked.At(cell.Right, cell.Top + 1), TestColours.BtnFace) << "the gap after cell " << j;
        }
    }
    // The check must stop the test when it fails, because the next line reads the first entry.
    ASSERT_EQ(layer.Seen.size(), 1u) << "one byte, one draw over it";
    EXPECT_EQ(layer.Seen[0].Kind, CellColours::Look::Whole);
}

TEST(GridLayers, TheMarginMarkFollowsTheSelectedColumnsByte)
{
    const Document doc = DocumentOf(CountingBytes(64));
    ViewSettings view;
    view.ByteWidth = 2;
    view.ColumnOffsets = {0, 32};
    // Column 1 starts at offset 32, so byte 35 is in its row 35 - 32 = 3, and the margin of that
    // row must carry the mark.
    view.SelectedColumn = 1;
    const OneByteLayer layer(35);
    const GridLayer* const layers[] = {&layer};
    const test::Picture marked = paint(doc, view, layers);
    for (int row = 0; row < 6; ++row) {
        const Rect margin = marked.Geo.Margin(row);
        EXPECT_EQ(marked.At(margin.Left, margin.Top) == Mark, row == 3) << "row " << row;
    }
}

TEST(GridLayers, EachLayerColoursOverWhatTheOnesBeforeLeft)
{
    const Document doc = DocumentOf({0x80, 0x01, 0xFF, 0x00});
    const ViewSettings view;
    const OneByteLayer colour(2);
    const WatchingLayer after(GridLayer::ColoursCells);
    const WatchingLayer idle(0);
    // The order is what is tested: the watching layer comes after the colouring one and must see
    // its result for byte 2, while the other bytes still have the painter's plain colours.
    const GridLayer* const layers[] = {&colour, &after, &idle};
    paint(doc, view, layers);
    ASSERT_GE(after.Given.size(), 4u);
    for (const auto& [offset, cells] : after.Given) {
        if (offset == 2) {
            EXPECT_EQ(cells.Kind, CellColours::Look::Whole);
            EXPECT_EQ(cells.On, Painted);
        } else {
            EXPECT_EQ(cells.Kind, CellColours::Look::Plain) << offset;
            EXPECT_EQ(cells.On, TestColours.WindowText) << offset;
            EXPECT_EQ(cells.Off, TestColours.Window) << offset;
        }
    }
    EXPECT_EQ(idle.Calls, 0) << "a layer with nothing to show is not asked";
}

// Adds fixed texts to the pointer's text.
class FixedNote final : public PointerNote {
public:
    FixedNote(std::optional<std::string> instead, std::string after) : instead_(std::move(instead)), after_(after) {}
    // An empty optional leaves the description of the bit in place; a text replaces all of it, the
    // byte's value included.
    std::optional<std::string> InsteadOfBit(const PointedCell&) const override { return instead_; }
    std::string After(const PointedCell&) const override { return after_; }

private:
    std::optional<std::string> instead_;
    std::string after_;
};

TEST(PointerNotes, NamesInPlaceOfTheBitAndAddInOrder)
{
    const Document doc = DocumentOf({0x81});
    const ViewSettings view;
    const Geometry geo = GeometryOf(view, doc.MarginWidth);
    const Rect cell = geo.Cell(0, 0, 0);
    // The second text of the last note must never appear: the note before it in the list has
    // already replaced the bit.
    const FixedNote none(std::nullopt, ""), colour("$1E hue 1 lum 7", ""), tail(std::nullopt, "Start"),
        other("never", "+1");
    struct Case {
        std::vector<const PointerNote*> notes;
        std::string text;
    };
    // In the last case the first note has nothing to put in place of the bit, so the second one's
    // text is used and the third one's dropped. The texts to add then follow in list order,
    // \"Start\" before \"+1\", with a space before each. An empty one adds no space.
    for (const Case& c : std::vector<Case>{
             {{}, "0000 bit 7 $81 %10000001"},
             {{&none}, "0000 bit 7 $81 %10000001"},
             {{&tail}, "0000 bit 7 $81 %10000001 Start"},
             {{&colour, &tail}, "0000 $1E hue 1 lum 7 Start"},
             {{&tail, &colour, &other}, "0000 $1E hue 1 lum 7 Start +1"},
         }) {
        EXPECT_EQ(PointerText(doc, view, {}, 310, cell.Left, cell.Top, c.notes), c.text);
    }
}

// The canvas's row of spans draws what one fill a span draws, clipped to
// the image, at device pixel ratios that round.
TEST(QtCanvasSpans, DrawWhatAFillASpanDraws)
{
    // The row covers a start left of the image, neighbours that touch, a gap from 11 to 14, spans
    // one pixel wide, an empty span at 95 and an end beyond the width of 100.
    const std::vector<Span> spans{{-5, 3, 0x111111}, {3, 10, 0x222222}, {10, 11, 0x333333},
                                  {14, 40, 0x444444}, {40, 41, 0x555555}, {41, 90, 0x666666},
                                  {95, 95, 0x777777}, {95, 130, 0x888888}};
    // At 1.5 an edge at 3 falls on device pixel 4.5, so both ways of drawing must round it alike
    // or the images differ.
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        // The second pair crosses the top edge, the third runs past the height of 50, and the last
        // is a single row.
        for (const auto& [top, bottom] : std::vector<std::pair<int, int>>{{2, 9}, {-3, 4}, {40, 70}, {5, 6}}) {
            SCOPED_TRACE(std::to_string(ratio) + " " + std::to_string(top) + ".." + std::to_string(bottom));
            auto fresh = [ratio] {
                QImage image(qRound(100 * ratio), qRound(50 * ratio), QImage::Format_RGB32);
                image.setDevicePixelRatio(ratio);
                image.fill(0xFFABCDEF);
                return image;
            };
            QImage spansImage = fresh(), fillsImage = fresh();
            QtCanvas byRow(spansImage, test::TestFont(), 0);
            QtCanvas bySpan(fillsImage, test::TestFont(), 0);
            byRow.FillSpans(top, bottom, spans);
            // The qualified call bypasses QtCanvas's override and runs the base class's version on
            // the same kind of canvas.
            bySpan.Canvas::FillSpans(top, bottom, spans);
            EXPECT_EQ(spansImage, fillsImage);
            // Two untouched images would be equal as well, so the comparison above needs this
            // check beside it.
            EXPECT_NE(spansImage, fresh()) << "something was drawn";
        }
    }
}

// A margin text copies its ink and fills the rest with the brush: the
// result is the whole block the cache rendered, pixel for pixel.
TEST(QtCanvasText, DrawsTheWholeRenderedBlock)
{
    for (const int zoom : {1, 4, 8}) {
        SCOPED_TRACE(zoom);
        QFont font = test::TestFont();
        font.setPixelSize(11 * zoom);
        // The block starts one pixel below the text's top of 12 * zoom, so within the block the
        // text sits at y = -1 and its first pixel row is cut off.
        const Rect margin{0, 12 * zoom + 1, 58 * zoom, 24 * zoom};
        QImage image(70 * zoom, 40 * zoom, QImage::Format_RGB32);
        image.fill(0xFF00FF00);
        TextCache cache;
        QtCanvas canvas(image, font, 0x000000, &cache);
        canvas.SetBrush(TestColours.InfoBk);
        // The texts are drawn over each other in one image. Ink left from the address would show
        // up under the empty text if the fill missed any of it.
        for (const std::string_view text : {"0000F01A", "", "  7"}) {
            canvas.TextRect(margin, 1, 12 * zoom, text);
            const TextCache::Block& block = cache.Render(
                {font, 0xFF000000u, 0xFF000000u | TestColours.InfoBk, QSize(margin.Width(), margin.Height()),
                 QPoint(1, 12 * zoom - margin.Top), 1},
                text);
            EXPECT_EQ(image.copy(margin.Left, margin.Top, margin.Width(), margin.Height()), block.Pixels) << text;
            // An empty text has no character other than a space either, so the search returns npos
            // for it too and its ink must be empty.
            EXPECT_EQ(block.Ink.isEmpty(), text.find_first_not_of(' ') == std::string_view::npos) << text;
        }
        EXPECT_EQ(image.pixel(margin.Right, margin.Top), 0xFF00FF00u) << "nothing right of the margin";
    }
}

} // namespace
} // namespace rastelo
