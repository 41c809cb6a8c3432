// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "GridLayer.h"

#include <cstdint>
#include <functional>
#include <span>

namespace rastelo {

// What the features give a grid, without the grid knowing one: the layers of
// each paint, the row selection that a press drives instead of the bit
// editor while it is on, and the columns the mouse does not paint.
class GridFeatures {
public:
    virtual ~GridFeatures() = default;
    // Runs `paint` with this paint's layers, in the order they are drawn.
    virtual void WithLayers(const std::function<void(std::span<const GridLayer* const>)>& paint) const = 0;
    // A press and drag choose rows instead of painting.
    virtual bool SelectingRows() const = 0;
    virtual void PressRows(int y) = 0;
    virtual void DragRowsTo(int y) = 0;
    // The columns shown as colours, a bit each, which the mouse leaves alone.
    virtual uint8_t LockedColumns() const = 0;
};

} // namespace rastelo
