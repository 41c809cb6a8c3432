// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rastelo {

// How a word without a prefix ($, 0x, %) reads.
enum class BareWords {
    Dump, // a dump's hex bytes of one or two digits; in a list with commas, decimal numbers
    Hex,  // hex digits, two a byte, ?? for any byte
    Bits, // eight 0, 1 or x (either) a byte
};

// Bytes and, for each, the bits that must match.
struct MaskedBytes {
    std::vector<uint8_t> Bytes, Masks;
};

// Where a text stops being bytes: its line, that line as written, and why.
struct ByteTextFault {
    size_t Line = 0;
    std::string Text;
    std::string Reason;
};

struct MaskedByteTextRead {
    std::optional<MaskedBytes> Value; // nothing with no fault: the text holds no bytes
    std::optional<ByteTextFault> Fault;
};

// Reads byte text a line at a time. Every line is read as bytes, or plainly
// holds none (blank, comments only, a label alone, the opening or closing
// line of a C array, a dump's last offset), or the whole text is refused at
// that line. What is read:
// - comments `;`, `//`, `/* */`; labels with a colon (`Ship:`) or, before a
//   directive, without one (`Ship .byte $18`, dasm's way);
// - the byte directives of dasm, ca65, acme, 64tass and xa: `.byte`, `byte`,
//   `.byt`, `.db`, `db`, `dc`, `dc.b`, `.dc.b`, `!byte`, `!by`, `!8`, `!08`,
//   with %bits (eight; acme's `.` for 0 and `#` for 1 too), $hex, 0xhex and
//   decimal numbers up to 255, and strings in double quotes (their bytes as
//   written); 64tass's `.char` with numbers from -128 to 127; `hex`, `!hex`
//   with hex digits; wider ones (`.word`, `dc.w`) are refused, not read as
//   bytes;
// - C arrays on one line or several: `static const unsigned char s[] = { 0x18, 0x3C };`;
// - dumps: plain (`18 3C 7E`, `od -An -tx1`), with their offsets and text
//   columns as xxd (`00000100: 183c 7eff  .<~.`) and `hexdump -C` write them,
//   with the `*` line both write for rows that repeat the row before (it
//   stands for every row up to the next offset); `xxd -p`'s lines of hex
//   digits (a word of hex letters alone is a label, unless such lines come
//   before it);
// - a UTF-8 byte-order mark before the text.
// With `masks`, `??` (any byte) and x in bits (either) are taken too.
MaskedByteTextRead ReadMaskedByteText(std::string_view text, BareWords bare, bool masks);

// The bytes a text holds, or why it holds none that can be used.
struct ByteTextRead {
    std::optional<std::vector<uint8_t>> Bytes;
    std::string Error;
    // The text holds more bytes than the limit: the reading stopped there.
    bool Over = false;
};

// Paste's reading: dumps' bare words, no masks. "Line 3 is not bytes: .word
// $F000" names the line that refuses the text; text without a single byte
// gives "The clipboard holds no bytes.". The text is read in place, its
// bytes kept and nothing a line or a word; it stops as soon as it holds
// more than `limit` bytes.
ByteTextRead ReadByteText(std::string_view text, size_t limit = SIZE_MAX);
// The most bytes a text of this length can hold: each takes two characters
// at least ("1 2"), but the last; no bound where a line starts with a dump's
// repeat (`*`), which stands for rows the text does not hold.
size_t MostBytesIn(std::string_view text);
// How many bytes the text holds, keeping none; nothing where it is refused.
std::optional<size_t> CountByteText(std::string_view text);

// "18 3C 7E": the bytes as a hex dump, for programs that take text.
std::string HexDumpText(const std::vector<uint8_t>& bytes);

} // namespace rastelo
