// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ByteSpan.h"
#include "GridLayer.h"

#include <optional>

namespace rastelo {

// The selected rows of the selected column shaded green: black and white
// cells become a dark and a light green, and colours are blended with
// them, so the bits still show.
class SelectedRowsTint final : public GridLayer {
public:
    explicit SelectedRowsTint(std::optional<ByteSpan> selection) : selection_(selection) {}

    uint8_t Hooks(const GridScene& scene) const override;
    void ColourCells(const GridScene& scene, const PaintedByte& byte, CellColours& cells) const override;

private:
    std::optional<ByteSpan> selection_;
};

} // namespace rastelo
