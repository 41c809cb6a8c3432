// SPDX-License-Identifier: GPL-3.0-or-later
#include "ByteText.h"

#include "Format.h"

#include <algorithm>
#include <array>

namespace rastelo {

namespace {

// ASCII only, whatever the locale: source text is read the same everywhere.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (lowerAscii(c) >= 'a' && lowerAscii(c) <= 'f'); }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
bool isLetter(char c) { return lowerAscii(c) >= 'a' && lowerAscii(c) <= 'z'; }
// Digits are allowed here for the rest of a name; isName keeps them from the front, so a dump's
// offset such as "00000010" is no name.
bool isNameChar(char c) { return isDigit(c) || isLetter(c) || c == '_' || c == '.' || c == '@'; }
// The test for empty is needed because all_of holds for no characters at all.
bool allHex(std::string_view word) { return !word.empty() && std::all_of(word.begin(), word.end(), isHex); }

// Expects a character that passed isHex.
int hexValue(char c) { return isDigit(c) ? c - '0' : lowerAscii(c) - 'a' + 10; }

// Folds `word` alone, so the word lists of the directives below must be in lower case.
bool sameWord(std::string_view word, std::string_view lowerCase)
{
    return word.size() == lowerCase.size()
        && std::equal(word.begin(), word.end(), lowerCase.begin(), [](char a, char b) { return lowerAscii(a) == b; });
}

bool oneOf(std::string_view word, std::initializer_list<std::string_view> words)
{
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return sameWord(word, w); });
}

// The numbers after these are read one byte each, and bare ones as decimal.
bool byteDirective(std::string_view w)
{
    return oneOf(w, {".byte", "byte", ".byt", ".db", "db", "dc.b", ".dc.b", "!byte", "!by", "!8"});
}
// Digits after these are taken in pairs with no prefix, so "hex 183C" is two bytes.
bool hexDirective(std::string_view w) { return oneOf(w, {"hex", ".hex", "!hex", "!h"}); }
// These are known so that Read can refuse them by name. Passed over as unknown lines, they would
// drop data without a word.
bool wideDirective(std::string_view w)
{
    return oneOf(w, {".word", "word", ".dw", "dw", "dc.w", ".dc.w", "!word", "!wo", "!16", "!le16", "!be16", ".addr",
                     ".dword", ".long", "dc.l", ".dc.l", ".dd", "dd", "!32", "!24", ".int", ".faraddr"});
}
// Tells a directive from a label that has no colon, as in "sprite db 24", where the second word
// settles it.
bool anyDirective(std::string_view w) { return byteDirective(w) || hexDirective(w) || wideDirective(w); }

// A name as assemblers write labels.
bool isName(std::string_view word)
{
    return !word.empty() && (isLetter(word.front()) || word.front() == '_' || word.front() == '.' || word.front() == '@')
        && std::all_of(word.begin(), word.end(), isNameChar);
}

std::string_view trim(std::string_view text) { return TrimBlanks(text); }

// Where the bytes go: their masks only where the reader takes masks.
struct Sink {
    // Both vectors belong to the caller. A null Masks means the reader wants no masks, and then
    // none are stored.
    std::vector<uint8_t>& Bytes;
    std::vector<uint8_t>* Masks;
    void Push(uint8_t value, uint8_t mask)
    {
        // Bits the mask leaves open are stored as 0, so equal patterns have equal bytes.
        Bytes.push_back(static_cast<uint8_t>(value & mask));
        if (Masks)
            Masks->push_back(mask);
    }
    size_t Size() const { return Bytes.size(); }
    // Cuts both vectors alike so that each byte keeps its own mask after a line is taken back.
    void Resize(size_t size)
    {
        Bytes.resize(size);
        if (Masks)
            Masks->resize(size);
    }
};

