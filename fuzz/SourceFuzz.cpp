// SPDX-License-Identifier: GPL-3.0-or-later
// Source maps and byte lines: any listing, debug file or source line reads
// without fault, every mapped line lies inside the binary in offset order,
// and a literal rewritten with any value reads back as that value.
#include "ByteLine.h"
#include "SourceMap.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size < 3)
        return 0;
    const size_t binarySize = 1 + (input[0] | input[1] << 8) % 40000;
    const uint8_t value = input[2];
    const std::string_view text(reinterpret_cast<const char*>(input + 3), size - 3);
    const std::vector<uint8_t> binary(binarySize, value);
    for (const auto& map : {rastelo::ReadDasmListing(text, binary), rastelo::ReadLd65Debug(text, binary, "game.bin")}) {
        if (!map)
            continue;
        int32_t previous = 0;
        for (const rastelo::MappedLine& line : map->Lines) {
            if (line.Offset < previous || line.Count < 0 || int64_t{line.Offset} + line.Count > int64_t(binarySize)
                || line.File >= map->Files.size())
                std::abort();
            previous = line.Offset;
        }
    }
    for (const auto syntax : {rastelo::Assembler::Dasm, rastelo::Assembler::Ca65}) {
        const std::string_view line = text.substr(0, text.find('\n'));
        const rastelo::ByteLine read = rastelo::ReadByteLine(line, syntax);
        for (size_t i = 0; i < read.Items.size(); ++i) {
            const rastelo::ByteItem& item = read.Items[i];
            if (item.Begin > item.End || item.End > line.size())
                std::abort();
            if (!item.Value)
                continue;
            std::string rewritten(line);
            rewritten.replace(item.Begin, item.End - item.Begin, rastelo::RewrittenLiteral(line, item, value));
            const rastelo::ByteLine again = rastelo::ReadByteLine(rewritten, syntax);
            if (again.Items.size() != read.Items.size() || again.Items[i].Value != value)
                std::abort();
        }
    }
    return 0;
}
