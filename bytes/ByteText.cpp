// SPDX-License-Identifier: GPL-3.0-or-later
#include "ByteText.h"

#include "Format.h"
#include "Numbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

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

bool byteDirective(std::string_view w)
{
    return oneOf(
        w, {".byte", "byte", ".byt", ".db", "db", "dc", "dc.b", ".dc.b", "!byte", "!by", "!8", "!08", ".char"});
}
// 64tass's bytes from -128 to 127.
bool signedDirective(std::string_view w) { return sameWord(w, ".char"); }
bool hexDirective(std::string_view w) { return oneOf(w, {"hex", ".hex", "!hex", "!h"}); }
bool wideDirective(std::string_view w)
{
    return oneOf(w, {".word", "word", ".dw", "dw", "dc.w", ".dc.w", "!word", "!wo", "!16", "!le16", "!be16", ".addr",
                     ".dword", ".long", "dc.l", ".dc.l", ".dd", "dd", "!32", "!24", ".int", ".faraddr"});
}
bool anyDirective(std::string_view w) { return byteDirective(w) || hexDirective(w) || wideDirective(w); }

// A name as assemblers write labels.
bool isName(std::string_view word)
{
    return !word.empty() && (isLetter(word.front()) || word.front() == '_' || word.front() == '.' || word.front() == '@')
        && std::all_of(word.begin(), word.end(), isNameChar);
}

std::string_view trim(std::string_view text) { return TrimBlanks(text); }

// Where the bytes go: their masks only where the reader takes masks; with
// no bytes at all, only counted. Past `Limit` bytes nothing more is kept
// and the reading stops.
struct Sink {
    std::vector<uint8_t>* Bytes;
    std::vector<uint8_t>* Masks;
    size_t Limit = SIZE_MAX;
    size_t Count = 0;
    bool Over = false;
    // A dump's row as it is read, kept for a repeat of it.
    std::vector<uint8_t>* Row = nullptr;
    std::vector<uint8_t>* RowMasks = nullptr;
    // One byte with all its bits, where no masks are kept.
    bool PushByte(uint8_t value)
    {
        if (Count == Limit) {
            Over = true;
            return false;
        }
        ++Count;
        if (Bytes)
            Bytes->push_back(value);
        if (Row) {
            Row->push_back(value);
            RowMasks->push_back(0xFF);
        }
        return true;
    }
    // False once the bytes run past the limit.
    bool Push(uint8_t value, uint8_t mask)
    {
        if (Count == Limit) {
            Over = true;
            return false;
        }
        ++Count;
        if (Bytes)
            Bytes->push_back(static_cast<uint8_t>(value & mask));
        if (Masks)
            Masks->push_back(mask);
        if (Row) {
            Row->push_back(static_cast<uint8_t>(value & mask));
            RowMasks->push_back(mask);
        }
        return true;
    }
    // `row` `times` over; only counted where no bytes are kept.
    bool Repeat(const std::vector<uint8_t>& row, const std::vector<uint8_t>& masks, uint64_t times)
    {
        if (!Bytes && !Masks) {
            const uint64_t add = times * row.size();
            if (add > Limit - Count) {
                Count = Limit;
                Over = true;
                return false;
            }
            Count += static_cast<size_t>(add);
            return true;
        }
        for (uint64_t t = 0; t < times; ++t)
            for (size_t i = 0; i < row.size(); ++i)
                if (!Push(row[i], masks[i]))
                    return false;
        return true;
    }
    size_t Size() const { return Count; }
    void Resize(size_t size)
    {
        Count = size;
        if (Bytes)
            Bytes->resize(size);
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
        if (digits.size() % 2 != 0)
            return fail("Hex bytes take two digits each: " + std::string(digits));
        for (size_t i = 0; i < digits.size(); i += 2) {
            const char a = digits[i], b = digits[i + 1];
            if (masks_ && a == '?' && b == '?') {
                if (!sink_.Push(0, 0))
                    return false;
                continue;
            }
            for (const char c : {a, b})
                if (!isHex(c))
                    return fail(std::string("Not a hex digit: ") + c);
            if (!sink_.Push(static_cast<uint8_t>(hexValue(a) << 4 | hexValue(b)), 0xFF))
                return false;
        }
        return true;
    }

