// SPDX-License-Identifier: GPL-3.0-or-later
// The byte-text reader Paste uses: what "Copy as source" writes for random
// bytes, in both forms, reads back as those bytes; any text at all is read
// without fault, and bytes it gives read back the same from their hex dump.
#include "ByteText.h"
#include "Document.h"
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
    for (const auto form : {rastelo::SourceForm::Assembler, rastelo::SourceForm::C}) {
        const std::string source = rastelo::SourceText(doc, view, false, static_cast<int32_t>(size), form);
        const rastelo::ByteTextRead read = rastelo::ReadByteText(source);
        if (!read.Bytes || read.Bytes->size() != size || std::memcmp(read.Bytes->data(), input, size) != 0)
            std::abort();
    }
    return 0;
}
