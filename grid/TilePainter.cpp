// SPDX-License-Identifier: GPL-3.0-or-later
#include "TilePainter.h"

#include "Geometry.h"
#include "TilePalette.h"
#include "TileRows.h"
#include "TileStream.h"

#include <array>
#include <vector>

namespace rastelo {

// Paints tile pixels as grid cells, row by row from the top. Tables made once before the loop say
// which colour a value has and which pixel a cell shows, so Invert and Mirror cost nothing per
// cell. Each row then writes its margin address, decodes one tile row for each column, fills all
// its cells in one call and draws the line below; the column frame comes last, over the finished
// rows. An empty buffer paints nothing, which also keeps the remainder by its size valid.
void PaintTileGrid(Canvas& canvas, const PaintState& state)
{
    const Document& doc = state.Doc;
    const ViewSettings& view = state.View;
    const ViewFlags& flags = state.Flags;
    if (doc.BufferSize <= 0)
        return;
    const TileForm& form = view.Form;
    const TileStream stream(form);
    const Geometry geometry = GeometryOf(view, doc.MarginWidth);
    const int32_t rowCount = TileRowCount(form, doc.BufferSize);
    const std::span<const uint8_t> bytes = doc.Bytes();

    // Each value's colour as shown, Invert's complement taken once here.
    const TileColours palette = DefaultColours(form);
    std::vector<Colour> shade(palette.size());
    const auto flip = static_cast<size_t>(flags.Invert ? form.ValueMask() : 0);
    // With a value mask of 3, Invert gives value 1 the colour of value 2, and value 0 that of 3.
    for (size_t v = 0; v < palette.size(); ++v)
        shade[v] = palette[v ^ flip];

    // Which pixel each cell of a column shows, left to right; -1 for a cell
    // right of a narrow tile's last pixel.
    constexpr int32_t cells = PixelFormat::CellsAByte;
    std::array<int32_t, cells> pixelOfCell{};
    for (int32_t j = 0; j < cells; ++j) {
        const int32_t x = j / form.CellsAPixel;
        // With 2 cells a pixel and a width of 4, the cells show pixels 0 0 1 1 2 2 3 3, or 3 3 2 2
        // 1 1 0 0 under Mirror.
        pixelOfCell[static_cast<size_t>(j)] = x >= form.Width ? -1 : flags.Mirror ? form.Width - 1 - x : x;
    }

    std::vector<uint8_t> values(static_cast<size_t>(form.Width));
    // Room for a cell and a gap for every cell of MaxColumns columns; ByteWidth must not exceed
    // that.
    std::array<Span, static_cast<size_t>(MaxColumns * 2 * cells)> spans{};
    const int32_t rows = VisibleRows(canvas.ClientHeight(), view.RowHeight);
    for (int32_t r = 0; r <= rows; ++r) {
        canvas.SetBrush(state.Colours.InfoBk);
        const int32_t selectedRow = TileRowAt(view, flags.Descend, rowCount, view.SelectedColumn, r);
        // The remainder keeps the address shown inside the buffer when the row's first byte lies
        // past its end.
        const auto firstByte = static_cast<int32_t>(stream.FirstByteOfRow(selectedRow) % doc.BufferSize);
        canvas.TextRect(geometry.Margin(r), 1, r * view.RowHeight,
                        MarginText(view, doc.BufferSize, doc.AddressFormat, firstByte));

        size_t spanCount = 0;
        for (int32_t s = 0; s < view.ByteWidth; ++s) {
            // s is the place on screen and c the data column shown there: the cells are placed by
            // s, the bytes read by c.
            const int32_t c = DataColumn(s, view.ByteWidth, flags.Mirror);
            stream.DecodeRow(bytes, TileRowAt(view, flags.Descend, rowCount, c, r), values);
            for (int32_t j = 0; j < cells; ++j) {
                const Rect cell = geometry.Cell(s, j, r);
                const int32_t x = pixelOfCell[static_cast<size_t>(j)];
                spans[spanCount++] = {cell.Left, cell.Right,
                                      x < 0 ? state.Colours.BtnFace : shade[values[static_cast<size_t>(x)]]};
                // No gap follows the row's last cell, so two columns of eight cells make 31 spans.
                if (j + 1 < cells || s + 1 < view.ByteWidth)
                    spans[spanCount++] = {cell.Right, cell.Right + 1, state.Colours.BtnFace};
            }
        }
        const Rect rowCells = geometry.Cell(0, 0, r);
        canvas.FillSpans(rowCells.Top, rowCells.Bottom, {spans.data(), spanCount});
        // The grid line under the row, across every drawn column.
        canvas.SetBrush(state.Colours.BtnFace);
        canvas.FillRect({rowCells.Left, (r + 1) * view.RowHeight, geometry.Cell(view.ByteWidth - 1, cells - 1, r).Right,
                         (r + 1) * view.RowHeight + 1});
    }
    DrawColumnFrame(canvas, view, flags.Mirror, doc.MarginWidth, clRed);
}

} // namespace rastelo