    // Eight 0 or 1 a byte (x or ? for either where masks are taken); with
    // `marks`, acme's . for 0 and # for 1 too.
    bool Bits(std::string_view digits, bool marks = false)
    {
        if (digits.empty() || digits.size() % 8 != 0)
            return fail("Bits come in groups of eight: " + std::string(digits));
        for (size_t i = 0; i < digits.size(); i += 8) {
            uint8_t value = 0, mask = 0;
            for (size_t j = 0; j < 8; ++j) {
                char c = lowerAscii(digits[i + j]);
                if (marks && (c == '.' || c == '#'))
                    c = c == '#' ? '1' : '0';
                value = static_cast<uint8_t>(value << 1);
                mask = static_cast<uint8_t>(mask << 1);
                if (c == '1' || c == '0') {
                    value = static_cast<uint8_t>(value | (c == '1'));
                    mask |= 1;
                } else if (!masks_ || (c != 'x' && c != '?')) {
                    return fail(std::string("Not a bit: ") + digits[i + j]);
                }
            }
            if (!sink_.Push(value, mask))
                return false;
        }
        return true;
    }

    // A number of one byte: %bits, $hex or 0xhex of one or two digits (??
    // where masks are taken), decimal up to 255; a bare word as `bare` says.
    bool Number(std::string_view word, BareWords bare, bool decimal)
    {
        if (word.front() == '%')
            return Bits(word.substr(1), true);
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
        if (word.size() > 3 || !std::all_of(word.begin(), word.end(), isDigit))
            return fail("Not a byte: " + std::string(word));
        int value = 0;
        for (const char c : word)
            value = value * 10 + (c - '0');
        if (value > 255)
            return fail("Past 255: " + std::string(word));
        return sink_.Push(static_cast<uint8_t>(value), 0xFF);
    }

    // A byte from -128 to 127 as a number of the source, - before it where
    // it is below 0.
    bool Signed(std::string_view word)
    {
        const bool negative = word.front() == '-';
        const std::optional<uint32_t> value = ReadSourceNumber(negative ? word.substr(1) : word);
        if (!value)
            return fail("Not a byte: " + std::string(word));
        if (*value > (negative ? 128u : 127u))
            return fail("Not from -128 to 127: " + std::string(word));
        return sink_.Push(static_cast<uint8_t>(negative ? 256 - *value : *value), 0xFF);
    }

    // The bytes of a string as they are written between its quotes.
    bool String(std::string_view inside)
    {
        for (const char c : inside)
            if (!sink_.Push(static_cast<uint8_t>(c), 0xFF))
                return false;
        return true;
    }

private:
    // One or two hex digits: a byte.
    bool shortHex(std::string_view digits)
    {
        if (masks_ && digits == "??")
            return sink_.Push(0, 0);
        if (digits.empty() || digits.size() > 2)
            return fail("Not a byte: " + std::string(digits));
        if (!allHex(digits))
            return fail(std::string("Not a hex digit: ") + *std::find_if_not(digits.begin(), digits.end(), isHex));
        int value = 0;
        for (const char c : digits)
            value = value << 4 | hexValue(c);
        return sink_.Push(static_cast<uint8_t>(value), 0xFF);
    }
    bool fail(std::string why)
    {
        reason_ = std::move(why);
        return false;
    }

    Sink& sink_;
    bool masks_;
    std::string& reason_;
};

// The words of a text apart at commas and blanks, found as they are read:
// a line of 50 MB makes no list of its words.
class Words {
public:
    explicit Words(std::string_view text) : text_(text) {}
    // The word at or after `at`, with `at` moved past it; empty at the end.
    std::string_view Next(size_t& at) const
    {
        while (at < text_.size() && separator(text_[at]))
            ++at;
        const size_t start = at;
        while (at < text_.size() && !separator(text_[at]))
            ++at;
        return text_.substr(start, at - start);
    }
    // The word numbered `n` from 0, empty when there are fewer.
    std::string_view At(size_t n) const
    {
        size_t at = 0;
        std::string_view word = Next(at);
        while (n-- > 0 && !word.empty())
            word = Next(at);
        return word;
    }
    bool Empty() const { return At(0).empty(); }
    // `at` moved past the separators there.
    void Skip(size_t& at) const
    {
        while (at < text_.size() && separator(text_[at]))
            ++at;
    }
    // Runs `f` on each word from the one numbered `first` while it says yes;
    // false when one said no.
    template <typename F> bool Each(size_t first, F&& f) const
    {
        size_t at = 0, n = 0;
        for (std::string_view word = Next(at); !word.empty(); word = Next(at), ++n)
            if (n >= first && !f(word))
                return false;
        return true;
    }

private:
    static bool separator(char c) { return isSpace(c) || c == ','; }
    std::string_view text_;
};