// Reading one word; false with the reason set.
class WordReader {
public:
    // On failure the reason is set, but bytes pushed before the fault stay in the sink; taking
    // them back is up to the caller.
    WordReader(Sink& sink, bool masks, std::string& reason) : sink_(sink), masks_(masks), reason_(reason) {}

    // Hex digits, two a byte (?? for any byte where masks are taken).
    bool HexPairs(std::string_view digits)
    {
        if (digits.empty())
            return fail("A byte needs hex digits");
        // The even length is also what makes reading digits[i + 1] below valid.
        if (digits.size() % 2 != 0)
            return fail("Hex bytes take two digits each: " + std::string(digits));
        for (size_t i = 0; i < digits.size(); i += 2) {
            const char a = digits[i], b = digits[i + 1];
            if (masks_ && a == '?' && b == '?') {
                sink_.Push(0, 0);
                continue;
            }
            for (const char c : {a, b})
                if (!isHex(c))
                    return fail(std::string("Not a hex digit: ") + c);
            // Two digits make one byte with every bit fixed: '3' and 'C' give 3 << 4 | 12, which
            // is 0x3C.
            sink_.Push(static_cast<uint8_t>(hexValue(a) << 4 | hexValue(b)), 0xFF);
        }
        return true;
    }

    // Eight 0 or 1 a byte (x or ? for either where masks are taken).
    bool Bits(std::string_view digits)
    {
        // A lone "%" arrives here empty and is refused. Sixteen digits are accepted and give two
        // bytes.
        if (digits.empty() || digits.size() % 8 != 0)
            return fail("Bits come in groups of eight: " + std::string(digits));
        for (size_t i = 0; i < digits.size(); i += 8) {
            uint8_t value = 0, mask = 0;
            for (size_t j = 0; j < 8; ++j) {
                const char c = lowerAscii(digits[i + j]);
                // Value and mask move together, and an open bit leaves 0 in both. "0001xxxx" gives
                // value 0x10 and mask 0xF0.
                value = static_cast<uint8_t>(value << 1);
                mask = static_cast<uint8_t>(mask << 1);
                if (c == '1' || c == '0') {
                    value = static_cast<uint8_t>(value | (c == '1'));
                    mask |= 1;
                } else if (!masks_ || (c != 'x' && c != '?')) {
                    return fail(std::string("Not a bit: ") + digits[i + j]);
                }
            }
            sink_.Push(value, mask);
        }
        return true;
    }

    // A number of one byte: %bits, $hex or 0xhex of one or two digits (??
    // where masks are taken), decimal up to 255; a bare word as `bare` says.
    bool Number(std::string_view word, BareWords bare, bool decimal)
    {
        // The word must not be empty; split gives no empty words, so its callers meet this.
        if (word.front() == '%')
            return Bits(word.substr(1));
        // A prefix wins over everything else, then `decimal`, and `bare` decides what is left. The
        // prefixed forms alone go on to the last line, where more than two digits are refused.
        std::string_view digits;
        if (word.front() == '$')
            digits = word.substr(1);
        else if (word.size() > 2 && word[0] == '0' && lowerAscii(word[1]) == 'x')
            digits = word.substr(2);
        else if (decimal)
            return Decimal(word);
        else if (bare == BareWords::Bits)
            return Bits(word);
        else if (bare == BareWords::Hex)
            return HexPairs(word);
        else
            return shortHex(word);
        return shortHex(digits);
    }

