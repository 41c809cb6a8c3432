// SPDX-License-Identifier: GPL-3.0-or-later
#include "BitEditor.h"

#include "Geometry.h"
#include "TileRows.h"

#include <bit>

#include <algorithm>
#include <cstdlib>

namespace rastelo {

// Turns mouse positions over the grid into byte edits, without touching the buffer until
// ApplyEdits writes them. A drag begins here by setting the last cell and row to -1, which later
// calls read as "no cell edited yet", so this must run before the first edit of each stroke.
// EditLineTo walks the cells from the remembered one to the pointer and sends each to the bit
// editor or the tile pixel editor; both find the cell by hit test and update the same DragState.
// Edits not yet applied travel along in a list, so later ones build on them.
void StartDrag(DragState& drag, bool leftButton)
{
    drag.LastCell = -1;
    drag.LastRow = -1;
    drag.DrawSets = leftButton;
}

namespace {

// The edit of the bit under (x, y), the byte's value taken from the edits
// made before it on the same line, where one edited that byte.
std::optional<BitEdit> editAt(DragState& drag, const Document& doc, const ViewSettings& view, const ViewFlags& flags,
                              int32_t clientHeight, int32_t x, int32_t y, std::span<const BitEdit> earlier)
{
    const auto hit = HitTest(GeometryOf(view, doc.MarginWidth), view.ByteWidth, clientHeight, x, y);
    if (!hit || doc.BufferSize == 0)
        return std::nullopt;
    // The hit gives a position on the screen; the lock, the mask and the offset all go by data
    // column, so Mirror has to be undone first.
    const int32_t c = DataColumn(hit->ScreenPosition, view.ByteWidth, flags.Mirror);
    // A column shown as colours is a table of colours, not of bits.
    if (drag.LockedColumns & (1u << c))
        return std::nullopt;
    const uint8_t mask = PixelFormatOf(flags).Mask(c, hit->BitCell);
    const int32_t offset = ByteOffsetAt(view, flags.Descend, doc.BufferSize, c, hit->Row);
    uint8_t byte = doc.Buffer[static_cast<size_t>(offset)];
    // The search runs from the back so that the latest edit of the byte wins. If one stroke sets
    // masks 0x80 and 0x40 in a zero byte, the second edit must start from 0x80 and end at 0xC0;
    // starting from the buffer's 0x00 would lose the first bit.
    const auto last =
        std::find_if(earlier.rbegin(), earlier.rend(), [&](const BitEdit& e) { return e.Offset == offset; });
    if (last != earlier.rend())
        byte = last->After;

    // Mouse moves inside one cell give no second edit. A locked column returned earlier, so it
    // never becomes the last cell, and the next line starts from the cell before it.
    if (hit->Cell == drag.LastCell && hit->Row == drag.LastRow)
        return std::nullopt;
    const uint8_t old = byte;
    // Toggle bit mode lets the first cell decide: a drag that starts on a set
    // bit clears for its whole length.
    if (drag.LastCell == -1 && drag.LastRow == -1 && drag.DrawSets && flags.ToggleBit)
        drag.DrawSets = (byte & mask) == 0;
    // Setting a bit that is already set still returns an edit, with equal values before and after;
    // the tile editor below drops such edits.
    if (drag.DrawSets)
        byte = static_cast<uint8_t>(byte | mask);
    else
        byte = static_cast<uint8_t>(byte & ~mask);
    drag.LastCell = hit->Cell;
    drag.LastRow = hit->Row;
    return BitEdit{offset, old, byte};
}

// The edits that paint the pixel under (x, y) in a tile form, appended to
// `edits`, each byte's value taken from the edits before it.
void editPixelAt(DragState& drag, const Document& doc, const ViewSettings& view, const ViewFlags& flags,
                 int32_t clientHeight, int32_t x, int32_t y, std::vector<BitEdit>& edits)
{
    const auto hit = HitTest(GeometryOf(view, doc.MarginWidth), view.ByteWidth, clientHeight, x, y);
    if (!hit || doc.BufferSize == 0 || (hit->Cell == drag.LastCell && hit->Row == drag.LastRow))
        return;
    // Must be read before the next two lines overwrite the -1 marks.
    const bool first = drag.LastCell == -1 && drag.LastRow == -1;
    // The cell is recorded even if no pixel turns up there, so a drag that begins on such a cell
    // has spent its first cell and no longer toggles.
    drag.LastCell = hit->Cell;
    drag.LastRow = hit->Row;
    const auto pixel =
        TilePixelAt(view, flags.Mirror, flags.Descend, doc.BufferSize, hit->ScreenPosition, hit->Row, hit->BitCell);
    if (!pixel)
        return;
    const TileStream stream(view.Form);
    auto current = [&](int32_t offset) {
        const auto last = std::find_if(edits.rbegin(), edits.rend(), [&](const BitEdit& e) { return e.Offset == offset; });
        return last != edits.rend() ? last->After : doc.Buffer[static_cast<size_t>(offset)];
    };
    const TileStream::PixelBytes bytes = stream.BytesOfPixel(doc.BufferSize, pixel->Row, pixel->X);
    // Toggle bit mode lets the first pixel decide: a drag that starts on the
    // chosen colour paints colour 0 for its whole length.
    if (first && drag.DrawSets && flags.ToggleBit) {
        // Rebuilds the pixel's colour from its bytes. Packed: byte 0x20 under mask 0x30 gives 0x20
        // >> 4 = 2. In planes, byte i supplies bit i of the colour, so a clear first byte and a
        // set second one also give 2.
        uint8_t value = 0;
        for (int32_t i = 0; i < bytes.Count; ++i) {
            const TileStream::PixelByte& b = bytes.Bytes[static_cast<size_t>(i)];
            const auto bits = static_cast<uint8_t>(current(static_cast<int32_t>(b.Offset)) & b.Mask);
            value |= view.Form.Packed ? static_cast<uint8_t>(bits >> std::countr_zero(b.Mask))
                                      : static_cast<uint8_t>((bits != 0 ? 1 : 0) << i);
        }
        drag.DrawSets = value != drag.PaintValue;
    }
    const uint8_t value = drag.DrawSets ? drag.PaintValue : 0;
    for (int32_t i = 0; i < bytes.Count; ++i) {
        const TileStream::PixelByte& b = bytes.Bytes[static_cast<size_t>(i)];
        const auto offset = static_cast<int32_t>(b.Offset);
        const uint8_t before = current(offset);
        // The reverse of the reading above: colour 2 becomes 0x20 under a packed mask of 0x30, or
        // in planes clears the bit in byte 0 and sets it in byte 1. The bits outside the mask keep
        // their values.
        const auto bits = view.Form.Packed ? static_cast<uint8_t>((value << std::countr_zero(b.Mask)) & b.Mask)
                                           : static_cast<uint8_t>(((value >> i) & 1) != 0 ? b.Mask : 0);
        const auto after = static_cast<uint8_t>((before & ~b.Mask) | bits);
        if (after != before)
            edits.push_back({offset, before, after});
    }
}

} // namespace

// With no earlier edits to look at, the byte comes straight from the buffer, so a caller must
// apply one edit before asking for the next.
std::optional<BitEdit> EditBitAt(DragState& drag, const Document& doc, const ViewSettings& view, const ViewFlags& flags,
               int32_t clientHeight, int32_t x, int32_t y)
{
    return editAt(drag, doc, view, flags, clientHeight, x, y, {});
}

std::vector<BitEdit> EditLineTo(DragState& drag, const Document& doc, const ViewSettings& view, const ViewFlags& flags,
                                int32_t clientHeight, int32_t x, int32_t y)
{
    std::vector<BitEdit> edits;
    const bool bits = ShowsBits(view);
    auto editAtPoint = [&](int32_t px, int32_t py) {
        if (!bits)
            editPixelAt(drag, doc, view, flags, clientHeight, px, py, edits);
        else if (const auto edit = editAt(drag, doc, view, flags, clientHeight, px, py, edits))
            edits.push_back(*edit);
    };
    const Geometry geometry = GeometryOf(view, doc.MarginWidth);
    const auto hit = HitTest(geometry, view.ByteWidth, clientHeight, x, y);
    // Without a target or a starting cell there is no line to walk. A point outside the grid
    // yields no edits and leaves the last cell as it was, so the stroke resumes from there.
    if (!hit || drag.LastCell < 0) {
        editAtPoint(x, y);
        return edits;
    }
    // Copies, because each edit on the way moves the drag's own last cell.
    int32_t cell = drag.LastCell;
    int32_t row = drag.LastRow;
    // dy is kept negative, so one error term serves both axes. From cell 0, row 0 to cell 3, row
    // 1: dx = 3, dy = -1, error = 2, and the walk visits (1,0), (2,1), (3,1). It steps before it
    // edits, so the starting cell is not edited again.
    const int32_t dx = std::abs(hit->Cell - cell), sx = cell < hit->Cell ? 1 : -1;
    const int32_t dy = -std::abs(hit->Row - row), sy = row < hit->Row ? 1 : -1;
    int32_t error = dx + dy;
    while (cell != hit->Cell || row != hit->Row) {
        const int32_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            cell += sx;
        }
        if (twice <= dx) {
            error += dx;
            row += sy;
        }
        // The editors take client points, so the cell is turned back into one, at its middle.
        const PixelFormat::Place place = PixelFormat::PlaceOfCell(cell);
        const Rect rect = geometry.Cell(place.ScreenPosition, place.Cell, row);
        editAtPoint((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2);
    }
    return edits;
}

// Offsets are not checked here, and Before is not compared with the buffer. Where a byte occurs
// twice, the later edit holds the result of both.
void ApplyEdits(Document& doc, std::span<const BitEdit> edits)
{
    for (const BitEdit& edit : edits)
        doc.Buffer[static_cast<size_t>(edit.Offset)] = edit.After;
}

} // namespace rastelo