// None means a line without bytes that may be passed over; Bad ends the reading of the whole text,
// with the cause in Reason.
enum class LineKind { None, Bytes, Bad };

struct LineReader {
    LineReader(BareWords bare, bool masks, Sink& out) : Bare(bare), Masks(masks), Out(out) {}
    BareWords Bare;
    bool Masks;
    Sink& Out;
    std::string Reason;
    // The line being read, from 1; where the fault lies on another line (a
    // repeat that cannot be read), that line and its text.
    size_t Line = 0;
    size_t FaultLine = 0;
    std::string FaultText;
    // A `*` waiting for the offset of the row after it, and the row before
    // it with its offset.
    size_t RepeatLine = 0;
    std::vector<uint8_t> Row, RowMasks;
    std::optional<uint64_t> RowOffset;

    LineKind Read(std::string_view line)
    {
        rowRead_ = false;
        const LineKind kind = readLine(line);
        if (kind == LineKind::Bytes && RepeatLine != 0)
            return badAtRepeat("A repeat is followed by the offset of the next row");
        if (kind == LineKind::Bytes && !rowRead_)
            RowOffset.reset();
        return kind;
    }

    // The text ends: a repeat still waiting is refused.
    bool End()
    {
        if (RepeatLine == 0)
            return true;
        badAtRepeat("A repeat is followed by the offset of the next row");
        return false;
    }

private:
    bool offsetSeen_ = false; // a dump with offsets: an offset alone ends it
    bool plainHexSeen_ = false; // xxd -p's lines of hex digits
    bool rowRead_ = false;
    uint64_t repeated_ = 0; // bytes the repeats stood for
    // Without a limit (a pattern to find) a short text never stands for
    // more than this: a dump's repeats make a pattern, not a file.
    static constexpr uint64_t MostRepeatedBytes = uint64_t{1} << 20;

    LineKind badAtRepeat(std::string why)
    {
        FaultLine = RepeatLine;
        FaultText = "*";
        RepeatLine = 0;
        return bad(std::move(why));
    }

    // The rows a repeat stands for, up to the row at `next`.
    bool repeatTo(uint64_t next)
    {
        if (RepeatLine == 0)
            return true;
        if (!RowOffset || Row.empty() || next <= *RowOffset || (next - *RowOffset) % Row.size() != 0) {
            badAtRepeat("The rows around a repeat are not whole rows apart");
            return false;
        }
        // Kept bytes with no limit to stop at (Find's pattern) are bound: a
        // line of a few characters could stand for gigabytes.
        const uint64_t times = (next - *RowOffset) / Row.size() - 1;
        repeated_ += times * Row.size();
        if (Out.Limit == SIZE_MAX && (Out.Bytes || Out.Masks) && repeated_ > MostRepeatedBytes) {
            badAtRepeat("A repeat stands for more than " + std::to_string(MostRepeatedBytes >> 20) + " MiB");
            return false;
        }
        RepeatLine = 0;
        Out.Repeat(Row, RowMasks, times);
        return true;
    }

    // xxd -p: hex digits, two a byte, a line of them.
    LineKind plainHex(std::string_view digits)
    {
        plainHexSeen_ = true;
        WordReader reader(Out, Masks, Reason);
        return reader.HexPairs(digits) ? LineKind::Bytes : LineKind::Bad;
    }

