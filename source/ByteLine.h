// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rastelo {

// Whose syntax a source line is read in.
enum class Assembler : uint8_t { Dasm, Ca65 };

// One item of a source line's byte list, where it stands in the line, and
// whether a painted byte can be written into it.
struct ByteItem {
    size_t Begin = 0, End = 0; // in the line
    int32_t Bytes = 1;         // a string gives one a character
    // How a literal is written: binary, acme's binary of dots and hashes,
    // $hex, 0x hex, decimal, or a pair of dasm's `hex` directive.
    enum class Form : uint8_t { None, Binary, DotBinary, Dollar, ZeroX, Decimal, Pair } Written = Form::None;
    // The value of a literal; nothing for an expression, a symbol or a string.
    std::optional<uint8_t> Value;
    // Why the item cannot be rewritten, empty for a literal: "$01|$80 is an
    // expression".
    std::string Refusal;
};

// A source line read as a list of bytes: its items in order, or why it holds
// no list of byte literals at all (".word writes words", "an instruction").
struct ByteLine {
    std::vector<ByteItem> Items;
    std::string Refusal;
    int32_t Bytes() const;
};

// Reads the byte directive of `line` (without its line ending): dasm's
// `.byte`, `byte`, `dc`, `dc.b`, `db` and `hex`, ca65's `.byte`, `.byt`
// and `.db`, after an optional label; a comment after `;` holds nothing.
ByteLine ReadByteLine(std::string_view line, Assembler assembler);

// The literal `item` of `line` written with the value `value`, in the
// literal's own notation: `%00011000` keeps its count of binary digits (more
// only where the value needs them), `$0f` and `0x0F` their hex digits and
// case, acme's `%..##....` its dots and hashes, a hex pair stays a pair.
std::string RewrittenLiteral(std::string_view line, const ByteItem& item, uint8_t value);

} // namespace rastelo