    bool Decimal(std::string_view word)
    {
        // At most three digits, so the value stays at 999 or less and cannot overflow before it is
        // compared with 255.
        if (word.size() > 3 || !std::all_of(word.begin(), word.end(), isDigit))
            return fail("Not a byte: " + std::string(word));
        int value = 0;
        for (const char c : word)
            value = value * 10 + (c - '0');
        if (value > 255)
            return fail("Past 255: " + std::string(word));
        sink_.Push(static_cast<uint8_t>(value), 0xFF);
        return true;
    }

private:
    // One or two hex digits: a byte.
    bool shortHex(std::string_view digits)
    {
        if (masks_ && digits == "??") {
            sink_.Push(0, 0);
            return true;
        }
        if (digits.empty() || digits.size() > 2)
            return fail("Not a byte: " + std::string(digits));
        // The search is bound to find a character: the word is not empty here and allHex has just
        // failed on it.
        if (!allHex(digits))
            return fail(std::string("Not a hex digit: ") + *std::find_if_not(digits.begin(), digits.end(), isHex));
        int value = 0;
        for (const char c : digits)
            value = value << 4 | hexValue(c);
        sink_.Push(static_cast<uint8_t>(value), 0xFF);
        return true;
    }
    bool fail(std::string why)
    {
        // Returning false lets a caller set the reason and leave in one statement.
        reason_ = std::move(why);
        return false;
    }

    Sink& sink_;
    bool masks_;
    std::string& reason_;
};

