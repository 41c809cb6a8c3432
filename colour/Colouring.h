// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"
#include "Palette.h"
#include "ViewSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rastelo {

// Where a colour comes from: the byte of another column at the same row, as
// the console loads a colour register every line, or one value throughout.
struct ColourSource {
    enum class Kind { None, Column, Fixed } From = Kind::None;
    int32_t Column = 0; // a data column, 0 = the first
    uint8_t Value = 0;  // a colour-register value
    friend bool operator==(const ColourSource&, const ColourSource&) = default;
};

// How one data column is coloured.
struct ColumnColours {
    // Its bytes shown as colours, a colour a row; it cannot be painted.
    bool AsColours = false;
    // Its set and clear bits' colours; black and white where none.
    ColourSource Set;
    ColourSource Clear;

    bool Coloured() const
    {
        return AsColours || Set.From != ColourSource::Kind::None || Clear.From != ColourSource::Kind::None;
    }
    friend bool operator==(const ColumnColours&, const ColumnColours&) = default;
};

using ColumnColourings = std::array<ColumnColours, MaxColumns>;

// The palette and every column's colours, as the painter reads them.
struct Colouring {
    Palette Standard = Palette::Ntsc;
    ColumnColourings Columns{};

    bool Any() const;
    // The columns shown as colours, bit c for data column c: the mouse does
    // not paint there.
    uint8_t ColourColumns() const;
};

// The columns' settings as text, the form the command line takes and the
// settings keep: "colours=3,4;bits=1:3:$0E,2:4". Columns count from 1; a
// source is a column or a colour-register value written with $ or 0x.
std::string FormatColumnColours(const ColumnColourings& columns);

// Reads FormatColumnColours's text into `columns`; on a fault leaves them
// as they were and says why.
bool ReadColumnColours(std::string_view text, ColumnColourings& columns, std::string& why);

// The two halves on their own, as the command line's options give them:
// "3,4" (columns shown as colours) and "1:3:$0E,2:4" (a bit column, its
// set bits' source, then optionally its clear bits').
bool ReadColourColumns(std::string_view text, ColumnColourings& columns, std::string& why);
bool ReadBitColours(std::string_view text, ColumnColourings& columns, std::string& why);

} // namespace rastelo
