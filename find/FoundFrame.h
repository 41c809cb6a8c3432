// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ByteSpan.h"
#include "GridLayer.h"

#include <optional>

namespace rastelo {

// The hit last found, framed inside each of its bytes wherever it shows;
// over coloured cells the frame has a black or white line inside it.
class FoundFrame final : public GridLayer {
public:
    explicit FoundFrame(std::optional<ByteSpan> hit) : hit_(hit) {}

    uint8_t Hooks(const GridScene& scene) const override;
    void DrawOverCells(Canvas& canvas, const GridScene& scene, const PaintedByte& byte,
                       const CellColours& cells) const override;

private:
    std::optional<ByteSpan> hit_;
};

} // namespace rastelo
