// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

class QFont;

namespace rastelo {

// The zoom, remembered between runs.
int32_t StoredZoom();
void StoreZoom(int32_t zoom);
// The stored zoom where it is one of the steps, stored as a number: reading
// it back needs no writing.
std::optional<int32_t> StoredStepZoom();

// The margin's font at a zoom: the largest size that fits the taller rows,
// z times the size at 1.
QFont ZoomedFont(const QFont& font, int32_t zoom);

} // namespace rastelo
