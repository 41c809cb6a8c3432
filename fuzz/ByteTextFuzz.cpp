// SPDX-License-Identifier: GPL-3.0-or-later
// The byte-text reader Paste and Find use: what "Copy as source" writes for
// random bytes, in both forms, with and without labels, reads back as those
// bytes through Paste and through Find; any text at all is read without
// fault, and bytes it gives read back the same from their hex dump.
#include "ByteText.h"
#include "Document.h"
#include "Labels.h"
#include "Pattern.h"
#include "SourceText.h"
#include "ViewSettings.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(input), size);
    const rastelo::ByteTextRead anyText = rastelo::ReadByteText(text);
    if (anyText.Bytes) {
        const auto again = rastelo::ReadByteText(rastelo::HexDumpText(*anyText.Bytes));
        if (!again.Bytes || *again.Bytes != *anyText.Bytes)
            std::abort();
    } else if (anyText.Error.empty()) {
        std::abort();
    }

    // The input's bytes as a file, copied as source from its first byte.
    rastelo::Document doc;
    doc.BufferSize = static_cast<int32_t>(size);
    doc.Buffer = std::make_unique<uint8_t[]>(size);
    std::memcpy(doc.Buffer.get(), input, size);
    doc.AddressFormat = size < 0x10000 ? "%4.4x" : "%8.8x";
    rastelo::ViewSettings view;
    // Labels at offsets the input chooses, named as assemblers name them.
    std::string names;
    for (size_t i = 0; i < size; i += 1 + input[i] % 7)
        names += (input[i] & 1 ? "Sprite_" : ".l") + std::to_string(i) + " = " + std::to_string(i) + "\n";
    rastelo::Labels labels = rastelo::Labels::Read(names);
    labels.Place(std::nullopt, static_cast<int32_t>(size));
    const rastelo::Labels* withLabels = &labels;
    for (const rastelo::Labels* named : {static_cast<const rastelo::Labels*>(nullptr), withLabels})
        for (const auto form : {rastelo::SourceForm::Assembler, rastelo::SourceForm::C}) {
            const std::string source = rastelo::SourceText(doc, view, false, static_cast<int32_t>(size), form, named);
            const rastelo::ByteTextRead read = rastelo::ReadByteText(source);
            if (!read.Bytes || read.Bytes->size() != size || std::memcmp(read.Bytes->data(), input, size) != 0)
                std::abort();
            for (const auto kind : {rastelo::PatternKind::Hex, rastelo::PatternKind::Bits}) {
                const rastelo::PatternRead found = rastelo::ReadPattern(source, kind, true);
                if (!found.Value || found.Value->Bytes != *read.Bytes)
                    std::abort();
            }
        }
    return 0;
}
