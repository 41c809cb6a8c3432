// SPDX-License-Identifier: GPL-3.0-or-later
#include "ByteText.h"

#include "Format.h"

#include <algorithm>

namespace rastelo {

namespace {

// ASCII only, whatever the locale: source text is read the same everywhere.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (lowerAscii(c) >= 'a' && lowerAscii(c) <= 'f'); }
// No newline here, since ReadByteText splits at it; '\r' counts as a blank so that lines ending in
// CR LF read like the others.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
bool isWordChar(char c) { return isDigit(c) || (lowerAscii(c) >= 'a' && lowerAscii(c) <= 'z') || c == '_' || c == '.'; }

bool sameWord(std::string_view word, std::string_view lowerCase)
{
    // `lowerCase` must already be in lower case, as just `word` is folded. The sizes are compared
    // first so that std::equal cannot read past the shorter one.
    return word.size() == lowerCase.size()
        && std::equal(word.begin(), word.end(), lowerCase.begin(),
                      [](char a, char b) { return lowerAscii(a) == b; });
}

std::string_view trim(std::string_view text) { return TrimBlanks(text); }

int hexValue(char c)
{
    // The caller must have checked isHex. 'C' is folded to 'c', and 2 + 10 gives 12.
    if (isDigit(c))
        return c - '0';
    return lowerAscii(c) - 'a' + 10;
}

// One number: %bits (eight), $hex or 0xhex (one or two digits), decimal up
// to 255 where `decimal`, else bare hex of one or two digits.
std::optional<uint8_t> number(std::string_view token, bool decimal)
{
    if (token.empty())
        return std::nullopt;
    if (token.front() == '%') {
        token.remove_prefix(1);
        if (token.size() != 8 || !std::all_of(token.begin(), token.end(), [](char c) { return c == '0' || c == '1'; }))
            return std::nullopt;
        // Each digit pushes the earlier ones one bit up, so 00011000 gives 24.
        int value = 0;
        for (const char c : token)
            value = value << 1 | (c - '0');
        return static_cast<uint8_t>(value);
    }
    // A prefix overrides the caller's choice: "24" is 24 where decimal is taken and 0x24, which is
    // 36, elsewhere, while "$24" is 36 in both.
    bool hex = !decimal;
    if (token.front() == '$') {
        token.remove_prefix(1);
        hex = true;
    } else if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        token.remove_prefix(2);
        hex = true;
    }
    // A lone "$" ends up empty here. Without this test it would pass the digit check below, which
    // holds for no digits at all, and read as 0.
    if (token.empty())
        return std::nullopt;
    if (hex) {
        if (token.size() > 2 || !std::all_of(token.begin(), token.end(), isHex))
            return std::nullopt;
        int value = 0;
        for (const char c : token)
            value = value << 4 | hexValue(c);
        return static_cast<uint8_t>(value);
    }
    // Three digits at most keep the value at 999 or less, so the sum cannot overflow before the
    // test against 255.
    if (token.size() > 3 || !std::all_of(token.begin(), token.end(), isDigit))
        return std::nullopt;
    int value = 0;
    for (const char c : token)
        value = value * 10 + (c - '0');
    if (value > 255)
        return std::nullopt;
    return static_cast<uint8_t>(value);
}

// Whether a word starts the way a byte does: a prefix, a digit, or one or
// two hex digits of a dump.
bool startsLikeByte(std::string_view token)
{
    // This decides between skipping a line and refusing the text: "const" is passed over, while
    // "12345" counts as a byte gone wrong.
    return !token.empty()
        && (token.front() == '%' || token.front() == '$' || isDigit(token.front())
            || (token.size() <= 2 && std::all_of(token.begin(), token.end(), isHex)));
}

// Splits at commas, blanks and the braces of a C array.
void tokens(std::string_view text, std::vector<std::string_view>& out)
{
    // The words are views into `text` and hold just as long as its storage does. Clearing keeps
    // the vector's room for the next line.
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        auto separator = [](char c) { return isSpace(c) || c == ',' || c == '{' || c == '}'; };
        while (i < text.size() && separator(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !separator(text[i]))
            ++i;
        if (i > start)
            out.push_back(text.substr(start, i - start));
    }
}

// Skip lets the reading go on with nothing added; Bad ends it for the whole text.
enum class LineKind { Skip, Bytes, Bad };

// Reads one line with its comments gone.
// `words` is room for the line's words, kept from line to line.
LineKind readLine(std::string_view line, std::vector<uint8_t>& into, std::vector<std::string_view>& words)
{
    line = trim(line);
    // What "Copy as source" writes, a byte a line, read straight away.
    if (line.size() == 15 && sameWord(line.substr(0, 7), ".byte %")) {
        // The length 15 is the 7 characters of ".byte %" and 8 digits. Any other character sets
        // -1, and the line goes on to the general path below, which refuses it.
        int value = 0;
        for (const char c : line.substr(7)) {
            if (c != '0' && c != '1') {
                value = -1;
                break;
            }
            value = value << 1 | (c - '0');
        }
        if (value >= 0) {
            into.push_back(static_cast<uint8_t>(value));
            return LineKind::Bytes;
        }
    }
    // A label before the bytes, "Sprite:" or "Sprite: .byte $18".
    size_t word = 0;
    // A word is taken as a label just where a colon follows it directly; otherwise nothing is cut
    // off the line.
    while (word < line.size() && isWordChar(line[word]))
        ++word;
    if (word > 0 && word < line.size() && line[word] == ':')
        line = trim(line.substr(word + 1));
    if (line.empty())
        return LineKind::Skip;
    // A line with just braces or commas, such as a C array's closing one, leaves no words and is
    // skipped.
    tokens(line, words);
    if (words.empty())
        return LineKind::Skip;
    // A hex dump has blanks between its numbers, not commas: "DB 3C" is two
    // bytes, "db 24, 60" a directive.
    const bool dump = line.find(',') == std::string_view::npos
        && std::all_of(words.begin(), words.end(), [](std::string_view w) {
               return w.size() <= 2 && std::all_of(w.begin(), w.end(), isHex);
           });
    if (dump) {
        // Each word was checked above to be one or two hex digits, so number has a value to give
        // and can be dereferenced. "10 20" reads as 16 and 32.
        for (const std::string_view token : words)
            into.push_back(*number(token, false));
        return LineKind::Bytes;
    }
    const std::string_view first = words.front();
    const bool directive = sameWord(first, ".byte") || sameWord(first, ".db") || sameWord(first, "db")
        || sameWord(first, "dc.b") || sameWord(first, ".dc.b") || sameWord(first, "byte") || sameWord(first, ".byt");
    if (directive) {
        if (words.size() == 1)
            return LineKind::Bad;
    } else if (!startsLikeByte(first)) {
        return LineKind::Skip;
    }
    // Remembers the length so that a line refused halfway takes back the bytes it had already
    // added.
    const size_t before = into.size();
    for (size_t i = directive ? 1 : 0; i < words.size(); ++i) {
        // Bare numbers are decimal after a directive and hex without one: "db 24, 60" gives 24 and
        // 60, while "24, 60" gives 0x24 and 0x60.
        const auto value = number(words[i], directive);
        if (!value) {
            into.resize(before);
            return LineKind::Bad;
        }
        into.push_back(*value);
    }
    return LineKind::Bytes;
}

} // namespace

