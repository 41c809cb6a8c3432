// SPDX-License-Identifier: GPL-3.0-or-later
#include "ByteLine.h"

#include <algorithm>
#include <array>

namespace rastelo {

namespace {

using Form = ByteItem::Form;

// Reads one source line that lists bytes, as dasm or ca65 writes it, into items that keep their
// place in the line, their value and the form they were written in, and can then give the text for
// a new value in that same form. ReadByteLine finds the end of the code, passes over a label,
// checks the directive and has each item read. RewrittenLiteral needs the same line again, because
// items hold positions and not text. Text that cannot be taken as a byte gets a refusal in words,
// on the line or on the single item.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.'; }
bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerCase(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

// Only for characters isHex accepts: others give a meaningless number, so the digits are tested
// first.
int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    return lower(c) - 'a' + 10;
}

// Where the code of the line ends: at a `;` outside strings and characters.
// dasm's character is a quote and one character (`'C`); ca65 closes it.
size_t codeEnd(std::string_view line, Assembler assembler)
{
    for (size_t at = 0; at < line.size(); ++at) {
        const char c = line[at];
        if (c == ';')
            return at;
        if (c == '"') {
            const size_t close = line.find('"', at + 1);
            // A quote left open takes the rest of the line with it, so a `;` behind it starts no
            // comment.
            if (close == std::string_view::npos)
                return line.size();
            at = close;
        } else if (c == '\'') {
            if (assembler == Assembler::Dasm) {
                // Steps over the quoted character, so that in `';` the semicolon is data.
                ++at;
            } else {
                const size_t close = line.find('\'', at + 1);
                if (close == std::string_view::npos)
                    return line.size();
                at = close;
            }
        }
    }
    return line.size();
}

// The items of a comma-separated list from `at` to `end`, commas inside
// strings and characters kept in their item.
std::vector<std::pair<size_t, size_t>> splitItems(std::string_view line, size_t at, size_t end, Assembler assembler)
{
    std::vector<std::pair<size_t, size_t>> items;
    size_t start = at;
    // Trims the item before keeping it. The carriage return of a CRLF line counts as blank and
    // goes too.
    auto push = [&](size_t from, size_t to) {
        while (from < to && isBlank(line[from]))
            ++from;
        while (to > from && isBlank(line[to - 1]))
            --to;
        items.emplace_back(from, to);
    };
    for (; at < end; ++at) {
        const char c = line[at];
        if (c == ',') {
            push(start, at);
            start = at + 1;
        } else if (c == '"') {
            const size_t close = line.find('"', at + 1);
            // A string that does not close inside the code runs to the end of the list; the loop's
            // own step then ends the loop.
            at = close == std::string_view::npos || close >= end ? end - 1 : close;
        } else if (c == '\'') {
            if (assembler == Assembler::Dasm) {
                ++at;
            } else {
                const size_t close = line.find('\'', at + 1);
                at = close == std::string_view::npos || close >= end ? end - 1 : close;
            }
        }
    }
    // The last item has no comma behind it. It is pushed without a test, so an empty list or a
    // trailing comma gives an empty item, which readItem refuses.
    push(start, end);
    return items;
}

ByteItem readItem(std::string_view line, size_t begin, size_t end, Assembler assembler)
{
    ByteItem item;
    item.Begin = begin;
    item.End = end;
    const std::string_view text = line.substr(begin, end - begin);
    const std::string shown(text);
    if (text.empty()) {
        item.Refusal = "an empty item holds no byte";
        return item;
    }
    if (text.front() == '"' && text.size() >= 2 && text.back() == '"') {
        // A string cannot be rewritten as a literal, but its characters still count in Bytes():
        // `"AB"` counts 2.
        item.Bytes = static_cast<int32_t>(text.size() - 2);
        item.Refusal = shown + " is a string";
        return item;
    }
    if (text.front() == '\'') {
        item.Refusal = shown + " is a character";
        return item;
    }
    // The literal's digits, their base and form.
    std::string_view digits;
    // Base 0 means no literal was recognised. A prefix with wrong digits, such as `%12`, leaves it
    // at 0 and is refused below as an expression.
    int base = 0;
    Form form = Form::None;
    if (text.size() > 1 && text.front() == '%') {
        digits = text.substr(1);
        const bool dots = std::all_of(digits.begin(), digits.end(), [](char c) { return c == '.' || c == '#'; });
        const bool bits = std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0' || c == '1'; });
        if (bits || dots) {
            base = 2;
            form = bits ? Form::Binary : Form::DotBinary;
        }
    } else if (text.size() > 1 && text.front() == '$') {
        digits = text.substr(1);
        if (std::all_of(digits.begin(), digits.end(), isHex)) {
            base = 16;
            form = Form::Dollar;
        }
    } else if (text.size() > 2 && text[0] == '0' && lower(text[1]) == 'x') {
        digits = text.substr(2);
        if (std::all_of(digits.begin(), digits.end(), isHex)) {
            base = 16;
            form = Form::ZeroX;
        }
    } else if (std::all_of(text.begin(), text.end(), isDigit)) {
        // A lone `0` is still decimal. Outside dasm `010` is read as 10.
        if (assembler == Assembler::Dasm && text.size() > 1 && text.front() == '0') {
            item.Refusal = shown + " has a leading zero, which dasm reads as octal";
            return item;
        }
        digits = text;
        base = 10;
        form = Form::Decimal;
    }
    if (base == 0) {
        const bool name = isNameStart(text.front()) && std::all_of(text.begin(), text.end(), isNameChar);
        item.Refusal = shown + (name ? " is a symbol" : " is an expression");
        return item;
    }
    uint32_t value = 0;
    for (const char c : digits) {
        value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(c == '#' ? 1 : c == '.' ? 0 : hexValue(c));
        // Tested after each digit, so the value is at most 255 before the next step and cannot
        // wrap, however long the literal: `256` goes 2, 25, 256 and is refused at its last digit.
        // Leading zeros, as in `$001F`, do no harm.
        if (value > 0xFF) {
            item.Refusal = shown + " does not fit a byte";
            return item;
        }
    }
    item.Value = static_cast<uint8_t>(value);
    item.Written = form;
    return item;
}

// dasm's `hex 1f20 a0`: pairs of hex digits, in words parted by blanks.
ByteLine readHexPairs(std::string_view line, size_t at, size_t end)
{
    ByteLine read;
    while (at < end) {
        while (at < end && isBlank(line[at]))
            ++at;
        size_t word = at;
        while (at < end && !isBlank(line[at]))
            ++at;
        if (word == at)
            break;
        // One bad word refuses the whole line, and the pairs already read are dropped with it, so
        // a refusal here comes with no items.
        if ((at - word) % 2 != 0 || !std::all_of(line.begin() + word, line.begin() + at, isHex)) {
            read.Items.clear();
            read.Refusal = std::string(line.substr(word, at - word)) + " is not pairs of hex digits";
            return read;
        }
        // Each pair is an item two characters wide, to be rewritten on its own: `1f20` gives 31
        // and 32.
        for (; word < at; word += 2) {
            ByteItem item;
            item.Begin = word;
            item.End = word + 2;
            item.Value = static_cast<uint8_t>(hexValue(line[word]) * 16 + hexValue(line[word + 1]));
            item.Written = Form::Pair;
            read.Items.push_back(item);
        }
    }
    return read;
}

// The match is exact and the lists are in lower case, so the caller lowers the word first.
bool oneOf(std::string_view word, std::initializer_list<std::string_view> words)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Upper-case hex digits where the literal writes its letters so, else where
// the line's other hex literals do (after `$` or `0x`, or the pairs around a
// pair); upper case where nothing tells.
std::optional<bool> caseOf(std::string_view digits)
{
    // The first letter decides; digits alone, as in `10`, tell nothing.
    for (const char c : digits) {
        if (c >= 'A' && c <= 'F')
            return true;
        if (c >= 'a' && c <= 'f')
            return false;
    }
    return std::nullopt;
}

bool upperHex(std::string_view line, const ByteItem& item)
{
    size_t from = item.Begin, to = item.End;
    if (const auto own = caseOf(line.substr(from, to - from)))
        return *own;
    if (item.Written == Form::Pair) {
        // Widens over the neighbouring pairs and blanks, stopping at the `x` of `hex`. For the
        // `10` in `hex 10 a0` the first letter found is `a`, so lower case.
        while (from > 0 && (isHex(line[from - 1]) || isBlank(line[from - 1])))
            --from;
        while (to < line.size() && (isHex(line[to]) || isBlank(line[to])))
            ++to;
        return caseOf(line.substr(from, to - from)).value_or(true);
    }
    // Searches from the start of the line, not from the item: for `$10` in `.byte $10, $a0` the
    // first literal with a letter is `$a0`, so lower case.
    for (size_t at = 0; at < line.size(); ++at) {
        size_t digits = std::string_view::npos;
        if (line[at] == '$')
            digits = at + 1;
        else if (line[at] == '0' && at + 1 < line.size() && lower(line[at + 1]) == 'x')
            digits = at + 2;
        if (digits == std::string_view::npos)
            continue;
        size_t end = digits;
        while (end < line.size() && isHex(line[end]))
            ++end;
        if (const auto found = caseOf(line.substr(digits, end - digits)))
            return *found;
        at = end > at ? end - 1 : at;
    }
    return true;
}

// Takes digits from the last to the first, then pads with zeros. `atLeast` is a minimum and not a
// limit: 5 in base 2 with 8 gives `00000101`, while 31 in base 16 with 1 gives `1F`. The base must
// lie between 2 and 16, the digits there are to pick from.
std::string digitsOf(uint8_t value, int base, size_t atLeast, bool upper)
{
    static constexpr char UpperDigits[] = "0123456789ABCDEF", LowerDigits[] = "0123456789abcdef";
    const char* digits = upper ? UpperDigits : LowerDigits;
    const unsigned radix = static_cast<unsigned>(base);
    std::string out;
    unsigned rest = value;
    // Runs once even for 0, which would otherwise have no digit.
    do {
        out.insert(out.begin(), digits[rest % radix]);
        rest /= radix;
    } while (rest != 0);
    if (out.size() < atLeast)
        out.insert(0, atLeast - out.size(), '0');
    return out;
}

} // namespace

int32_t ByteLine::Bytes() const
{
    int32_t bytes = 0;
    for (const ByteItem& item : Items)
        bytes += item.Bytes;
    return bytes;
}

// A line with another directive gets a refusal and no items. In a list of bytes a refused item
// stays in its place: `.byte 1, foo, 3` gives three items, only the middle one refused.
ByteLine ReadByteLine(std::string_view line, Assembler assembler)
{
    const size_t end = codeEnd(line, assembler);
    size_t at = 0;
    // Takes the next word and leaves `at` just behind it, so once the directive is taken its list
    // starts at `at`. At the end of the code the word is empty.
    auto word = [&] {
        while (at < end && isBlank(line[at]))
            ++at;
        const size_t from = at;
        while (at < end && !isBlank(line[at]))
            ++at;
        return line.substr(from, at - from);
    };
    // dasm takes a word in the first column for a label, colon or not; a
    // word ending in a colon is a label in either.
    const bool firstColumn = end > 0 && !isBlank(line[0]);
    std::string_view first = word();
    if ((assembler == Assembler::Dasm && firstColumn) || first.ends_with(':'))
        first = word();
    ByteLine read;
    // Lowered for comparing only; the refusals show the word as the line has it.
    const std::string directive = lowerCase(first);
    if (directive.empty()) {
        read.Refusal = "the line holds no bytes";
        return read;
    }
    if (assembler == Assembler::Dasm && directive == "hex")
        return readHexPairs(line, at, end);
    const bool bytes = assembler == Assembler::Dasm
                           ? oneOf(directive, {".byte", "byte", "dc", "dc.b", ".dc", ".dc.b", "db", ".db"})
                           : oneOf(directive, {".byte", ".byt", ".db"});
    if (!bytes) {
        // These lists only choose the wording, since the line is refused in any case.
        if (oneOf(directive, {".word", "word", "dc.w", ".dc.w", "dc.l", ".dc.l", "dw", ".dw", ".addr", ".dbyt",
                              ".dword", ".long", ".faraddr", "dv", "dv.w", ".lobytes", ".hibytes"}))
            read.Refusal = std::string(first) + " writes words, not bytes";
        else if (oneOf(directive, {"incbin", ".incbin"}))
            read.Refusal = std::string(first) + " takes its bytes from another file";
        else
            read.Refusal = std::string(first) + " is not a list of bytes";
        return read;
    }
    for (const auto& [from, to] : splitItems(line, at, end, assembler))
        read.Items.push_back(readItem(line, from, to, assembler));
    return read;
}

// Gives the new text for the item's span and leaves the line itself alone. The old width is a
// minimum, so the text can grow: `$5` set to 31 becomes `$1F`. Once that is put into the line, the
// positions of later items no longer fit it.
std::string RewrittenLiteral(std::string_view line, const ByteItem& item, uint8_t value)
{
    const std::string_view text = line.substr(item.Begin, item.End - item.Begin);
    switch (item.Written) {
    case Form::Binary:
        return "%" + digitsOf(value, 2, text.size() - 1, false);
    case Form::DotBinary: {
        // The old digit count is kept: `%..##` set to 5 goes through `0101` to `%.#.#`.
        std::string bits = digitsOf(value, 2, text.size() - 1, false);
        std::replace(bits.begin(), bits.end(), '0', '.');
        std::replace(bits.begin(), bits.end(), '1', '#');
        return "%" + bits;
    }
    case Form::Dollar:
        return "$" + digitsOf(value, 16, text.size() - 1, upperHex(line, item));
    case Form::ZeroX:
        // The prefix is copied, so `0X` stays `0X`.
        return std::string(text.substr(0, 2)) + digitsOf(value, 16, text.size() - 2, upperHex(line, item));
    case Form::Pair:
        return digitsOf(value, 16, 2, upperHex(line, item));
    case Form::Decimal:
        // Decimal keeps no width: `010` set to 5 becomes `5`.
        return std::to_string(value);
    case Form::None:
        break;
    }
    return std::string(text);
}

} // namespace rastelo
