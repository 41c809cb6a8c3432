// SPDX-License-Identifier: GPL-3.0-or-later
#include "ViewRequest.h"

#include "TileRows.h"

namespace rastelo {

StartOffsets StartOffsetsFor(const ViewRequest& request, int32_t bufferSize, const TileForm& form)
{
    StartOffsets start;
    ViewSettings shown;
    // The form is all that ScrollUnits and UnitOfByte read, so the other settings can stay at
    // their defaults.
    shown.Form = form;
    const int32_t units = ScrollUnits(shown, bufferSize);
    for (size_t c = 0; c < request.TopOffsets.size() && c < start.ColumnOffsets.size(); ++c) {
        const int32_t top = request.TopOffsets[c];
        if (top >= bufferSize) {
            start.BeyondEnd = top;
            return start;
        }
        // Under Descend a column's offset counts back from the last byte.
        const int32_t unit = UnitOfByte(shown, bufferSize, top);
        // Of 100 bytes in one bit a cell, byte 10 becomes 100 - 1 - 10 = 89 under Descend.
        start.ColumnOffsets[c] = request.Descend ? units - 1 - unit : unit;
    }
    return start;
}

BuiltView BuildView(const ViewRequest& request, int32_t bufferSize, const ViewState& start)
{
    BuiltView built{start, std::nullopt};
    ViewState& view = built.View;
    if (request.Width >= 1 && request.Width <= MaxColumns)
        view.SetWidth(request.Width);
    view.SetStretch(request.Stretch);
    view.SetInvert(request.Invert);
    view.SetMirror(request.Mirror);
    view.SetPlayfield(request.Playfield);
    view.SetDescend(request.Descend);
    // SetForm reads the Descend flag to convert the offsets, so it comes after SetDescend, and
    // before StartOffsetsFor, which counts in the new form's units.
    if (request.Form)
        view.SetForm(*request.Form, bufferSize);
    // In an empty file even offset 0 would be told as beyond the end, so the offsets are left
    // alone here.
    if (bufferSize == 0)
        return built;
    const StartOffsets offsets = StartOffsetsFor(request, bufferSize, view.Settings().Form);
    built.BeyondEnd = offsets.BeyondEnd;
    if (!offsets.BeyondEnd)
        view.SetOffsets(offsets.ColumnOffsets);
    return built;
}

} // namespace rastelo
