// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rastelo {

// The bytes a text holds, or why it holds none that can be used.
struct ByteTextRead {
    std::optional<std::vector<uint8_t>> Bytes;
    std::string Error;
};

// Reads bytes written as source or as a dump, a line at a time:
// - the text "Copy as source" writes, with or without its address comments:
//   `.byte %00011000 ; $0620`, `0x18, /* 0620 */`;
// - `.byte`, `.db`, `db`, `dc.b` lists of %bits (eight digits), $hex, 0xhex
//   and decimal numbers up to 255: `.byte $18,$3C`, `dc.b 24, 60`;
// - C array rows of 0x numbers: `0x18, 0x3c,`;
// - a hex dump of one- or two-digit numbers: `18 3C 7E`.
// Comments (`;`, `//`, `/* */`), labels (`Sprite:`), blank lines and lines
// that are not bytes (`const unsigned char x[] = {`, `};`) are skipped. A
// line that starts like bytes but is not (`.byte $1G`, `%0101`) refuses
// the whole text, naming the line: "Line 3 is not bytes: .byte $1G".
// Text without a single byte gives "The clipboard holds no bytes.".
ByteTextRead ReadByteText(std::string_view text);

// "18 3C 7E": the bytes as a hex dump, for programs that take text.
std::string HexDumpText(const std::vector<uint8_t>& bytes);

} // namespace rastelo