// Splits at commas and blanks.
void split(std::string_view text, std::vector<std::string_view>& out)
{
    // Braces are not separators here, because Read cuts a C array's braces off before it splits.
    // The words are views into `text` and must not outlive it.
    out.clear();
    size_t i = 0;
    auto separator = [](char c) { return isSpace(c) || c == ','; };
    while (i < text.size()) {
        while (i < text.size() && separator(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !separator(text[i]))
            ++i;
        if (i > start)
            out.push_back(text.substr(start, i - start));
    }
}

// None means a line without bytes that may be passed over; Bad ends the reading of the whole text,
// with the cause in Reason.
enum class LineKind { None, Bytes, Bad };

// One reader serves all lines of a text, so Words keeps its room. Read tries the forms from the
// most marked to the least: braces, a text column, a label, a dump, a directive and last a plain
// list. The order matters where a word fits several of them.
struct LineReader {
    BareWords Bare;
    bool Masks;
    Sink& Out;
    std::string Reason;
    std::vector<std::string_view> Words;

    LineKind Read(std::string_view line)
    {
        line = trim(line);
        if (line.empty())
            return LineKind::None;
        // A C array: what lies between its braces; the declaration before
        // the opening one and the closing line hold no bytes.
        if (line.front() == '}')
            return closing(line.substr(1)) ? LineKind::None : bad("Not bytes after the closing brace");
        // In "x[] = { 0x18, 24 }" what stands before the brace is ignored and the rest gives 0x18
        // and 24. A line that just opens the array has nothing after the brace and counts as None.
        if (const size_t brace = line.find('{'); brace != std::string_view::npos) {
            std::string_view inner = line.substr(brace + 1);
            if (const size_t close = inner.find('}'); close != std::string_view::npos) {
                if (!closing(inner.substr(close + 1)))
                    return bad("Not bytes after the closing brace");
                inner = inner.substr(0, close);
            }
            return list(inner, true);
        }
        // hexdump -C: the text column between bars.
        const size_t bar = line.find('|');
        if (bar != std::string_view::npos)
            line = trim(line.substr(0, bar));
        // A label with its colon, alone or before the bytes.
        size_t name = 0;
        // The colon must follow the name directly. An offset such as "00000010:" is left in place
        // here since a name cannot start with a digit, and it is looked at again below.
        while (name < line.size() && isNameChar(line[name]))
            ++name;
        if (name > 0 && name < line.size() && line[name] == ':' && isName(line.substr(0, name))) {
            line = trim(line.substr(name + 1));
            if (line.empty())
                return LineKind::None;
        }
        split(line, Words);
        // Commas alone, or nothing before the bar, leave no words. Everything below reads
        // Words.front() and relies on this test.
        if (Words.empty())
            return LineKind::None;
        // A dump has blanks between its numbers, not commas: "DB 3C" is two
        // bytes, "db $A9" and "db 24, 60" are directives.
        const bool comma = line.find(',') != std::string_view::npos;
        // A dump with its offset and text columns, whatever bare words are.
        const std::string_view lead = Words.front();
        // The size test keeps a lone colon from counting as an offset.
        const bool xxdOffset = lead.size() > 1 && lead.back() == ':' && allHex(lead.substr(0, lead.size() - 1));
        // dump reads hex whatever Bare is, so a text expected to hold bits can still be pasted as
        // a dump with offsets.
        if (!comma && (xxdOffset || bar != std::string_view::npos))
            return dump(line);
        if (!comma && Bare != BareWords::Bits
            && std::all_of(Words.begin(), Words.end(), [this](std::string_view w) { return bareBytes(w); }))
            return Bare == BareWords::Dump ? dump(line) : list(line, false);
        // The index of the directive, if there is one: 0, or 1 when a label stands before it.
        size_t first = 0;
        // dasm's label without a colon, in front of a directive.
        if (Words.size() > 1 && !anyDirective(Words[0]) && isName(Words[0]) && anyDirective(Words[1]))
            first = 1;
        const std::string_view head = Words[first];
        if (byteDirective(head) || hexDirective(head)) {
            // A directive needs at least one word after it; an empty one is refused rather than
            // passed over.
            if (Words.size() == first + 1)
                return bad("No bytes after " + std::string(head));
            WordReader reader(Out, Masks, Reason);
            for (size_t i = first + 1; i < Words.size(); ++i) {
                // The same digits differ by directive: "db 24" gives 24, while "hex 24" gives
                // 0x24, which is 36.
                const bool read = hexDirective(head) ? reader.HexPairs(Words[i]) : reader.Number(Words[i], BareWords::Dump, true);
                if (!read)
                    return LineKind::Bad;
            }
            return LineKind::Bytes;
        }
        // "dw $1234" ends here; splitting it into bytes would mean choosing their order.
        if (wideDirective(head))
            return bad(std::string(head) + " holds words, not bytes");
        // A label alone: a name that is not bytes as this text reads them.
        if (Words.size() == 1 && isName(head) && !bareBytes(head))
            return LineKind::None;
        // Lines that start with an offset arrive here: in "0620 18 3C" the first word is too long
        // for a byte, so the test for bare bytes above did not take the line.
        if (Bare == BareWords::Dump && !comma)
            return dump(line);
        return list(line, false);
    }

private:
    LineKind bad(std::string why)
    {
        Reason = std::move(why);
        return LineKind::Bad;
    }

    // A ';' or ',' may follow the brace, so the last line of an array and a nested row such as "{
    // 1, 2 }," both pass.
    static bool closing(std::string_view after)
    {
        after = trim(after);
        return after.empty() || after == ";" || after == ",";
    }

    // Whether a lone word reads as bytes with no prefix.
    bool bareBytes(std::string_view word) const
    {
        // The same word can be a label or bytes: "face" alone is a name where dumps are read, but
        // the two bytes FA and CE under Hex.
        switch (Bare) {
        case BareWords::Dump: return word.size() <= 2 && allHex(word);
        case BareWords::Hex: return word.size() % 2 == 0 && allHex(word);
        case BareWords::Bits: return false;
        }
        return false;
    }

    // Numbers apart, with or without commas; inside C braces, or a list
    // with commas read with dumps' words, bare numbers are decimal.
    LineKind list(std::string_view text, bool braces)
    {
        // Splits again because `text` may be just the part between braces, for which Words has not
        // been filled yet.
        split(text, Words);
        // The length to go back to, so a bad word takes the earlier bytes of its line with it.
        const size_t before = Out.Size();
        WordReader reader(Out, Masks, Reason);
        // "24, 60" gives 24 and 60 under Dump but 0x24 and 0x60 under Hex; within braces the same
        // numbers are decimal under both.
        const bool decimal = braces || Bare == BareWords::Dump;
        for (const std::string_view word : Words)
            if (!reader.Number(word, Bare, decimal)) {
                Out.Resize(before);
                return LineKind::Bad;
            }
        // No words is no fault: it is what the opening line of an array leaves.
        return Words.empty() ? LineKind::None : LineKind::Bytes;
    }

    // A dump's line: its offset (8 digits and a colon as xxd writes it, or
    // 4 to 8 digits before the bytes), then hex bytes (xxd's in groups),
    // then its text column, which xxd sets off by two blanks.
    LineKind dump(std::string_view line)
    {
        // Expects Words to hold the words of `line` already, as Read has split it before calling.
        const std::string_view offset = Words.front();
        const bool xxd = offset.size() > 1 && offset.back() == ':' && allHex(offset.substr(0, offset.size() - 1));
        if (xxd) {
            // In "00000000: 183c 7e18  .<~." the offset takes 9 characters, so the search starts
            // at 10, past the blank after the colon, and stops at the two blanks before the text.
            // Just " 183c 7e18" is then split, which keeps the text column from being read as
            // bytes.
            const size_t text = line.find("  ", offset.size() + 1);
            split(line.substr(offset.size(), text == std::string_view::npos ? std::string_view::npos : text - offset.size()), Words);
        } else if (Words.size() == 1 && offset.size() >= 7 && offset.size() <= 8 && allHex(offset)) {
            return LineKind::None; // the offset after a dump's last byte
        } else if (Words.size() > 1 && offset.size() >= 4 && offset.size() <= 8 && allHex(offset)) {
            // Four digits or more cannot be a byte in this form, where each word has one or two,
            // so the first word must be the offset.
            Words.erase(Words.begin());
        }
        const size_t before = Out.Size();
        WordReader reader(Out, Masks, Reason);
        for (const std::string_view word : Words) {
            // Grouped digits need HexPairs, which makes two bytes of "183c". In the other dumps
            // each word is one byte in hex, so "10" is 16.
            const bool read = xxd ? reader.HexPairs(word) : reader.Number(word, BareWords::Dump, false);
            if (!read) {
                Out.Resize(before);
                return LineKind::Bad;
            }
        }
        return Words.empty() ? LineKind::None : LineKind::Bytes;
    }
};

// What "Copy as source" writes, a byte a line: `.byte %00011000` with
// nothing after it but blanks or a `;` comment.
bool copiedSourceLine(std::string_view raw, std::vector<uint8_t>& into)
{
    // A shortcut past LineReader for long copied texts. It adds a byte just when the whole line
    // fits and otherwise leaves `into` alone, so the caller can hand the same line to the full
    // reader.
    size_t i = 0;
    while (i < raw.size() && isSpace(raw[i]))
        ++i;
    // 15 is the 7 characters of ".byte %" and the 8 digits; the length test comes first so that
    // the pieces taken below lie within the line.
    if (raw.size() < i + 15 || !sameWord(raw.substr(i, 7), ".byte %"))
        return false;
    int value = 0;
    for (const char c : raw.substr(i + 7, 8)) {
        if (c != '0' && c != '1')
            return false;
        value = value << 1 | (c - '0');
    }
    const std::string_view rest = raw.substr(i + 15);
    if (!rest.empty() && !isSpace(rest.front()) && rest.front() != ';')
        return false;
    // More values on the line, as in ".byte %00011000, $3C", send it to the full reader, as this
    // one would drop them.
    const std::string_view after = trim(rest);
    if (!after.empty() && after.front() != ';')
        return false;
    into.push_back(static_cast<uint8_t>(value));
    return true;
}

} // namespace

