// SPDX-License-Identifier: GPL-3.0-or-later
#include "SourceMap.h"

#include "DasmLine.h"
#include "FileError.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <unordered_map>

namespace rastelo {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
// The whole text has to be digits of the base: an empty text, a sign, a trailing character or a
// value beyond 64 bits gives nothing. "0x1F" gives 31 in base 16 and nothing in base 10.
std::optional<uint64_t> number(std::string_view text, int base)
{
    if (base == 16 && (text.starts_with("0x") || text.starts_with("0X")))
        text.remove_prefix(2);
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// A line whose bytes may run on past the four listed stops at the next
// line's address, unless that line moves the origin.
bool movesOrigin(std::string_view word)
{
    return SameDasmWord(word, "org") || SameDasmWord(word, "rorg") || SameDasmWord(word, "rend") || SameDasmWord(word, "seg")
           || SameDasmWord(word, "seg.u") || SameDasmWord(word, "align");
}

// A line as listed, with its absolute address; it becomes a MappedLine once the lowest address of
// all is known. Count starts as the listed bytes and can grow, while ListedCount keeps how many
// can be compared with the binary.
struct Found {
    uint32_t File, Number, Address;
    int32_t Count;
    std::array<uint8_t, 4> Listed;
    uint8_t ListedCount;
    MappedLine::Kind Made;
};

// One name has one index however often it is listed, which lets markRepeats recognise a file
// included twice. Path is the bare name until LoadSourceMap resolves it.
uint32_t fileIndex(SourceMap& map, std::unordered_map<std::string, uint32_t>& index, std::string_view name)
{
    const auto [it, added] = index.try_emplace(std::string(name), static_cast<uint32_t>(map.Files.size()));
    if (added)
        map.Files.push_back({std::string(name), std::string(name), {}});
    return it->second;
}

// Lines assembled more than once (a REPEAT body, a file included twice) are
// no single literal's bytes; lines overlapping another are not either.
void markRepeats(std::vector<MappedLine>& lines)
{
    std::map<std::pair<uint32_t, uint32_t>, int> seen;
    // Macro lines are left out of the count: an expansion files several entries under the number
    // of its call, which would otherwise look like repeats.
    for (const MappedLine& line : lines)
        if (line.Made != MappedLine::Kind::Macro)
            ++seen[{line.File, line.Number}];
    for (MappedLine& line : lines)
        if (line.Made == MappedLine::Kind::Source && seen[{line.File, line.Number}] > 1)
            line.Made = MappedLine::Kind::Repeat;
    // Needs the lines sorted by offset, since only neighbours are compared. Four bytes at 10 and a
    // line at 12 overlap, as 12 is below 14, and both become Repeat, even where one was a Macro.
    for (size_t i = 1; i < lines.size(); ++i)
        if (lines[i].Offset < lines[i - 1].Offset + lines[i - 1].Count)
            lines[i].Made = lines[i - 1].Made = MappedLine::Kind::Repeat;
}

} // namespace

// Relies on Lines being sorted by offset. The search gives the first line that starts after the
// byte, so the one before it is the only candidate and its count decides. With lines at 0 for 3
// bytes and at 8 for 2, offset 9 finds the second, while offset 4 lies in a gap and finds none.
const MappedLine* SourceMap::At(int32_t offset) const
{
    const auto after =
        std::upper_bound(Lines.begin(), Lines.end(), offset, [](int32_t o, const MappedLine& l) { return o < l.Offset; });
    if (after == Lines.begin())
        return nullptr;
    const MappedLine& line = *std::prev(after);
    return offset < line.Offset + line.Count ? &line : nullptr;
}

std::string SourceMap::Place(const MappedLine& line) const
{
    return ExtractFileName(Files[line.File].Named) + ":" + std::to_string(line.Number);
}

// Goes through the listing once, tracking the file, macro and repeat it is in, and collects the
// lines that put bytes somewhere. Addresses become offsets only afterwards, because the lowest
// one, taken as the start of the binary, is not known before the end. Then the listed bytes are
// compared with the binary, and the lines are sorted and marked.
std::optional<SourceMap> ReadDasmListing(std::string_view listing, std::span<const uint8_t> binary)
{
    if (!listing.starts_with("------- FILE "))
        return std::nullopt;
    SourceMap map;
    map.Syntax = Assembler::Dasm;
    std::unordered_map<std::string, uint32_t> index;
    std::vector<uint32_t> files; // the file being listed, and those that included it
    std::vector<uint32_t> lastNumber; // the last line listed of each
    uint32_t callNumber = 0;          // the line of the macro call being expanded
    std::vector<Found> found;
    found.reserve(listing.size() / 64);
    // A line with more bytes than listed waits for the next line's address.
    constexpr size_t None = SIZE_MAX;
    size_t runsOn = None;
    uint32_t macroNext = 0;
    bool inMacro = false, afterFileLine = false, uninitialised = false;
    int repeats = 0;
    uint32_t low = UINT32_MAX;
    while (!listing.empty()) {
        const size_t end = listing.find('\n');
        const std::string_view text = listing.substr(0, end);
        listing = end == std::string_view::npos ? std::string_view() : listing.substr(end + 1);
        if (text.starts_with("------- FILE ")) {
            std::string_view name = text.substr(13);
            while (!name.empty() && isBlank(name.back()))
                name.remove_suffix(1);
            // A FILE line with a level opens a file; one without returns to the file that included
            // it. The first file stays on the stack, so a closing line too many cannot empty it.
            const size_t level = name.find(" LEVEL ");
            if (level != std::string_view::npos) {
                // The include line of the file that includes it is listed as
                // line 0 after this one.
                if (!lastNumber.empty())
                    ++lastNumber.back();
                files.push_back(fileIndex(map, index, name.substr(0, level)));
                lastNumber.push_back(0);
            } else if (files.size() > 1) {
                files.pop_back();
                lastNumber.pop_back();
            }
            afterFileLine = true;
            continue;
        }
        const auto line = ReadDasmLine(text);
        if (!line || files.empty())
            continue;
        if (runsOn != None) {
            Found& before = found[runsOn];
            // Four bytes listed at $f000 and the next line at $f010 give a count of 16. An address
            // that is not higher leaves the count alone. An included binary that lists no bytes
            // starts at 0 and gets its size this way.
            if (!movesOrigin(line->Word) && line->Address > before.Address)
                before.Count = static_cast<int32_t>(std::min<uint64_t>(line->Address - before.Address, INT32_MAX));
            runsOn = None;
        }
        // A macro's expansion: its call listed as line 0 (with no FILE line
        // before it), then its lines numbered from the macro's start. Its
        // bytes are the call's, the line after the last one listed.
        if (line->Number == 0 && !afterFileLine) {
            inMacro = true;
            macroNext = 1;
            callNumber = ++lastNumber.back();
        } else if (inMacro && line->Number == macroNext) {
            ++macroNext;
        } else {
            inMacro = false;
            if (line->Number != 0)
                lastNumber.back() = line->Number;
        }
        afterFileLine = false;
        const std::string_view word = line->Word;
        // A depth and not a flag, so the end of an inner repeat does not end the outer one; an end
        // without a start stays at 0.
        if (SameDasmWord(word, "repeat"))
            ++repeats;
        else if (SameDasmWord(word, "repend"))
            repeats = std::max(0, repeats - 1);
        if (SameDasmWord(word, "seg.u"))
            uninitialised = true;
        else if (SameDasmWord(word, "seg"))
            uninitialised = false;
        // An equate lists its value as bytes it does not put anywhere; an
        // included binary lists none of the bytes it puts there.
        const bool equate = word == "=" || SameDasmWord(word, "equ") || SameDasmWord(word, "set") || SameDasmWord(word, "eqm");
        const bool included = SameDasmWord(word, "incbin");
        // These lines must be gone before the lowest address is taken: a variable at $80 in an
        // uninitialised segment would otherwise become the start of the binary and shift the
        // offsets.
        if ((line->ByteCount == 0 && !included) || equate || uninitialised || line->Number == 0)
            continue;
        const MappedLine::Kind made = inMacro ? MappedLine::Kind::Macro
                                      : repeats > 0 && !SameDasmWord(word, "repeat") ? MappedLine::Kind::Repeat
                                                                                : MappedLine::Kind::Source;
        found.push_back({files.back(), inMacro ? callNumber : line->Number, line->Address, line->ByteCount, line->Bytes, line->ByteCount, made});
        if (line->More || included)
            runsOn = found.size() - 1;
        low = std::min(low, line->Address);
    }
    if (found.empty())
        return std::nullopt;
    map.Lines.reserve(found.size());
    // A listing of another build is no map of this binary: its listed bytes
    // mostly differ. Bytes painted and saved since the build differ too, but
    // are never most of what a cartridge's listing shows, code included.
    size_t listed = 0, differ = 0;
    for (const Found& f : found) {
        // With a lowest address of $f000 a line at $f010 has offset 16. One line that runs past
        // the end of the binary rejects the whole listing.
        const int64_t offset = int64_t{f.Address} - low;
        if (offset + f.Count > static_cast<int64_t>(binary.size()))
            return std::nullopt;
        for (int i = 0; i < f.ListedCount; ++i, ++listed)
            differ += binary[static_cast<size_t>(offset + i)] != f.Listed[i] ? 1 : 0;
        MappedLine line;
        line.File = f.File;
        line.Number = f.Number;
        line.Offset = static_cast<int32_t>(offset);
        line.Count = f.Count;
        line.Listed = f.Listed;
        line.ListedCount = f.ListedCount;
        line.Made = f.Made;
        map.Lines.push_back(line);
    }
    // Of 100 bytes listed, 50 that differ are still accepted and 51 are not.
    if (differ * 2 > listed)
        return std::nullopt;
    // At and markRepeats both need this order. The sort is stable, so lines at the same offset
    // stay as they were listed.
    std::stable_sort(map.Lines.begin(), map.Lines.end(),
                     [](const MappedLine& a, const MappedLine& b) { return a.Offset < b.Offset; });
    markRepeats(map.Lines);
    map.Built.assign(binary.begin(), binary.end());
    return map;
}

namespace {

// The fields of one debug-file record: key=value parted by commas, a value
// in double quotes kept whole.
std::vector<std::pair<std::string_view, std::string_view>> fieldsOf(std::string_view text)
{
    // The text id=0,name="a,b.s",size=12 gives three fields, as the comma inside the quotes parts
    // nothing. The quotes stay in the value for unquoted to take off, and a piece without an
    // equals sign is dropped. The results are views into the text passed in.
    std::vector<std::pair<std::string_view, std::string_view>> fields;
    while (!text.empty()) {
        size_t at = 0;
        bool quoted = false;
        while (at < text.size() && (quoted || text[at] != ',')) {
            if (text[at] == '"')
                quoted = !quoted;
            ++at;
        }
        const std::string_view field = text.substr(0, at);
        text = at < text.size() ? text.substr(at + 1) : std::string_view();
        const size_t equals = field.find('=');
        if (equals != std::string_view::npos)
            fields.emplace_back(field.substr(0, equals), field.substr(equals + 1));
    }
    return fields;
}

std::string_view unquoted(std::string_view value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

// Reads the records into tables first, so a line may refer to a span or segment that comes later
// in the file. Then each line is laid over the bytes of its spans, the smallest span winning each
// byte, and runs of bytes with one owner become the mapped lines. A span that leaves the binary,
// or no byte covered at all, gives nothing.
std::optional<SourceMap> ReadLd65Debug(std::string_view debug, std::span<const uint8_t> binary,
                                       std::string_view binaryName)
{
    if (!debug.starts_with("version\tmajor="))
        return std::nullopt;
    struct Segment {
        std::optional<int64_t> Output;
        std::string_view Name;
    };
    struct Span {
        uint32_t Segment;
        int64_t Start, Size;
    };
    struct Line {
        uint32_t File, Number;
        bool Macro;
        std::vector<uint32_t> Spans;
    };
    std::unordered_map<uint32_t, Segment> segments;
    std::unordered_map<uint32_t, Span> spans;
    std::vector<Line> lines;
    SourceMap map;
    map.Syntax = Assembler::Ca65;
    std::unordered_map<uint32_t, uint32_t> files;
    while (!debug.empty()) {
        const size_t end = debug.find('\n');
        std::string_view text = debug.substr(0, end);
        debug = end == std::string_view::npos ? std::string_view() : debug.substr(end + 1);
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        const size_t tab = text.find('\t');
        if (tab == std::string_view::npos)
            continue;
        const std::string_view kind = text.substr(0, tab);
        if (kind != "file" && kind != "seg" && kind != "span" && kind != "line")
            continue;
        std::optional<uint64_t> id;
        std::unordered_map<std::string_view, std::string_view> field;
        for (const auto& [key, value] : fieldsOf(text.substr(tab + 1)))
            field[key] = value;
        // A missing key reads as an empty text, which number turns into nothing, so a record
        // without an id is passed over.
        id = number(field["id"], 10);
        if (!id)
            continue;
        const uint32_t key = static_cast<uint32_t>(*id);
        if (kind == "file") {
            files[key] = static_cast<uint32_t>(map.Files.size());
            SourceFile file;
            file.Named = file.Path = std::string(unquoted(field["name"]));
            file.BuiltSize = static_cast<int64_t>(number(field["size"], 10).value_or(0));
            file.BuiltModified = static_cast<int64_t>(number(field["mtime"], 16).value_or(0));
            map.Files.push_back(std::move(file));
        } else if (kind == "seg") {
            Segment segment;
            if (const auto output = number(field["ooffs"], 10))
                segment.Output = static_cast<int64_t>(*output);
            segment.Name = unquoted(field["oname"]);
            segments[key] = segment;
        } else if (kind == "span") {
            const auto segment = number(field["seg"], 10), start = number(field["start"], 10),
                       size = number(field["size"], 10);
            if (segment && start && size)
                spans[key] = {static_cast<uint32_t>(*segment), static_cast<int64_t>(*start),
                              static_cast<int64_t>(*size)};
        } else {
            const auto file = number(field["file"], 10), at = number(field["line"], 10);
            const std::string_view spanList = field["span"];
            if (!file || !at || spanList.empty())
                continue;
            Line line{static_cast<uint32_t>(*file), static_cast<uint32_t>(*at), field["type"] == "2", {}};
            for (std::string_view rest = spanList; !rest.empty();) {
                const size_t plus = rest.find('+');
                if (const auto span = number(rest.substr(0, plus), 10))
                    line.Spans.push_back(static_cast<uint32_t>(*span));
                rest = plus == std::string_view::npos ? std::string_view() : rest.substr(plus + 1);
            }
            lines.push_back(std::move(line));
        }
    }
    // The output segments of this binary; where they all name one output,
    // whatever its name.
    bool named = false;
    for (const auto& [key, segment] : segments)
        named = named || (segment.Output && ExtractFileName(std::string(segment.Name)) == binaryName);
    // Each byte is the smallest line's that covers it; a byte any macro line
    // covers is the macro's.
    const int64_t size = static_cast<int64_t>(binary.size());
    // One entry for each byte of the binary: the index of the line that owns it or -1, the size of
    // the span it won with, and whether a macro line covers it.
    std::vector<int32_t> owner(binary.size(), -1);
    std::vector<int32_t> ownerCount(binary.size(), 0);
    std::vector<uint8_t> macro(binary.size(), 0);
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        if (!files.contains(line.File))
            continue;
        for (const uint32_t s : line.Spans) {
            const auto span = spans.find(s);
            if (span == spans.end())
                continue;
            const auto segment = segments.find(span->second.Segment);
            if (segment == segments.end() || !segment->second.Output
                || (named && ExtractFileName(std::string(segment->second.Name)) != binaryName))
                continue;
            // A segment at output offset 16 with a span starting at 32 in it begins at byte 48.
            // The range check below also keeps the indexing within the three arrays.
            const int64_t from = *segment->second.Output + span->second.Start;
            if (span->second.Size == 0)
                continue;
            if (from < 0 || from + span->second.Size > size)
                return std::nullopt;
            for (int64_t at = from; at < from + span->second.Size; ++at) {
                const auto count = static_cast<int32_t>(span->second.Size);
                // A span of 20 bytes at 0 from line A and one of 3 bytes at 5 from line B leave B
                // with bytes 5 to 7 and A with the rest, in whichever order they come. Of spans
                // equal in size the first stays.
                if (owner[at] < 0 || count < ownerCount[at]) {
                    owner[at] = static_cast<int32_t>(l);
                    ownerCount[at] = count;
                }
                macro[at] |= line.Macro ? 1 : 0;
            }
        }
    }
    // Walks from the lowest byte up, so the lines come out sorted and without overlap, as At
    // needs. A line whose bytes are parted by a smaller one, say 0 to 4 and 8 to 19, gives two
    // entries, and markRepeats then turns both from Source into Repeat.
    for (int64_t at = 0; at < size;) {
        if (owner[at] < 0) {
            ++at;
            continue;
        }
        int64_t end = at + 1;
        while (end < size && owner[end] == owner[at] && macro[end] == macro[at])
            ++end;
        const Line& line = lines[owner[at]];
        MappedLine mapped;
        // Lines of an unknown file were given no byte, so this id is always in the table.
        mapped.File = files[line.File];
        mapped.Number = line.Number;
        mapped.Offset = static_cast<int32_t>(at);
        mapped.Count = static_cast<int32_t>(end - at);
        mapped.Made = macro[at] ? MappedLine::Kind::Macro : MappedLine::Kind::Source;
        map.Lines.push_back(mapped);
        at = end;
    }
    if (map.Lines.empty())
        return std::nullopt;
    markRepeats(map.Lines);
    map.Built.assign(binary.begin(), binary.end());
    return map;
}

std::optional<SourceMap> LoadSourceMap(const std::string& mapPath, std::span<const uint8_t> binary,
                                       const std::string& binaryPath)
{
    // The text is a view into these bytes, so they have to last until the reader is done; the
    // names and bytes in the map are copies.
    const FileBytes bytes = ReadWholeFile(mapPath);
    const std::string_view text(reinterpret_cast<const char*>(bytes.Data.get()), static_cast<size_t>(bytes.Size));
    std::optional<SourceMap> map = text.starts_with("version\t") ? ReadLd65Debug(text, binary, ExtractFileName(binaryPath))
                                                                 : ReadDasmListing(text, binary);
    if (!map)
        return std::nullopt;
    map->MapPath = mapPath;
    // The assembler names its files as it was given them: relative names
    // from the folder it ran in, which is taken to be the map's.
    const std::string folder = FolderOf(mapPath);
    for (SourceFile& file : map->Files) {
        // A map build/game.lst that names inc/a.asm gives build/inc/a.asm. An absolute name is
        // kept as it is, and so is a relative one when the map's folder is empty.
        if (!file.Named.starts_with('/') && !folder.empty())
            file.Path = folder + (folder.ends_with('/') ? "" : "/") + file.Named;
        file.Stamp = StampOf(file.Path);
    }
    return map;
}

// Tries the extensions in this order and takes the first that exists. Only the last extension is
// replaced, so out/game.v2.bin looks for out/game.v2.lst first; a name whose only dot is its first
// character is kept whole.
std::string SourceMapBeside(const std::string& binaryPath)
{
    const std::string name = ExtractFileName(binaryPath);
    const size_t dot = name.rfind('.');
    const std::string stem = binaryPath.substr(0, binaryPath.size() - name.size())
                             + (dot == std::string::npos || dot == 0 ? name : name.substr(0, dot));
    for (const char* extension : {".lst", ".lis", ".list", ".dbg"}) {
        const std::string beside = stem + extension;
        // A listing that is itself the open file is not taken as its own map.
        if (beside != binaryPath && FileExists(beside))
            return beside;
    }
    return {};
}

} // namespace rastelo
