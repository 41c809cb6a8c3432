// SPDX-License-Identifier: GPL-3.0-or-later
// Palette files and custom tile forms: any bytes read without fault as a
// palette or a reason, never both; any form is made or refused with a
// reason, and a form that is made reads and paints every pixel of a tile
// back as painted.
#include "PaletteFiles.h"
#include "TileStream.h"

#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size < 8)
        return 0;
    const std::span<const uint8_t> rest(input + 8, size - 8);
    for (const auto kind : {rastelo::PaletteFileKind::Jasc, rastelo::PaletteFileKind::Photoshop,
                            rastelo::PaletteFileKind::Gimp}) {
        const auto read = rastelo::ReadPaletteFile(rest, kind);
        if (read.Colours.empty() == read.Reason.empty())
            std::abort();
    }

    const rastelo::CustomTileForm custom{input[0] % 10, (input[1] & 1) != 0, (input[1] & 2) != 0, input[2] % 40,
                                         1 + input[3] % 24, 1 + input[4] % 12, input[5] | (input[6] & 1) << 8};
    const auto made = rastelo::MakeTileForm(custom);
    if (made.Form.has_value() == !made.Reason.empty())
        std::abort();
    if (!made.Form || rest.empty())
        return 0;
    const rastelo::TileStream stream(*made.Form, input[7]);
    std::vector<uint8_t> bytes(rest.begin(), rest.end());
    const int64_t row = stream.RowOfByte(input[7] % static_cast<int64_t>(bytes.size()));
    if (stream.RowOfByte(stream.FirstByteOfRow(row)) != row)
        std::abort();
    for (int32_t x = 0; x < made.Form->Width; ++x) {
        const auto value = static_cast<uint8_t>((x * 37 + input[7]) & made.Form->ValueMask());
        const auto change = stream.SetPixel(bytes, row, x, value);
        for (int32_t i = 0; i < change.Count; ++i)
            bytes[static_cast<size_t>(change.Bytes[static_cast<size_t>(i)].Offset)] =
                change.Bytes[static_cast<size_t>(i)].After;
        // A tile longer than the file meets itself; elsewhere the pixel reads back.
        if (made.Form->BytesATile <= static_cast<int32_t>(bytes.size()) && stream.Value(bytes, row, x) != value)
            std::abort();
    }
    std::vector<uint8_t> values(static_cast<size_t>(made.Form->Width));
    stream.DecodeRow(bytes, row, values);
    for (int32_t x = 0; x < made.Form->Width; ++x)
        if (values[static_cast<size_t>(x)] != stream.Value(bytes, row, x))
            std::abort();
    return 0;
}