namespace {

// Returns nothing when the whole text was read. At a fault `bytes` may still hold what earlier
// lines gave, so the callers return without using it.
std::optional<ByteTextFault> readText(std::string_view text, BareWords bare, bool masks, MaskedBytes& bytes)
{
    // The sink refers to the very vector that copiedSourceLine fills, so both ways of reading
    // append in the order of the lines.
    Sink sink{bytes.Bytes, masks ? &bytes.Masks : nullptr};
    LineReader reader{bare, masks, sink, {}, {}};
    std::string line;
    bool inBlockComment = false;
    size_t lineNumber = 0;
    // The <= gives an empty text one pass too; the break at the end of the text is what stops the
    // loop.
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view raw = text.substr(at, end - at);
        ++lineNumber;
        // The shortcut adds no masks, so it is kept for reading without them; otherwise bytes and
        // masks would fall out of step. Within a block comment a line that looks like source must
        // not count.
        const bool copied = !inBlockComment && !masks && copiedSourceLine(raw, bytes.Bytes);
        if (!copied) {
            // The line without its comments; most lines have none but a ';' one.
            std::string_view plain = raw;
            if (!inBlockComment && raw.find('/') == std::string_view::npos) {
                plain = raw.substr(0, std::min(raw.find(';'), raw.size()));
            } else {
                line.clear();
                for (size_t i = 0; i < raw.size(); ++i) {
                    // The state carries over from line to line, so text is dropped until the
                    // closing mark, however many lines later it comes.
                    if (inBlockComment) {
                        if (raw.compare(i, 2, "*/") == 0) {
                            inBlockComment = false;
                            ++i;
                        }
                        continue;
                    }
                    if (raw.compare(i, 2, "/*") == 0) {
                        inBlockComment = true;
                        ++i;
                        // A blank in place of the comment keeps the words on either side of it
                        // apart.
                        line += ' ';
                        continue;
                    }
                    if (raw[i] == ';' || raw.compare(i, 2, "//") == 0)
                        break;
                    line += raw[i];
                }
                // A view of `line`, which is not touched again until Read has finished with it.
                plain = line;
            }
            if (reader.Read(plain) == LineKind::Bad) {
                // The raw line is shown, comments included, so that it can be found in the text;
                // it is cut to 60 characters and its control characters become blanks.
                std::string shown(trim(raw).substr(0, 60));
                for (char& c : shown)
                    if (static_cast<unsigned char>(c) < 0x20)
                        c = ' ';
                return ByteTextFault{lineNumber, std::move(shown), reader.Reason};
            }
        }
        if (end == text.size())
            break;
        at = end + 1;
    }
    return std::nullopt;
}

} // namespace