    LineKind readLine(std::string_view line)
    {
        line = trim(line);
        if (line.empty())
            return LineKind::None;
        // hexdump -C's and xxd -a's repeat: the row before, again, up to the
        // offset of the row after.
        if (line == "*") {
            if (RepeatLine != 0 || !RowOffset)
                return bad("A repeat needs a dump's row with its offset before it");
            RepeatLine = Line;
            return LineKind::None;
        }
        // A string in a directive: what looks like braces or bars in it is
        // its text (a quote in a dump's text column, past its bar, is not).
        const bool quoted = line.find('"') < line.find('|');
        // A C array: what lies between its braces; the declaration before
        // the opening one and the closing line hold no bytes.
        if (!quoted && line.front() == '}')
            return closing(line.substr(1)) ? LineKind::None : bad("Not bytes after the closing brace");
        // Not in a dump's row: a brace there is a byte of its text column.
        const bool dumpRow = line.find('|') < line.find('{') || allHex(line.substr(0, line.find(':')));
        if (const size_t brace = quoted || dumpRow ? std::string_view::npos : line.find('{');
            brace != std::string_view::npos) {
            std::string_view inner = line.substr(brace + 1);
            if (const size_t close = inner.find('}'); close != std::string_view::npos) {
                if (!closing(inner.substr(close + 1)))
                    return bad("Not bytes after the closing brace");
                inner = inner.substr(0, close);
            }
            return list(inner, true);
        }
        // hexdump -C: the text column between bars.
        const size_t bar = quoted ? std::string_view::npos : line.find('|');
        if (bar != std::string_view::npos)
            line = trim(line.substr(0, bar));
        // A label with its colon, alone or before the bytes.
        size_t name = 0;
        while (name < line.size() && isNameChar(line[name]))
            ++name;
        if (name > 0 && name < line.size() && line[name] == ':' && isName(line.substr(0, name))) {
            line = trim(line.substr(name + 1));
            if (line.empty())
                return LineKind::None;
        }
        const Words words(line);
        const std::string_view lead = words.At(0);
        if (lead.empty())
            return LineKind::None;
        // A dump has blanks between its numbers, not commas: "DB 3C" is two
        // bytes, "db $A9" and "db 24, 60" are directives.
        const bool comma = line.find(',') != std::string_view::npos;
        // A dump with its offset and text columns, whatever bare words are.
        const bool xxdOffset = lead.size() > 1 && lead.back() == ':' && allHex(lead.substr(0, lead.size() - 1));
        if (!comma && (xxdOffset || bar != std::string_view::npos))
            return dump(line);
        // The offset after the last row of a dump with offsets, whatever
        // bare words are.
        if (!comma && offsetSeen_ && words.At(1).empty() && lead.size() >= 7 && lead.size() <= 8 && allHex(lead))
            return dump(line);
        // xxd -p: a line of hex digits alone. A word of hex letters alone is
        // a label unless such lines come before it; eight digits after a
        // dump with offsets are its last offset.
        if (Bare == BareWords::Dump && !comma && words.At(1).empty() && lead.size() > 2 && lead.size() % 2 == 0
            && allHex(lead) && !(lead.size() == 8 && offsetSeen_)
            && (plainHexSeen_ || lead.size() >= 8 || std::any_of(lead.begin(), lead.end(), isDigit)))
            return plainHex(lead);
        if (!comma && Bare != BareWords::Bits
            && words.Each(0, [this](std::string_view w) { return bareBytes(w); }))
            return Bare == BareWords::Dump ? dump(line) : list(line, false);
        size_t first = 0;
        const std::string_view second = words.At(1);
        // dasm's label without a colon, in front of a directive.
        if (!second.empty() && !anyDirective(lead) && isName(lead) && anyDirective(second))
            first = 1;
        const std::string_view head = first == 0 ? lead : second;
        const bool alone = words.At(first + 1).empty();
        if (byteDirective(head) || hexDirective(head)) {
            if (alone)
                return bad("No bytes after " + std::string(head));
            WordReader reader(Out, Masks, Reason);
            const bool hex = hexDirective(head), sign = signedDirective(head);
            const size_t before = Out.Size();
            size_t at = 0;
            for (size_t n = 0; n <= first; ++n)
                words.Next(at);
            for (words.Skip(at); at < line.size(); words.Skip(at)) {
                if (line[at] == '"') {
                    // A string's bytes as written, dasm's way.
                    const size_t close = line.find('"', at + 1);
                    if (close == std::string_view::npos)
                        return bad("A string without its closing quote");
                    if (hex || sign)
                        return bad("A string in " + std::string(head));
                    if (!reader.String(line.substr(at + 1, close - at - 1)))
                        return LineKind::Bad;
                    at = close + 1;
                    continue;
                }
                const std::string_view word = words.Next(at);
                const bool read = hex ? reader.HexPairs(word)
                                      : (sign ? reader.Signed(word) : reader.Number(word, BareWords::Dump, true));
                if (!read)
                    return LineKind::Bad;
            }
            return Out.Size() > before ? LineKind::Bytes : LineKind::None;
        }
        if (wideDirective(head))
            return bad(std::string(head) + " holds words, not bytes");
        // A label alone: a name that is not bytes as this text reads them.
        if (first == 0 && alone && isName(head) && !bareBytes(head))
            return LineKind::None;
        if (Bare == BareWords::Dump && !comma)
            return dump(line);
        return list(line, false);
    }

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
        const Words words(text);
        const size_t before = Out.Size();
        WordReader reader(Out, Masks, Reason);
        const bool decimal = braces || Bare == BareWords::Dump;
        if (!words.Each(0, [&](std::string_view word) { return reader.Number(word, Bare, decimal); })) {
            Out.Resize(before);
            return LineKind::Bad;
        }
        return words.Empty() ? LineKind::None : LineKind::Bytes;
    }

    // A dump's line: its offset (8 digits and a colon as xxd writes it, or
    // 4 to 8 digits before the bytes), then hex bytes (xxd's in groups),
    // then its text column, which xxd sets off by two blanks.
    LineKind dump(std::string_view line)
    {
        const Words all(line);
        const std::string_view offset = all.At(0);
        const bool xxd = offset.size() > 1 && offset.back() == ':' && allHex(offset.substr(0, offset.size() - 1));
        const bool more = !all.At(1).empty();
        std::string_view bytes = line;
        size_t first = 0;
        // The row's offset where a repeat can be read from it: xxd's, or
        // hexdump -C's eight hex digits.
        std::optional<uint64_t> at;
        if (xxd) {
            const size_t text = line.find("  ", offset.size() + 1);
            bytes = line.substr(offset.size(),
                                text == std::string_view::npos ? std::string_view::npos : text - offset.size());
            offsetSeen_ = true;
            at = ReadDigits(offset.substr(0, offset.size() - 1), 16);
        } else if (!more && offset.size() >= 7 && offset.size() <= 8 && allHex(offset)) {
            // The offset after a dump's last byte.
            if (RepeatLine != 0 && offset.size() != 8)
                return badAtRepeat("A repeat is read between offsets of eight hex digits");
            return repeatTo(*ReadDigits(offset, 16)) ? LineKind::None : LineKind::Bad;
        } else if (more && offset.size() >= 4 && offset.size() <= 8 && allHex(offset)) {
            first = 1;
            offsetSeen_ = true;
            if (offset.size() == 8)
                at = ReadDigits(offset, 16);
        }
        if (RepeatLine != 0) {
            if (!at)
                return badAtRepeat("A repeat is read between offsets of eight hex digits");
            if (!repeatTo(*at))
                return LineKind::Bad;
        }
        const Words words(bytes);
        const size_t before = Out.Size();
        WordReader reader(Out, Masks, Reason);
        if (at) {
            Row.clear();
            RowMasks.clear();
            Out.Row = &Row;
            Out.RowMasks = &RowMasks;
        }
        const bool read = words.Each(first, [&](std::string_view word) {
            return xxd ? reader.HexPairs(word) : reader.Number(word, BareWords::Dump, false);
        });
        Out.Row = Out.RowMasks = nullptr;
        if (!read) {
            Out.Resize(before);
            return LineKind::Bad;
        }
        if (words.At(first).empty())
            return LineKind::None;
        if (at) {
            RowOffset = at;
            rowRead_ = true;
        }
        return LineKind::Bytes;
    }
};

