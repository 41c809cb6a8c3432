// SPDX-License-Identifier: GPL-3.0-or-later
#include "Painter.h"

#include "Format.h"
#include "Geometry.h"
#include "TilePainter.h"
#include "TileRows.h"

#include <vector>

namespace rastelo {

// Paints the grid top to bottom into a canvas, one row of margin text, cells and grid line at a
// time, and puts the selected column's frame over the result. Layers are sorted by hook up front.
// Within a row, the colouring layers settle each byte's colours before its cells are filled, and
// the others draw on top of the finished cells. One array of file offsets, indexed by data column,
// feeds every stage and moves on only when the row is done. View forms that show no bits go to the
// tile painter instead.
void PaintGrid(Canvas& canvas, const PaintState& state)
{
    const Document& doc = state.Doc;
    const ViewSettings& view = state.View;
    const ViewFlags& flags = state.Flags;
    // The wrap-around further down and the buffer reads need at least one byte, so an empty
    // document leaves the canvas untouched, frame included.
    if (doc.BufferSize <= 0)
        return;
    if (!ShowsBits(view)) {
        PaintTileGrid(canvas, state);
        return;
    }
    const GridScene scene{doc, view, flags, state.Colours, GeometryOf(view, doc.MarginWidth)};
    const Geometry& geometry = scene.Geo;
    const Colour clearColour = flags.Invert ? state.Colours.WindowText : state.Colours.Window;
    const Colour setColour = flags.Invert ? state.Colours.Window : state.Colours.WindowText;

    // The layers each hook asks, in the paint's order.
    std::vector<const GridLayer*> colouring, over, lines, margins;
    // Hooks is asked once per layer and paint. A layer may land in several lists, and each list
    // keeps the drawing order.
    for (const GridLayer* layer : state.Layers) {
        const uint8_t hooks = layer->Hooks(scene);
        if (hooks & GridLayer::ColoursCells)
            colouring.push_back(layer);
        if (hooks & GridLayer::DrawsOverCells)
            over.push_back(layer);
        if (hooks & GridLayer::MarksLines)
            lines.push_back(layer);
        if (hooks & GridLayer::DrawsOverMargin)
            margins.push_back(layer);
    }

    std::array<int32_t, MaxColumns> working{};
    for (int32_t c = 0; c < MaxColumns; ++c)
        working[static_cast<size_t>(c)] = ByteOffsetAt(view, flags.Descend, doc.BufferSize, c, 0);

    // The masks of every drawn column's cells, left to right.
    const PixelFormat format = PixelFormatOf(flags);
    constexpr int32_t cells = PixelFormat::CellsAByte;
    // Indexed by screen position, unlike the offsets, which go by data column; mirroring makes the
    // two differ.
    std::array<PixelFormat::Cells, MaxColumns> masks{};
    for (int32_t s = 0; s < view.ByteWidth; ++s)
        masks[static_cast<size_t>(s)] = format.Masks(DataColumn(s, view.ByteWidth, flags.Mirror));

    // A row's cells and the gaps between them, left to right.
    std::array<Span, static_cast<size_t>(MaxColumns * 2 * cells)> spans{};
    // Filled while the row's spans are built and read again by the second loop over the columns,
    // which needs the colours the layers settled on.
    std::array<CellColours, MaxColumns> looks{};
    std::array<Span, MaxColumns> lineSpans{};

    const int32_t rows = VisibleRows(canvas.ClientHeight(), view.RowHeight);
    for (int32_t r = 0; r <= rows; ++r) {
        // Set again for each row, because a companion line in the row before leaves its own colour
        // in the brush.
        canvas.SetBrush(state.Colours.InfoBk);
        const int32_t selectedByte = working[static_cast<size_t>(view.SelectedColumn)];
        const Rect margin = geometry.Margin(r);
        canvas.TextRect(margin, 1, r * view.RowHeight,
                        MarginText(view, doc.BufferSize, doc.AddressFormat, selectedByte));
        for (const GridLayer* layer : margins)
            layer->DrawOverMargin(canvas, scene, margin, selectedByte);

        size_t spanCount = 0;
        for (int32_t s = 0; s < view.ByteWidth; ++s) {
            const auto c = static_cast<size_t>(DataColumn(s, view.ByteWidth, flags.Mirror));
            const uint8_t byte = doc.Buffer[static_cast<size_t>(working[c])];
            const PaintedByte painted{r, s, static_cast<int32_t>(c), working[c], byte, working};
            CellColours& look = looks[static_cast<size_t>(s)];
            look = {setColour, clearColour};
            for (const GridLayer* layer : colouring)
                layer->ColourCells(scene, painted, look);
            const PixelFormat::Cells& mask = masks[static_cast<size_t>(s)];
            for (int32_t j = 0; j < cells; ++j) {
                const Rect cell = geometry.Cell(s, j, r);
                // No gap follows the last cell of the last column, so a row of w columns takes 2 *
                // w * cells - 1 spans, which fits the array at full width.
                spans[spanCount++] = {cell.Left, cell.Right, (byte & mask[static_cast<size_t>(j)]) ? look.On : look.Off};
                // The gap to the next cell, the next column's included: the
                // column frame drawn there is drawn again last.
                if (j + 1 < cells || s + 1 < view.ByteWidth)
                    spans[spanCount++] = {cell.Right, cell.Right + 1, state.Colours.BtnFace};
            }
        }
        const Rect rowCells = geometry.Cell(0, 0, r);
        canvas.FillSpans(rowCells.Top, rowCells.Bottom, {spans.data(), spanCount});

        for (int32_t s = 0; s < view.ByteWidth; ++s) {
            const auto c = static_cast<size_t>(DataColumn(s, view.ByteWidth, flags.Mirror));
            const PaintedByte painted{r, s, static_cast<int32_t>(c), working[c],
                                      doc.Buffer[static_cast<size_t>(working[c])], working};
            const CellColours& look = looks[static_cast<size_t>(s)];
            for (const GridLayer* layer : over)
                layer->DrawOverCells(canvas, scene, painted, look);
            // The grid line under the row: the background unless a layer
            // marks it, so that a line drawn before a scroll does not stay.
            Colour line = state.Colours.BtnFace;
            bool marked = false;
            // The call stands left of the `||` so that every layer is asked even after one has
            // marked the line; the last to set the colour wins.
            for (const GridLayer* layer : lines)
                marked = layer->MarkLineUnder(scene, painted, line) || marked;
            const int32_t left = geometry.Cell(s, 0, r).Left, right = geometry.Cell(s, cells - 1, r).Right;
            lineSpans[static_cast<size_t>(s)] = {left, right, line};
            // The companion takes the cells' bottom pixel row, just above the grid line: with a
            // row height of 12, row 0 has it at y 11 and the line at y 12.
            if (look.Coloured() && marked) {
                canvas.SetBrush(Companion(line));
                canvas.FillRect({left, (r + 1) * view.RowHeight - 1, right, (r + 1) * view.RowHeight});
            }
        }
        // The lines' crossings with the gaps between columns are left as
        // they are: the column frame passes there.
        canvas.FillSpans((r + 1) * view.RowHeight, (r + 1) * view.RowHeight + 1,
                         {lineSpans.data(), static_cast<size_t>(view.ByteWidth)});
        // Every column moves on, drawn or not: a colour may come from one
        // that is not drawn.
        for (int32_t& offset : working) {
            // Offsets wrap at both ends and stay valid indexes: in a 4-byte file, descending goes
            // from 0 to 3 and ascending from 3 to 0.
            if (flags.Descend)
                offset = offset == 0 ? doc.BufferSize - 1 : offset - 1;
            else
                offset = offset + 1 == doc.BufferSize ? 0 : offset + 1;
        }
    }
    // Comes last, since the gap spans of each row have painted over the frame's pixels.
    DrawColumnFrame(canvas, view, flags.Mirror, doc.MarginWidth, clRed);
}

// Also serves to erase: the grid calls it with the background colour before the selection changes,
// while the view still names the old column.
void DrawColumnFrame(Canvas& canvas, const ViewSettings& view, bool mirror, int32_t marginWidth, Colour colour)
{
    const int32_t s = DataColumn(view.SelectedColumn, view.ByteWidth, mirror);
    // The column at the left edge of the screen gets no frame; when mirrored, that is a different
    // data column.
    if (s == 0)
        return;
    canvas.SetBrush(colour);
    canvas.FrameRect(GeometryOf(view, marginWidth).Frame(s, canvas.ClientHeight()));
}

} // namespace rastelo
