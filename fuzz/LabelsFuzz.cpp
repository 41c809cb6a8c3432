// SPDX-License-Identifier: GPL-3.0-or-later
// Label files and the address map: any text reads without fault, every
// label is placed where its value says, and the nearest label to any byte
// starts at or before it.
#include "AddressMap.h"
#include "Labels.h"

#include <cstdlib>
#include <string_view>

// Builds a file size, an optional address map and a label text from the input, then places the
// labels and checks the result. No real file is needed, since placement takes only the size. Each
// placed label must agree with its offset, and Nearest must lead back to an offset where a label
// starts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size < 4)
        return 0;
    const int32_t fileSize = 1 + (input[0] | input[1] << 8) % 70000;
    // The third byte serves twice: 9 picks bank size index 2 and, through bit 8, turns the map on.
    const int32_t bank = rastelo::BankSizes[input[2] % 7];
    const uint32_t origin = static_cast<uint32_t>(input[3]) << 8;
    const std::string_view text(reinterpret_cast<const char*>(input + 4), size - 4);
    rastelo::Labels labels = rastelo::Labels::Read(text);
    const std::optional<rastelo::AddressMap> map =
        (input[2] & 8) ? std::optional<rastelo::AddressMap>(rastelo::AddressMap{origin, bank}) : std::nullopt;
    labels.Place(map, fileSize);
    for (const int32_t offset : labels.StartOffsets()) {
        if (offset < 0 || offset >= fileSize || !labels.StartsAt(offset) || labels.At(offset).empty())
            std::abort();
        for (const uint32_t label : labels.At(offset)) {
            const uint32_t value = labels.Value(label);
            // With a map, the offset must survive the trip to mapped text and back, and its
            // address must equal the label's value; without one, the value is the offset itself.
            const bool placed = map ? rastelo::OffsetOfMapped(*map, fileSize, rastelo::MappedText(*map, fileSize, offset))
                                              == offset
                                          && rastelo::AddressAt(*map, offset).Address == value
                                    : static_cast<uint32_t>(offset) == value;
            if (!placed)
                std::abort();
        }
    }
    for (int32_t probe : {0, fileSize / 2, fileSize - 1}) {
        const auto nearest = labels.Nearest(probe);
        if (nearest && (nearest->second < 0 || !labels.StartsAt(probe - nearest->second)))
            std::abort();
    }
    return 0;
}