// What "Copy as source" writes, a byte a line: `.byte %00011000` with
// nothing after it but blanks or a `;` comment, read from `at` with its
// line. The end of that line, or npos where it is any other line.
size_t copiedSourceLine(std::string_view text, size_t at, Sink& into)
{
    size_t i = at;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    if (text.size() - i < 15 || !sameWord(text.substr(i, 7), ".byte %"))
        return std::string_view::npos;
    unsigned value = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // The eight digits at once: each byte 0 or 1 once '0' is taken off,
        // and the multiply gathers them, the first the highest bit.
        uint64_t digits;
        std::memcpy(&digits, text.data() + i + 7, 8);
        digits ^= 0x3030303030303030u;
        if ((digits & ~uint64_t{0x0101010101010101u}) != 0)
            return std::string_view::npos;
        value = static_cast<unsigned>((digits * 0x8040201008040201u) >> 56);
    } else {
        for (const char c : text.substr(i + 7, 8)) {
            if (c != '0' && c != '1')
                return std::string_view::npos;
            value = value << 1 | static_cast<unsigned>(c - '0');
        }
    }
    size_t end = i + 15;
    if (end < text.size() && text[end] != '\n') {
        if (!isSpace(text[end]) && text[end] != ';')
            return std::string_view::npos;
        const size_t lineEnd = std::min(text.find('\n', end), text.size());
        const std::string_view after = trim(text.substr(end, lineEnd - end));
        if (!after.empty() && after.front() != ';')
            return std::string_view::npos;
        end = lineEnd;
    }
    // Past the limit it is taken all the same: the reading stops there.
    into.PushByte(static_cast<uint8_t>(value));
    return end;
}

} // namespace

