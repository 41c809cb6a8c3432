// SPDX-License-Identifier: GPL-3.0-or-later
#include "Colouring.h"

#include "Numbers.h"

#include <vector>

namespace rastelo {

namespace {

// Turns column colours into one line of text and back. Splitting goes by ';' into halves, by ','
// into entries and by ':' into fields; an empty piece is kept as a part, so a stray separator
// reaches the readers and is refused there. Text counts columns from 1 and memory from 0, and the
// change is made in readColumn and undone when formatting. The public readers work on a copy and
// assign it only at the end, so a fault anywhere leaves the caller's columns untouched.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

bool readColumn(std::string_view text, int32_t& column, std::string& why)
{
    // The range is checked before the cast and the step down to a 0-based index: "1" gives 0,
    // while "0" is refused. The 6 in the message is written by hand and must follow MaxColumns.
    const auto number = ReadDigits(text, 10);
    if (!number || *number < 1 || *number > MaxColumns) {
        why = "a column is a number from 1 to 6, not " + quoted(text);
        return false;
    }
    column = static_cast<int32_t>(*number) - 1;
    return true;
}

// A column, or a colour-register value written with $ or 0x.
bool readSource(std::string_view text, ColourSource& source, std::string& why)
{
    // The prefix alone decides the kind: "$0E" is the value 14, while "3" is the column with index
    // 2. A bare "1E" is therefore refused as a column.
    if (text.starts_with('$') || text.starts_with("0x") || text.starts_with("0X")) {
        const auto value = ReadHexNumber(text);
        if (!value || *value > 0xFF) {
            why = "a colour is a value from $00 to $FF, not " + quoted(text);
            return false;
        }
        source = {ColourSource::Kind::Fixed, 0, static_cast<uint8_t>(*value)};
        return true;
    }
    // The source is altered before the column is known to be good, which is harmless because
    // ReadBitColours passes one from its working copy.
    source.From = ColourSource::Kind::Column;
    source.Value = 0;
    return readColumn(text, source.Column, why);
}

// Needs a source that is not None; callers test that first, as None would otherwise be written as
// a column.
std::string sourceText(const ColourSource& source)
{
    if (source.From == ColourSource::Kind::Fixed)
        return ColourValueText(source.Value);
    return std::to_string(source.Column + 1);
}

} // namespace

bool Colouring::Any() const
{
    for (const ColumnColours& column : Columns)
        if (column.Coloured())
            return true;
    return false;
}

uint8_t Colouring::ColourColumns() const
{
    uint8_t mask = 0;
    // Columns with index 2 and 3 shown as colours give 4 | 8 = 0x0C.
    for (size_t c = 0; c < Columns.size(); ++c)
        if (Columns[c].AsColours)
            mask |= static_cast<uint8_t>(1u << c);
    return mask;
}

std::string FormatColumnColours(const ColumnColourings& columns)
{
    std::string shown, bits;
    for (size_t c = 0; c < columns.size(); ++c) {
        const ColumnColours& column = columns[c];
        if (column.AsColours)
            shown += (shown.empty() ? "" : ",") + std::to_string(c + 1);
        if (column.Set.From == ColourSource::Kind::None && column.Clear.From == ColourSource::Kind::None)
            continue;
        // A dash holds the place of a missing set source, so that the clear source stays in the
        // third field: column index 1 with only a clear colour of 14 becomes "2:-:$0E".
        bits += (bits.empty() ? "" : ",") + std::to_string(c + 1) + ":"
              + (column.Set.From == ColourSource::Kind::None ? std::string("-") : sourceText(column.Set));
        if (column.Clear.From != ColourSource::Kind::None)
            bits += ":" + sourceText(column.Clear);
    }
    std::string text;
    if (!shown.empty())
        text = "colours=" + shown;
    if (!bits.empty())
        text += (text.empty() ? "" : ";") + std::string("bits=") + bits;
    return text;
}

bool ReadColourColumns(std::string_view text, ColumnColourings& columns, std::string& why)
{
    // Begins with the flags already set and only adds to them; no flag is turned off here.
    ColumnColourings read = columns;
    for (std::string_view part : split(text, ',')) {
        int32_t column = 0;
        if (!readColumn(part, column, why))
            return false;
        read[static_cast<size_t>(column)].AsColours = true;
    }
    columns = read;
    return true;
}

bool ReadBitColours(std::string_view text, ColumnColourings& columns, std::string& why)
{
    ColumnColourings read = columns;
    for (std::string_view part : split(text, ',')) {
        const std::vector<std::string_view> fields = split(part, ':');
        if (fields.size() < 2 || fields.size() > 3) {
            why = "bit colours are COLUMN:SET or COLUMN:SET:CLEAR, not " + quoted(part);
            return false;
        }
        int32_t column = 0;
        if (!readColumn(fields[0], column, why))
            return false;
        ColumnColours& target = read[static_cast<size_t>(column)];
        // Both sources are reset, so a later entry for the same column replaces the earlier one
        // whole: "2:3:$0E,2:4" ends with no clear source. AsColours is not touched.
        target.Set = {};
        target.Clear = {};
        if (fields[1] != "-" && !readSource(fields[1], target.Set, why))
            return false;
        // The dash is understood in the set field only; a missing clear source is written by
        // leaving the third field out.
        if (fields.size() == 3 && !readSource(fields[2], target.Clear, why))
            return false;
    }
    columns = read;
    return true;
}

bool ReadColumnColours(std::string_view text, ColumnColourings& columns, std::string& why)
{
    // Starts empty rather than from the caller's columns, so the text replaces all settings, and
    // empty text succeeds by clearing them.
    ColumnColourings read{};
    if (!text.empty())
        for (std::string_view part : split(text, ';')) {
            // The 8 here and the 5 below are the lengths of the prefixes cut off.
            if (part.starts_with("colours=")) {
                if (!ReadColourColumns(part.substr(8), read, why))
                    return false;
            } else if (part.starts_with("bits=")) {
                if (!ReadBitColours(part.substr(5), read, why))
                    return false;
            } else {
                why = "column colours are colours=... and bits=..., not " + quoted(part);
                return false;
            }
        }
    columns = read;
    return true;
}

} // namespace rastelo
