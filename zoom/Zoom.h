// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ViewSettings.h"

#include <array>
#include <cstdint>

namespace rastelo {

// The zoom's steps: at 1 every size is the grid's own, 12 x 11 pixel cells.
inline constexpr std::array<int32_t, 6> ZoomSteps = {1, 2, 3, 4, 6, 8};

// The next step up or down, staying at the ends; a zoom between steps
// goes to the nearest step that way.
int32_t ZoomIn(int32_t zoom);
int32_t ZoomOut(int32_t zoom);
// Any number read back from settings, as a step (1 when it is none).
int32_t ValidZoom(int32_t zoom);

// Sets the zoom and the cell sizes it gives: every cell z times as wide
// (twice that again with Stretch) and as high, the grid lines one pixel.
void ApplyZoom(ViewSettings& view, int32_t zoom, bool stretch);

// The outer width of the fitted window at a zoom, for a view's columns and
// Stretch and a margin of `marginWidth` at zoom 1.
int32_t FittedWidthAt(const ViewSettings& view, int32_t zoom, bool stretch, int32_t marginWidth);
// The largest step up to `wanted` whose fitted window is no wider than
// `available`; 1 when none is.
int32_t LargestFittingZoom(const ViewSettings& view, int32_t wanted, bool stretch, int32_t marginWidth,
                           int32_t available);

} // namespace rastelo
