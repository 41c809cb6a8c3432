// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Document.h"
#include "Labels.h"
#include "ViewSettings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace rastelo {

// The two forms in which bytes go out as source text.
enum class SourceForm {
    Assembler, // "    .byte %00011000 ; $0620", as 6502 cartridge sources have it
    C,         // "    0x18, /* 0620 */"
};

// The selected column's bytes of the first `rows` rows, in the order the
// rows show them (backwards in Descend), one line a byte, each with its
// file offset in the document's address format.
// With labels, each labelled byte follows a line with its names, "NAME:"
// (in C, "/* NAME: */"); a name the language does not take as a name is
// quoted in a comment instead ("; label 1up", "/* label a\x2A\x2F */").
// With an address map the comments give addresses.
std::string SourceText(const Document& doc, const ViewSettings& view, bool descend, int32_t rows, SourceForm form,
                       const Labels* labels = nullptr);

// A name as the 6502 assemblers take a label: letters, digits, `_`, `.`
// and `@`, not starting with a digit.
bool IsAssemblerName(std::string_view name);
// A C identifier: letters, digits and `_`, not starting with a digit.
bool IsCIdentifier(std::string_view name);
// A name as it can stand inside a comment of either form: every character
// that could end, open or continue a comment, and any outside printable
// ASCII, written `\xNN`.
std::string QuotedInComment(std::string_view name);

} // namespace rastelo