ByteTextRead ReadByteText(std::string_view text)
{
    std::vector<uint8_t> bytes;
    std::vector<std::string_view> words;
    std::string line;
    bool inBlockComment = false;
    size_t lineNumber = 0;
    size_t at = 0;
    // The test is <= so that an empty text, or the empty piece after a final newline, still makes
    // one pass; the break on reaching the end stops the loop.
    while (at <= text.size()) {
        // find gives npos, the largest size_t, when no newline is left, so the minimum is then the
        // end of the text.
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view raw = text.substr(at, end - at);
        ++lineNumber;
        // The line without its comments; most lines have none but a ';' one.
        std::string_view plain = raw;
        // Without a '/' no comment can open except with ';', so the line needs no copy. Inside a
        // block comment the scan below is needed whatever the line holds.
        if (!inBlockComment && raw.find('/') == std::string_view::npos) {
            plain = raw.substr(0, std::min(raw.find(';'), raw.size()));
        } else {
            line.clear();
            for (size_t i = 0; i < raw.size(); ++i) {
                if (inBlockComment) {
                    // inBlockComment lives outside the loop over lines, so a comment can run over
                    // several of them; lines within it come out empty and are skipped.
                    if (raw.compare(i, 2, "*/") == 0) {
                        inBlockComment = false;
                        ++i;
                    }
                    continue;
                }
                if (raw.compare(i, 2, "/*") == 0) {
                    inBlockComment = true;
                    ++i;
                    line += ' ';
                    continue;
                }
                if (raw[i] == ';' || raw.compare(i, 2, "//") == 0)
                    break;
                line += raw[i];
            }
            // `plain` now views `line`, which stays unchanged until readLine is done with it.
            plain = line;
        }
        if (readLine(plain, bytes, words) == LineKind::Bad) {
            // Shows the raw line with its comments, cut to 60 characters, with tabs and other
            // control characters turned to blanks so that the message stays on one line.
            std::string shown(trim(raw).substr(0, 60));
            for (char& c : shown)
                if (static_cast<unsigned char>(c) < 0x20)
                    c = ' ';
            return {std::nullopt, "Line " + std::to_string(lineNumber) + " is not bytes: " + shown};
        }
        if (end == text.size())
            break;
        at = end + 1;
    }
    // Reached when every line was skipped, so text without bytes is reported apart from a line
    // that went wrong.
    if (bytes.empty())
        return {std::nullopt, "The clipboard holds no bytes."};
    return {std::move(bytes), {}};
}

std::string HexDumpText(const std::vector<uint8_t>& bytes)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    // Two digits and a blank for each byte, one more than is used since the first byte has no
    // blank before it.
    text.reserve(bytes.size() * 3);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0)
            text += ' ';
        // The high half comes first: 0x3C gives 3 and 12, written "3C".
        text += hex[bytes[i] >> 4];
        text += hex[bytes[i] & 15];
    }
    return text;
}

} // namespace rastelo
