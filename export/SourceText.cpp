// SPDX-License-Identifier: GPL-3.0-or-later
#include "SourceText.h"

#include "Format.h"
#include "Geometry.h"

namespace rastelo {

// Writes the selected column's bytes, from the top row down, as assembler or C source with one
// data line a row. Each row's offset gives the byte, its address comment and, where labels are
// passed, the label lines put above it. An empty document gives an empty string.
std::string SourceText(const Document& doc, const ViewSettings& view, bool descend, int32_t rows, SourceForm form,
                       const Labels* labels)
{
    std::string text;
    if (doc.BufferSize == 0)
        return text;
    for (int32_t row = 0; row < rows; ++row) {
        const int32_t offset = ByteOffsetAt(view, descend, doc.BufferSize, view.SelectedColumn, row);
        const uint8_t byte = doc.Buffer[static_cast<size_t>(offset)];
        const std::string address = MarginText(view, doc.BufferSize, doc.AddressFormat, offset);
        if (labels)
            for (const uint32_t label : labels->At(offset))
                text += form == SourceForm::Assembler ? std::string(labels->Name(label)) + ":\n"
                                                      : "    /* " + std::string(labels->Name(label)) + ": */\n";
        if (form == SourceForm::Assembler) {
            // Highest bit first: 0xA5 becomes %10100101.
            std::string bits(8, '0');
            for (int bit = 0; bit < 8; ++bit)
                if (byte & (0x80 >> bit))
                    bits[static_cast<size_t>(bit)] = '1';
            // An address with a colon has two parts, so no `$` goes before it.
            const bool banked = address.find(':') != std::string::npos;
            text += "    .byte %" + bits + (banked ? " ; " : " ; $") + address + "\n";
        } else {
            static constexpr char hex[] = "0123456789ABCDEF";
            // C accepts the comma after the last value too, so the lines fit an array initialiser
            // as they are.
            text += std::string("    0x") + hex[byte >> 4] + hex[byte & 15] + ", /* " + address + " */\n";
        }
    }
    return text;
}

} // namespace rastelo
