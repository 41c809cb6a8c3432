// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pattern.h"

#include <algorithm>
#include <cctype>

namespace rastelo {

namespace {

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
int hexValue(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

// The text without comments: ; and // to the end of a line, /* */ anywhere.
std::string withoutComments(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ';' || text.substr(i, 2) == "//") {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (text.substr(i, 2) == "/*") {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 2;
            out += ' ';
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string lower(std::string_view word)
{
    std::string out(word);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

class Reader {
public:
    explicit Reader(PatternKind kind) : kind_(kind) {}

    // Reads one word (between spaces and commas); false with the error set.
    bool Word(std::string_view word)
    {
        const std::string low = lower(word);
        if (low == ".byte" || low == "dc.b" || low == ".db" || low == "byte")
            return true;
        if (word.front() == '%')
            return bits(word.substr(1));
        if (word.front() == '$')
            return hex(word.substr(1));
        if (low.rfind("0x", 0) == 0)
            return hex(word.substr(2));
        return kind_ == PatternKind::Bits ? bits(word) : hex(word);
    }

    Pattern Result;
    std::string Error;

private:
    bool hex(std::string_view digits)
    {
        if (digits.empty())
            return fail("A byte needs hex digits");
        if (digits.size() % 2 != 0)
            return fail("Hex bytes take two digits each: " + std::string(digits));
        for (size_t i = 0; i < digits.size(); i += 2) {
            const char a = digits[i], b = digits[i + 1];
            if (a == '?' && b == '?') {
                push(0, 0);
                continue;
            }
            for (const char c : {a, b})
                if (!isHexDigit(c))
                    return fail(std::string("Not a hex digit: ") + c);
            push(static_cast<uint8_t>(hexValue(a) << 4 | hexValue(b)), 0xFF);
        }
        return true;
    }

    bool bits(std::string_view digits)
    {
        if (digits.empty() || digits.size() % 8 != 0)
            return fail("Bits come in groups of eight: " + std::string(digits));
        for (size_t i = 0; i < digits.size(); i += 8) {
            uint8_t value = 0, mask = 0;
            for (size_t j = 0; j < 8; ++j) {
                const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(digits[i + j])));
                value = static_cast<uint8_t>(value << 1);
                mask = static_cast<uint8_t>(mask << 1);
                if (c == '1' || c == '0') {
                    value |= c == '1';
                    mask |= 1;
                } else if (c != 'x' && c != '?') {
                    return fail(std::string("Not a bit: ") + digits[i + j]);
                }
            }
            push(value, mask);
        }
        return true;
    }

    void push(uint8_t value, uint8_t mask)
    {
        Result.Bytes.push_back(static_cast<uint8_t>(value & mask));
        Result.Masks.push_back(mask);
    }
    bool fail(std::string why)
    {
        Error = std::move(why);
        return false;
    }

    PatternKind kind_;
};

} // namespace

PatternRead ReadPattern(std::string_view text, PatternKind kind, bool matchCase)
{
    PatternRead read;
    Pattern pattern;
    if (kind == PatternKind::Text) {
        for (const char c : text) {
            const auto byte = static_cast<uint8_t>(c);
            const bool letter = std::isalpha(byte) && byte < 0x80;
            pattern.Bytes.push_back(letter && !matchCase ? static_cast<uint8_t>(byte & 0xDF) : byte);
            pattern.Masks.push_back(letter && !matchCase ? 0xDF : 0xFF);
        }
    } else {
        Reader reader(kind);
        const std::string clean = withoutComments(text);
        size_t at = 0;
        while (at < clean.size()) {
            const size_t start = clean.find_first_not_of(" \t\r\n,", at);
            if (start == std::string::npos)
                break;
            size_t end = clean.find_first_of(" \t\r\n,", start);
            if (end == std::string::npos)
                end = clean.size();
            if (!reader.Word(std::string_view(clean).substr(start, end - start))) {
                read.Error = reader.Error;
                return read;
            }
            at = end;
        }
        pattern = std::move(reader.Result);
    }
    if (pattern.Bytes.empty()) {
        read.Error = "Type the bytes to find";
        return read;
    }
    if (std::all_of(pattern.Masks.begin(), pattern.Masks.end(), [](uint8_t m) { return m == 0; })) {
        read.Error = "The pattern has no fixed bit";
        return read;
    }
    read.Value = std::move(pattern);
    return read;
}

} // namespace rastelo
