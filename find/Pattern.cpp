// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pattern.h"

#include "ByteText.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace rastelo {

// Turns typed text into two parallel vectors, one mask for each byte. Text input is converted here
// byte by byte, while hex and bit input goes through ReadMaskedByteText. Both routes end at the
// same two checks, so a Value that is set has at least one byte and one mask bit.
PatternRead ReadPattern(std::string_view text, PatternKind kind, bool matchCase)
{
    PatternRead read;
    Pattern pattern;
    if (kind == PatternKind::Text) {
        for (const char c : text) {
            const auto byte = static_cast<uint8_t>(c);
            // Only ASCII letters fold: 'a' (0x61) and 'A' (0x41) differ in bit 0x20 alone, so both
            // become 0x41 with mask 0xDF.
            const bool letter = std::isalpha(byte) && byte < 0x80;
            pattern.Bytes.push_back(letter && !matchCase ? static_cast<uint8_t>(byte & 0xDF) : byte);
            pattern.Masks.push_back(letter && !matchCase ? 0xDF : 0xFF);
        }
    } else {
        // The same reader as Paste's, with masks: source and dumps read alike.
        MaskedByteTextRead bytes = ReadMaskedByteText(text, kind == PatternKind::Bits ? BareWords::Bits : BareWords::Hex, true);
        if (bytes.Fault) {
            const bool oneLine = text.find('\n') == std::string_view::npos || text.find('\n') == text.size() - 1;
            read.Error = oneLine ? bytes.Fault->Reason
                                 : "Line " + std::to_string(bytes.Fault->Line) + ": " + bytes.Fault->Reason;
            return read;
        }
        if (bytes.Value)
            pattern = {std::move(bytes.Value->Bytes), std::move(bytes.Value->Masks)};
    }
    if (pattern.Bytes.empty()) {
        read.Error = "Type the bytes to find";
        return read;
    }
    // all_of is true for an empty range, so the check for no bytes has to come first.
    if (std::all_of(pattern.Masks.begin(), pattern.Masks.end(), [](uint8_t m) { return m == 0; })) {
        read.Error = "The pattern has no fixed bit";
        return read;
    }
    read.Value = std::move(pattern);
    return read;
}

} // namespace rastelo
