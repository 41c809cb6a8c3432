// SPDX-License-Identifier: GPL-3.0-or-later
#include "WrapAndBankLines.h"

namespace rastelo {

namespace {

// With banks in the address map, the line where one ends and the next
// begins shows.
int32_t bankSizeOf(const GridScene& scene)
{
    const std::optional<AddressMap>& map = scene.View.Map;
    return map && map->BankSize > 0 && map->BankSize < scene.Doc.BufferSize ? map->BankSize : 0;
}

} // namespace

uint8_t WrapAndBankLines::Hooks(const GridScene& /*scene*/) const { return MarksLines; }

bool WrapAndBankLines::MarkLineUnder(const GridScene& scene, const PaintedByte& byte, Colour& line) const
{
    const bool descend = scene.Flags.Descend;
    const int32_t bankSize = bankSizeOf(scene);
    const bool wraps = descend ? byte.Offset == 0 : byte.Offset == scene.Doc.BufferSize - 1;
    const bool banks = bankSize != 0 && (descend ? byte.Offset : byte.Offset + 1) % bankSize == 0;
    if (!wraps && !banks)
        return false;
    line = wraps ? clWrap : clBank;
    return true;
}

} // namespace rastelo
