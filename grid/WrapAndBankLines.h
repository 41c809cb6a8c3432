// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "GridLayer.h"

namespace rastelo {

// The grid line under a row in blue where the next row goes on from the
// file's other end, and in magenta where it is in another bank of the
// address map.
class WrapAndBankLines final : public GridLayer {
public:
    uint8_t Hooks(const GridScene& scene) const override;
    bool MarkLineUnder(const GridScene& scene, const PaintedByte& byte, Colour& line) const override;
};

} // namespace rastelo
