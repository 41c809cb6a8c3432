// SPDX-License-Identifier: GPL-3.0-or-later
#include "Zoom.h"

#include "Geometry.h"
#include "ViewState.h"

#include <algorithm>

namespace rastelo {

// Moves between the zoom steps and works out how wide a window a zoom needs. ZoomSteps must be in
// ascending order, since the searches stop at the first match from either end or keep the last
// one. Widths are measured by applying the zoom to a copy of the settings, so the caller's view
// stays as it was.
int32_t ZoomIn(int32_t zoom)
{
    for (const int32_t step : ZoomSteps)
        if (step > zoom)
            return step;
    return ZoomSteps.back();
}

int32_t ZoomOut(int32_t zoom)
{
    for (auto step = ZoomSteps.rbegin(); step != ZoomSteps.rend(); ++step)
        if (*step < zoom)
            return *step;
    return ZoomSteps.front();
}

int32_t ValidZoom(int32_t zoom)
{
    // A value that is not exactly a step becomes 1, not the nearest step.
    return std::find(ZoomSteps.begin(), ZoomSteps.end(), zoom) != ZoomSteps.end() ? zoom : 1;
}

void ApplyZoom(ViewSettings& view, int32_t zoom, bool stretch)
{
    ViewState zoomed(view, ViewFlags{.Stretch = stretch});
    zoomed.SetZoom(ValidZoom(zoom));
    view = zoomed.Settings();
}

int32_t FittedWidthAt(const ViewSettings& view, int32_t zoom, bool stretch, int32_t marginWidth)
{
    ViewSettings zoomed = view;
    ApplyZoom(zoomed, zoom, stretch);
    return FittedOuterWidth(zoomed.ByteWidth, zoomed.CellWidth, ShownMarginWidth(zoomed, marginWidth));
}

int32_t LargestFittingZoom(const ViewSettings& view, int32_t wanted, bool stretch, int32_t marginWidth,
                           int32_t available)
{
    // Stays the first step when no width fits, so the result can still be wider than `available`.
    int32_t best = ZoomSteps.front();
    for (const int32_t step : ZoomSteps)
        if (step <= wanted && FittedWidthAt(view, step, stretch, marginWidth) <= available)
            best = step;
    return best;
}

} // namespace rastelo
