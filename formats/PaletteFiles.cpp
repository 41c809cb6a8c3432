// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaletteFiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rastelo {

namespace {

// Turns JASC, GIMP and Photoshop palette files into a list of colours, or into a sentence saying
// why not. ReadPaletteFileAt loads a bounded file and passes its bytes with the bare file name on;
// the extension, or failing that the content, picks one of three readers. The two text readers
// share Lines, which trims and numbers the lines, and TakeColour, which parses them; a refusal
// quotes the line last read. Nothing is kept between calls.
bool EndsWithNoCase(std::string_view text, std::string_view end)
{
    return text.size() >= end.size()
        && std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

std::string_view Trimmed(std::string_view text)
{
    // Taking \r as a space is what makes \r\n line ends work: Lines cuts at \n alone, and the \r
    // left behind goes here.
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

// A file's text line by line, its line ends \n or \r\n, after a UTF-8
// byte-order mark that a Windows editor may have put first.
class Lines {
public:
    // Holds a view of the bytes, not a copy, and the lines it hands out are views too, so the
    // bytes must outlive them.
    explicit Lines(std::span<const uint8_t> bytes)
        : text_(reinterpret_cast<const char*>(bytes.data()), bytes.size())
    {
        if (text_.starts_with("\xEF\xBB\xBF"))
            text_.remove_prefix(3);
    }
    bool Next(std::string_view& line)
    {
        // A final \n starts no further line: "a\nb\n" gives a and b, then at_ equals the size and
        // the reading ends.
        if (at_ >= text_.size())
            return false;
        // Without a \n ahead, find gives npos and the minimum turns it into the end of the text.
        // at_ then lands one past the size, which the test above allows for.
        const size_t end = std::min(text_.find('\n', at_), text_.size());
        line = Trimmed(text_.substr(at_, end - at_));
        at_ = end + 1;
        ++number_;
        return true;
    }
    int64_t Number() const { return number_; }

private:
    std::string_view text_;
    size_t at_ = 0;
    int64_t number_ = 0;
};

// A line shown in a refusal: as written, cut where it runs long.
std::string Quoted(std::string_view line)
{
    constexpr size_t Longest = 60;
    return line.size() > Longest ? std::string(line.substr(0, Longest)) + "..." : std::string(line);
}

// Takes the number from `lines`, so it must be called before the next line is read.
TileColoursOrReason LineRefused(const Lines& lines, std::string_view line, std::string_view why)
{
    return {{}, "Line " + std::to_string(lines.Number()) + " " + std::string(why) + ": " + Quoted(line)};
}

// Reads an unsigned decimal number from the front of `text`.
bool TakeNumber(std::string_view& text, int64_t& number)
{
    text = Trimmed(text);
    // A number too large for int64_t comes back as an error and is refused here. The sign is
    // tested apart from the value because "-0" parses to 0. Reading front() is sound only after
    // the error test, since a successful parse means the text was not empty.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || number < 0 || text.front() == '-' || text.front() == '+')
        return false;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    // A number must end at a space or at the end of the text, so "12abc" and "12,5" are refused.
    return text.empty() || std::isspace(static_cast<unsigned char>(text.front()));
}

// Three numbers from 0 to 255 and, where `rest` may take it, what follows them.
bool TakeColour(std::string_view text, Rgb& colour, bool nameMayFollow)
{
    colour = 0;
    for (int i = 0; i < 3; ++i) {
        int64_t level = 0;
        if (text.empty() || !TakeNumber(text, level) || level > 255)
            return false;
        // Red ends up in the highest of the three bytes: 255 128 0 goes from 0xFF to 0xFF80 to
        // 0xFF8000.
        colour = colour << 8 | static_cast<Rgb>(level);
    }
    return nameMayFollow || Trimmed(text).empty();
}

constexpr std::string_view ColourLine = "is not a colour (three numbers from 0 to 255)";

TileColoursOrReason ReadJasc(std::span<const uint8_t> bytes)
{
    // RIFF palettes use the .pal extension as well, so they get a reason of their own before the
    // first line is judged.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0)
        return {{}, "This is a RIFF palette, not a JASC palette: Rastelo reads JASC-PAL text."};
    Lines lines(bytes);
    std::string_view line;
    if (!lines.Next(line) || line != "JASC-PAL")
        return LineRefused(lines, line, "is not JASC-PAL, which begins a JASC palette");
    if (!lines.Next(line) || line != "0100")
        return LineRefused(lines, line, "is not the JASC palette's version, 0100");
    int64_t count = 0;
    // TakeNumber eats what it reads, so it works on a copy and `line` stays whole for the refusal.
    // What is left of the copy must be blank: "16 x" is no count.
    std::string_view number = line;
    if (!lines.Next(line) || !TakeNumber(number = line, count) || !Trimmed(number).empty() || count < 1
        || count > 256)
        return LineRefused(lines, line, "is not the number of colours, 1 to 256");
    TileColours colours;
    while (lines.Next(line)) {
        // Blank lines are passed over before the count is checked, so some may follow the last
        // colour.
        if (line.empty())
            continue;
        // Checked before parsing: with a count of 2, a third line that is not blank is refused
        // whatever it holds.
        if (static_cast<int64_t>(colours.size()) == count)
            return LineRefused(lines, line,
                               "is past the palette's " + std::to_string(count)
                                   + (count == 1 ? " colour" : " colours"));
        Rgb colour;
        if (!TakeColour(line, colour, false))
            return LineRefused(lines, line, ColourLine);
        colours.push_back(colour);
    }
    if (static_cast<int64_t>(colours.size()) < count)
        return {{}, "The palette counts " + std::to_string(count) + " colours but holds "
                        + std::to_string(colours.size()) + "."};
    return {std::move(colours), {}};
}

TileColoursOrReason ReadGimp(std::span<const uint8_t> bytes)
{
    Lines lines(bytes);
    std::string_view line;
    if (!lines.Next(line) || line != "GIMP Palette")
        return LineRefused(lines, line, "is not \"GIMP Palette\", which begins a GIMP palette");
    TileColours colours;
    while (lines.Next(line)) {
        // These lines are skipped wherever they stand, not only at the top.
        if (line.empty() || line.front() == '#' || line.starts_with("Name:") || line.starts_with("Columns:"))
            continue;
        Rgb colour;
        // Text after the third number is let through and dropped, as in "12 34 56 Red".
        if (!TakeColour(line, colour, true))
            return LineRefused(lines, line, ColourLine);
        colours.push_back(colour);
    }
    if (colours.empty())
        return {{}, "The GIMP palette holds no colours."};
    return {std::move(colours), {}};
}

TileColoursOrReason ReadPhotoshop(std::span<const uint8_t> bytes)
{
    if (bytes.size() != 768 && bytes.size() != 772)
        return {{}, "A Photoshop colour table is 768 bytes, or 772 with its count; this file is "
                        + std::to_string(bytes.size()) + " bytes."};
    int64_t count = 256;
    if (bytes.size() == 772) {
        // The high byte comes first: 0x00 0x10 is 16 colours, and 0x01 0x00 is the full 256. The
        // last two bytes, the transparent colour's index, are not read.
        count = bytes[768] << 8 | bytes[769];
        if (count < 1 || count > 256)
            return {{}, "The colour table counts " + std::to_string(count) + " colours; it holds 1 to 256."};
    }
    TileColours colours;
    for (int64_t i = 0; i < count; ++i) {
        // The last triple, at i = 255, covers bytes 765 to 767, so the loop never reaches the
        // count.
        const auto* rgb = &bytes[static_cast<size_t>(3 * i)];
        colours.push_back(Rgb{rgb[0]} << 16 | Rgb{rgb[1]} << 8 | rgb[2]);
    }
    return {std::move(colours), {}};
}

bool BeginsWith(std::span<const uint8_t> bytes, std::string_view text)
{
    // The size is tested first so that memcmp never reads past a short file.
    return bytes.size() >= text.size() && std::memcmp(bytes.data(), text.data(), text.size()) == 0;
}

} // namespace

std::optional<PaletteFileKind> PaletteFileKindOfName(std::string_view fileName)
{
    if (EndsWithNoCase(fileName, ".pal"))
        return PaletteFileKind::Jasc;
    if (EndsWithNoCase(fileName, ".act"))
        return PaletteFileKind::Photoshop;
    if (EndsWithNoCase(fileName, ".gpl"))
        return PaletteFileKind::Gimp;
    return std::nullopt;
}

TileColoursOrReason ReadPaletteFile(std::span<const uint8_t> bytes, PaletteFileKind kind)
{
    switch (kind) {
    case PaletteFileKind::Jasc:
        return ReadJasc(bytes);
    case PaletteFileKind::Photoshop:
        return ReadPhotoshop(bytes);
    case PaletteFileKind::Gimp:
        return ReadGimp(bytes);
    }
    return {};
}

TileColoursOrReason ReadPaletteFile(std::span<const uint8_t> bytes, std::string_view fileName)
{
    // A known extension settles the kind, whatever the bytes are: GIMP text named x.pal goes to
    // ReadJasc and is refused there.
    if (const auto kind = PaletteFileKindOfName(fileName))
        return ReadPaletteFile(bytes, *kind);
    // The mark is skipped only for this look at the beginning; the readers get all the bytes, and
    // Lines drops the mark itself.
    const auto text = BeginsWith(bytes, "\xEF\xBB\xBF") ? bytes.subspan(3) : bytes;
    if (BeginsWith(text, "JASC-PAL"))
        return ReadJasc(bytes);
    if (BeginsWith(text, "GIMP Palette"))
        return ReadGimp(bytes);
    // A Photoshop table has no signature, only its size, so it is tried last: a JASC text that
    // happens to be 768 bytes long is still read as text.
    if (bytes.size() == 768 || bytes.size() == 772)
        return ReadPhotoshop(bytes);
    return {{}, "This is no palette file Rastelo reads: a JASC .pal, a Photoshop .act or a GIMP .gpl."};
}

TileColoursOrReason ReadPaletteFileAt(const std::string& path)
{
    const auto refused = [&path](const std::string& why) {
        return TileColoursOrReason{{}, "Cannot read the palette " + path + ": " + why};
    };
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; the regular-file test
    // below then turns it away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return refused(std::string(std::strerror(errno)) + ".");
    struct stat status{};
    // From here on a failure is noted in `problem` instead of returned, so that the descriptor is
    // closed first.
    std::vector<uint8_t> bytes;
    std::string problem;
    if (::fstat(fd, &status) != 0)
        problem = std::string(std::strerror(errno)) + ".";
    else if (!S_ISREG(status.st_mode))
        problem = "It is not a regular file.";
    else if (status.st_size > MaxPaletteFileSize)
        problem = "It is " + std::to_string(status.st_size) + " bytes; a palette file is at most "
                + std::to_string(MaxPaletteFileSize) + ".";
    else {
        bytes.resize(static_cast<size_t>(status.st_size) + 1);
        size_t filled = 0;
        // One byte more than its size, to see a file that grew meanwhile.
        while (filled < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
            // A signal that interrupts the read is no failure; the same read is tried again.
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                problem = std::string(std::strerror(errno)) + ".";
                break;
            }
            if (got == 0)
                break;
            filled += static_cast<size_t>(got);
        }
        if (problem.empty() && filled > static_cast<size_t>(MaxPaletteFileSize))
            problem = "It grew past " + std::to_string(MaxPaletteFileSize) + " bytes while it was read.";
        // Drops the spare byte, and more if the file shrank. Left in, it would make a 768-byte
        // colour table 769 bytes long, which ReadPhotoshop refuses.
        bytes.resize(filled);
    }
    ::close(fd);
    if (!problem.empty())
        return refused(problem);
    // Only the last part of the path is passed on as the name.
    const size_t slash = path.find_last_of('/');
    return ReadPaletteFile(bytes, slash == std::string::npos ? std::string_view(path)
                                                             : std::string_view(path).substr(slash + 1));
}

} // namespace rastelo