namespace {

// Reads every line into `sink`, or up to the line where it runs past its
// limit (sink.Over) or the line that refuses the text.
std::optional<ByteTextFault> readText(std::string_view text, BareWords bare, bool masks, Sink& sink)
{
    LineReader reader(bare, masks, sink);
    std::string line;
    bool inBlockComment = false;
    size_t lineNumber = 0;
    // A UTF-8 byte-order mark before the first line.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    for (size_t at = 0; at <= text.size();) {
        ++lineNumber;
        // The form "Copy as source" writes is read with no search for the
        // line's end first: most pasted text is only that.
        if (const size_t copied = inBlockComment || masks ? std::string_view::npos : copiedSourceLine(text, at, sink);
            copied != std::string_view::npos) {
            reader.RowOffset.reset();
            if (!reader.End())
                return ByteTextFault{reader.FaultLine, reader.FaultText, reader.Reason};
            if (sink.Over)
                return std::nullopt;
            if (copied == text.size())
                break;
            at = copied + 1;
            continue;
        }
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view raw = text.substr(at, end - at);
        // The line without its comments; most lines have none but a ';' one.
        std::string_view plain = raw;
        if (!inBlockComment && raw.find('/') == std::string_view::npos && raw.find('"') == std::string_view::npos) {
            plain = raw.substr(0, std::min(raw.find(';'), raw.size()));
        } else {
            line.clear();
            bool inString = false;
            for (size_t i = 0; i < raw.size(); ++i) {
                if (!inBlockComment && (inString || raw[i] == '"')) {
                    // A string keeps what looks like a comment.
                    inString = inString ? raw[i] != '"' : true;
                    line += raw[i];
                    continue;
                }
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
                    line += ' ';
                    continue;
                }
                if (raw[i] == ';' || raw.compare(i, 2, "//") == 0)
                    break;
                line += raw[i];
            }
            plain = line;
        }
        reader.Line = lineNumber;
        const LineKind kind = reader.Read(plain);
        if (sink.Over)
            return std::nullopt;
        if (kind == LineKind::Bad) {
            if (reader.FaultLine != 0)
                return ByteTextFault{reader.FaultLine, reader.FaultText, reader.Reason};
            std::string shown(trim(raw).substr(0, 60));
            for (char& c : shown)
                if (static_cast<unsigned char>(c) < 0x20)
                    c = ' ';
            return ByteTextFault{lineNumber, std::move(shown), reader.Reason};
        }
        if (end == text.size())
            break;
        at = end + 1;
    }
    if (!reader.End())
        return ByteTextFault{reader.FaultLine, reader.FaultText, reader.Reason};
    return std::nullopt;
}

} // namespace

MaskedByteTextRead ReadMaskedByteText(std::string_view text, BareWords bare, bool masks)
{
    MaskedBytes bytes;
    Sink sink{&bytes.Bytes, masks ? &bytes.Masks : nullptr};
    if (auto fault = readText(text, bare, masks, sink))
        return {std::nullopt, std::move(fault)};
    if (bytes.Bytes.empty())
        return {};
    if (!masks)
        bytes.Masks.assign(bytes.Bytes.size(), 0xFF);
    return {std::move(bytes), std::nullopt};
}

size_t MostBytesIn(std::string_view text)
{
    // A dump's repeat stands for rows the text does not hold.
    if (text.starts_with('*') || text.find("\n*") != std::string_view::npos)
        return SIZE_MAX;
    return text.size() / 2 + text.size() % 2;
}

ByteTextRead ReadByteText(std::string_view text, size_t limit)
{
    std::vector<uint8_t> bytes;
    Sink sink{&bytes, nullptr, limit};
    const auto fault = readText(text, BareWords::Dump, false, sink);
    if (sink.Over)
        return {std::nullopt, {}, true};
    if (fault)
        return {std::nullopt, "Line " + std::to_string(fault->Line) + " is not bytes: " + fault->Text, false};
    if (bytes.empty())
        return {std::nullopt, "The clipboard holds no bytes.", false};
    return {std::move(bytes), {}, false};
}

std::optional<size_t> CountByteText(std::string_view text)
{
    Sink sink{nullptr, nullptr};
    if (readText(text, BareWords::Dump, false, sink))
        return std::nullopt;
    return sink.Count;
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