MaskedByteTextRead ReadMaskedByteText(std::string_view text, BareWords bare, bool masks)
{
    MaskedBytes bytes;
    if (auto fault = readText(text, bare, masks, bytes))
        return {std::nullopt, std::move(fault)};
    // Neither bytes nor a fault: the caller can tell a text that holds no bytes from one that has
    // a bad line.
    if (bytes.Bytes.empty())
        return {};
    // Masks with every bit set stand in where none were read, so the result has one mask for each
    // byte in both cases.
    if (!masks)
        bytes.Masks.assign(bytes.Bytes.size(), 0xFF);
    return {std::move(bytes), std::nullopt};
}

ByteTextRead ReadByteText(std::string_view text)
{
    MaskedBytes bytes;
    // Bare words are read as a dump here, and as decimal when commas part them. The fault's reason
    // is not passed on; the message names the line and its text.
    if (const auto fault = readText(text, BareWords::Dump, false, bytes))
        return {std::nullopt, "Line " + std::to_string(fault->Line) + " is not bytes: " + fault->Text};
    if (bytes.Bytes.empty())
        return {std::nullopt, "The clipboard holds no bytes."};
    return {std::move(bytes.Bytes), {}};
}

std::string HexDumpText(const std::vector<uint8_t>& bytes)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    // Three characters a byte, one more than needed since no blank stands before the first.
    text.reserve(bytes.size() * 3);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0)
            text += ' ';
        // The high four bits pick the first digit: 0x7E gives 7 and 14, written "7E".
        text += hex[bytes[i] >> 4];
        text += hex[bytes[i] & 15];
    }
    return text;
}

} // namespace rastelo
