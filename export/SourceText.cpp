// SPDX-License-Identifier: GPL-3.0-or-later
#include "SourceText.h"

#include "Format.h"
#include "Geometry.h"

#include <algorithm>

namespace rastelo {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The characters kept as they are in a comment that quotes a name: none
// that can end or open a comment in either form (`*/`, `/*`, `//`), continue
// a line (`\`, `??/`) or fall outside ASCII.
bool plainInComment(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7F && c != '*' && c != '/' && c != '\\' && c != '?';
}

} // namespace

bool IsAssemblerName(std::string_view name)
{
    auto nameChar = [](char c) { return isLetter(c) || isDigit(c) || c == '_' || c == '.' || c == '@'; };
    return !name.empty() && !isDigit(name.front()) && std::all_of(name.begin(), name.end(), nameChar);
}

bool IsCIdentifier(std::string_view name)
{
    auto identifierChar = [](char c) { return isLetter(c) || isDigit(c) || c == '_'; };
    return !name.empty() && !isDigit(name.front()) && std::all_of(name.begin(), name.end(), identifierChar);
}

std::string QuotedInComment(std::string_view name)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string quoted;
    quoted.reserve(name.size());
    for (const char c : name) {
        if (plainInComment(c)) {
            quoted += c;
        } else {
            const auto u = static_cast<unsigned char>(c);
            quoted += "\\x";
            quoted += hex[u >> 4];
            quoted += hex[u & 15];
        }
    }
    return quoted;
}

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
            for (const uint32_t label : labels->At(offset)) {
                // A label file's names are data: one the language does not
                // take as a name goes into a comment, quoted, so that it
                // never becomes bytes, code or the end of a comment.
                const std::string_view name = labels->Name(label);
                if (form == SourceForm::Assembler)
                    text += IsAssemblerName(name) ? std::string(name) + ":\n" : "    ; label " + QuotedInComment(name) + "\n";
                else
                    text += IsCIdentifier(name) ? "    /* " + std::string(name) + ": */\n"
                                                : "    /* label " + QuotedInComment(name) + " */\n";
            }
        if (form == SourceForm::Assembler) {
            std::string bits(8, '0');
            for (int bit = 0; bit < 8; ++bit)
                if (byte & (0x80 >> bit))
                    bits[static_cast<size_t>(bit)] = '1';
            const bool banked = address.find(':') != std::string::npos;
            text += "    .byte %" + bits + (banked ? " ; " : " ; $") + address + "\n";
        } else {
            static constexpr char hex[] = "0123456789ABCDEF";
            text += std::string("    0x") + hex[byte >> 4] + hex[byte & 15] + ", /* " + address + " */\n";
        }
    }
    return text;
}

} // namespace rastelo
