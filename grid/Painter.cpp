// SPDX-License-Identifier: GPL-3.0-or-later
#include "Painter.h"

#include "Format.h"
#include "Geometry.h"

namespace rastelo {

namespace {

// The colour a source gives at a row whose bytes are at `offsets`, or
// `otherwise` where there is no source.
Colour sourceColour(const ColourSource& source, Palette palette, const Document& doc,
                    const std::array<int32_t, MaxColumns>& offsets, Colour otherwise)
{
    switch (source.From) {
    case ColourSource::Kind::Column:
        return ConsoleColour(palette, doc.Buffer[static_cast<size_t>(offsets[static_cast<size_t>(source.Column)])]);
    case ColourSource::Kind::Fixed:
        return ConsoleColour(palette, source.Value);
    case ColourSource::Kind::None:
        break;
    }
    return otherwise;
}

} // namespace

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
    const Colouring* colouring = state.InColour && state.InColour->Any() ? state.InColour : nullptr;

    std::array<int32_t, MaxColumns> working{};
    for (int32_t c = 0; c < MaxColumns; ++c)
        working[static_cast<size_t>(c)] = ByteOffsetAt(view, flags.Descend, doc.BufferSize, c, 0);

    // The masks of every drawn column's cells, left to right.
    const PixelFormat format = PixelFormatOf(flags);
    constexpr int32_t cells = PixelFormat::CellsAByte;
    std::array<PixelFormat::Cells, MaxColumns> masks{};
    for (int32_t s = 0; s < view.ByteWidth; ++s)
        masks[static_cast<size_t>(s)] = format.Masks(DataColumn(s, view.ByteWidth, flags.Mirror));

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
            const ColumnColours* inColour =
                colouring && colouring->Columns[c].Coloured() ? &colouring->Columns[c] : nullptr;
            if (!inColour) {
                const Colour on = selected ? (flags.Invert ? clSelectedLight : clSelectedDark) : setColour;
                const Colour off = selected ? (flags.Invert ? clSelectedDark : clSelectedLight) : clearColour;
                for (int32_t j = 0; j < cells; ++j) {
                    canvas.SetBrush((byte & masks[static_cast<size_t>(s)][static_cast<size_t>(j)]) ? on : off);
                    canvas.FillRect(geometry.Cell(s, j, r));
                }
            } else if (inColour->AsColours) {
                // A colour table: the row's byte as the console shows it,
                // whatever Invert says of bits.
                const Colour colour = ConsoleColour(colouring->Standard, byte);
                canvas.SetBrush(selected ? Blend(colour, clSelectedDark) : colour);
                for (int32_t j = 0; j < cells; ++j)
                    canvas.FillRect(geometry.Cell(s, j, r));
            } else {
                // Set bits in the set colour, clear bits in the clear one;
                // Invert swaps them, as it swaps black and white.
                const Colour set = sourceColour(inColour->Set, colouring->Standard, doc, working,
                                                state.Colours.WindowText);
                const Colour clear = sourceColour(inColour->Clear, colouring->Standard, doc, working,
                                                  state.Colours.Window);
                Colour on = flags.Invert ? clear : set, off = flags.Invert ? set : clear;
                if (selected) {
                    on = Blend(on, flags.Invert ? clSelectedLight : clSelectedDark);
                    off = Blend(off, flags.Invert ? clSelectedDark : clSelectedLight);
                }
                for (int32_t j = 0; j < cells; ++j) {
                    canvas.SetBrush((byte & masks[static_cast<size_t>(s)][static_cast<size_t>(j)]) ? on : off);
                    canvas.FillRect(geometry.Cell(s, j, r));
                }
            }
            if (state.Hit && working[c] >= state.Hit->Offset && working[c] < state.Hit->Offset + state.Hit->Length) {
                // The frame keeps inside the cells: the grid lines between
                // them are painted by nothing else, and a frame drawn over
                // them would stay there once the hit scrolls away.
                const Rect first = geometry.Cell(s, 0, r), last = geometry.Cell(s, cells - 1, r);
                const int32_t insets = inColour ? 2 : 1;
                for (int32_t inset = 0; inset < insets; ++inset) {
                    canvas.SetBrush(inset == 0 ? clHit : Companion(clHit));
                    for (int32_t j = 0; j < cells; ++j) {
                        const Rect cell = geometry.Cell(s, j, r);
                        canvas.FillRect({cell.Left, cell.Top + inset, cell.Right, cell.Top + inset + 1});
                        canvas.FillRect({cell.Left, cell.Bottom - inset - 1, cell.Right, cell.Bottom - inset});
                    }
                    canvas.FillRect({first.Left + inset, first.Top, first.Left + inset + 1, first.Bottom});
                    canvas.FillRect({last.Right - inset - 1, last.Top, last.Right - inset, last.Bottom});
                }
            }
            // The grid line under the row: blue where the next row goes on
            // from the file's other end, magenta where it is in another bank,
            // the background elsewhere, so that a line drawn before a scroll
            // does not stay.
            const bool wraps = flags.Descend ? working[c] == 0 : working[c] == doc.BufferSize - 1;
            const bool banks = bankSize != 0 && (flags.Descend ? working[c] : working[c] + 1) % bankSize == 0;
            const Colour line = wraps ? clWrap : banks ? clBank : state.Colours.BtnFace;
            const int32_t left = geometry.Cell(s, 0, r).Left, right = geometry.Cell(s, cells - 1, r).Right;
            canvas.SetBrush(line);
            canvas.FillRect({left, (r + 1) * view.RowHeight, right, (r + 1) * view.RowHeight + 1});
            if (inColour && (wraps || banks)) {
                canvas.SetBrush(Companion(line));
                canvas.FillRect({left, (r + 1) * view.RowHeight - 1, right, (r + 1) * view.RowHeight});
            }
        }
        // Every column moves on, drawn or not: a colour may come from one
        // that is not drawn.
        for (int32_t& offset : working) {
            if (flags.Descend)
                offset = offset == 0 ? doc.BufferSize - 1 : offset - 1;
            else
                offset = offset + 1 == doc.BufferSize ? 0 : offset + 1;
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
