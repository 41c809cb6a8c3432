// SPDX-License-Identifier: GPL-3.0-or-later
#include "Painter.h"

#include "Format.h"
#include "Geometry.h"

namespace rastelo {

void PaintGrid(Canvas& canvas, const PaintState& state)
{
    const Document& doc = state.Doc;
    const ViewSettings& view = state.View;
    const ViewFlags& flags = state.Flags;
    if (doc.BufferSize <= 0)
        return;
    const Geometry geometry = GeometryOf(view, doc.MarginWidth);
    const Colour clearColour = flags.Invert ? state.Colours.WindowText : state.Colours.Window;
    const Colour setColour = flags.Invert ? state.Colours.Window : state.Colours.WindowText;

    std::array<int32_t, MaxColumns> working{};
    for (int32_t c = 0; c < MaxColumns; ++c)
        working[static_cast<size_t>(c)] = ByteOffsetAt(view, flags.Descend, doc.BufferSize, c, 0);

    // The masks of the eight cells of every drawn column, left to right.
    std::array<std::array<uint8_t, 8>, MaxColumns> masks{};
    for (int32_t s = 0; s < view.ByteWidth; ++s) {
        const int32_t c = DataColumn(s, view.ByteWidth, flags.Mirror);
        for (int32_t j = 0; j < 8; ++j)
            masks[static_cast<size_t>(s)][static_cast<size_t>(j)] = CellMask(c, j, flags.Mirror, flags.Playfield);
    }

    // With banks in the address map, the line where one ends and the next
    // begins shows.
    const int32_t bankSize =
        view.Map && view.Map->BankSize > 0 && view.Map->BankSize < doc.BufferSize ? view.Map->BankSize : 0;

    const int32_t rows = VisibleRows(canvas.ClientHeight(), view.RowHeight);
    for (int32_t r = 0; r <= rows; ++r) {
        canvas.SetBrush(state.Colours.InfoBk);
        const int32_t selectedByte = working[static_cast<size_t>(view.SelectedColumn)];
        canvas.TextRect(geometry.Margin(r), 1, r * view.RowHeight,
                        MarginText(view, doc.BufferSize, doc.AddressFormat, selectedByte));
        if (state.Marks && state.Marks->StartsAt(selectedByte)) {
            const Rect margin = geometry.Margin(r);
            canvas.SetBrush(clLabel);
            canvas.FillRect({margin.Right - 3 * view.Zoom, margin.Top, margin.Right, margin.Bottom});
        }
        for (int32_t s = 0; s < view.ByteWidth; ++s) {
            const auto c = static_cast<size_t>(DataColumn(s, view.ByteWidth, flags.Mirror));
            const uint8_t byte = doc.Buffer[static_cast<size_t>(working[c])];
            const bool selected = state.Selection && static_cast<int32_t>(c) == view.SelectedColumn
                && working[c] >= state.Selection->Offset && working[c] < state.Selection->Offset + state.Selection->Length;
            const Colour on = selected ? (flags.Invert ? clSelectedLight : clSelectedDark) : setColour;
            const Colour off = selected ? (flags.Invert ? clSelectedDark : clSelectedLight) : clearColour;
            for (int32_t j = 0; j < 8; ++j) {
                canvas.SetBrush((byte & masks[static_cast<size_t>(s)][static_cast<size_t>(j)]) ? on : off);
                canvas.FillRect(geometry.Cell(s, j, r));
            }
            if (state.Hit && working[c] >= state.Hit->Offset && working[c] < state.Hit->Offset + state.Hit->Length) {
                // The frame keeps inside the cells: the grid lines between
                // them are painted by nothing else, and a frame drawn over
                // them would stay there once the hit scrolls away.
                canvas.SetBrush(clHit);
                for (int32_t j = 0; j < 8; ++j) {
                    const Rect cell = geometry.Cell(s, j, r);
                    canvas.FillRect({cell.Left, cell.Top, cell.Right, cell.Top + 1});
                    canvas.FillRect({cell.Left, cell.Bottom - 1, cell.Right, cell.Bottom});
                }
                const Rect first = geometry.Cell(s, 0, r), last = geometry.Cell(s, 7, r);
                canvas.FillRect({first.Left, first.Top, first.Left + 1, first.Bottom});
                canvas.FillRect({last.Right - 1, last.Top, last.Right, last.Bottom});
            }
            // The grid line under the row: blue where the next row goes on
            // from the file's other end, magenta where it is in another bank,
            // the background elsewhere, so that a line drawn before a scroll
            // does not stay.
            const bool wraps = flags.Descend ? working[c] == 0 : working[c] == doc.BufferSize - 1;
            const bool banks = bankSize != 0 && (flags.Descend ? working[c] : working[c] + 1) % bankSize == 0;
            canvas.SetBrush(wraps ? clWrap : banks ? clBank : state.Colours.BtnFace);
            canvas.FillRect({geometry.Cell(s, 0, r).Left, (r + 1) * view.RowHeight, geometry.Cell(s, 7, r).Right,
                             (r + 1) * view.RowHeight + 1});
            if (flags.Descend)
                working[c] = working[c] == 0 ? doc.BufferSize - 1 : working[c] - 1;
            else
                working[c] = working[c] + 1 == doc.BufferSize ? 0 : working[c] + 1;
        }
    }
    DrawColumnFrame(canvas, view, flags.Mirror, doc.MarginWidth, clRed);
}

void DrawColumnFrame(Canvas& canvas, const ViewSettings& view, bool mirror, int32_t marginWidth, Colour colour)
{
    const int32_t s = DataColumn(view.SelectedColumn, view.ByteWidth, mirror);
    if (s == 0)
        return;
    canvas.SetBrush(colour);
    canvas.FrameRect(GeometryOf(view, marginWidth).Frame(s, canvas.ClientHeight()));
}

} // namespace rastelo
