// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "GridLayer.h"
#include "Labels.h"
#include "PointerNote.h"

namespace rastelo {

// A mark at the margin's edge on the rows where a label starts at the
// selected column's byte.
class LabelMarks final : public GridLayer {
public:
    explicit LabelMarks(const Labels* labels) : labels_(labels) {}

    uint8_t Hooks(const GridScene& scene) const override;
    void DrawOverMargin(Canvas& canvas, const GridScene& scene, const Rect& margin, int32_t offset) const override;

private:
    const Labels* labels_;
};

// The label at or nearest before the byte under the pointer ends the
// status bar's text: "... PlayerSprite+3".
class LabelNote final : public PointerNote {
public:
    explicit LabelNote(const Labels* labels) : labels_(labels) {}

    std::string After(const PointedCell& cell) const override;

private:
    const Labels* labels_;
};

} // namespace rastelo
