// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rastelo {

// How a machine stores the pixels of a tile. A pixel of several bits keeps
// them either in bit planes (plane p holds bit p of every pixel; a row of a
// plane is a byte for each eight pixels, the leftmost pixel in the top bit,
// as every one of these machines reads its planes) or packed (a pixel's bits
// side by side in one byte, the leftmost pixel in the top bits, or in the low
// bits where LowPixelFirst says so).
struct TileForm {
    int32_t BitsAPixel = 1;
    bool Packed = false;
    bool LowPixelFirst = false;
    int32_t Width = 8;  // pixels
    int32_t Height = 1; // rows
    int32_t BytesATile = 1;
    // Where a row of pixels lies in its tile. Packed, row r begins at byte
    // r * RowStep. Planar, plane p of row r begins at byte
    //   (p / PlanesAGroup) * GroupStep + r * RowStep + (p % PlanesAGroup) * PlaneStep
    // which says it for every machine here: the SNES keeps its planes in
    // pairs (two planes a group, 16 bytes a group), the others in one group.
    int32_t PlanesAGroup = 1;
    int32_t PlaneStep = 0;
    int32_t RowStep = 1;
    int32_t GroupStep = 0;
    // How many cells wide the screen shows a pixel: the C64's multicolour
    // pixels are twice as wide as its others.
    int32_t CellsAPixel = 1;

    bool operator==(const TileForm&) const = default;

    // Bytes a row of one plane (planar) or of the whole pixel (packed).
    int32_t BytesARow() const;
    int32_t ValueMask() const { return (1 << BitsAPixel) - 1; }
    // Where plane p of row r begins in the tile; packed, where row r does.
    int32_t PlaneRowStart(int32_t plane, int32_t row) const;
};

// The largest tile side and tile the forms take: a screen's width of pixels,
// and room for a tile of 8 planes of that.
inline constexpr int32_t MaxTileSide = 1024;
inline constexpr int32_t MaxBytesATile = MaxTileSide * MaxTileSide;

// Why a form cannot be (zero bits, a plane past the tile's end, two planes
// on the same bytes...), as the box that took it says it; empty for a form
// that can.
std::string FormProblem(const TileForm& form);

// The forms the program knows by name, for the View menu and `--format`.
struct NamedTileForm {
    std::string_view Name;  // as typed after --format and stored in the settings
    std::string_view Title; // as the menu shows it
    TileForm Form;
};
std::span<const NamedTileForm> NamedTileForms();
// By name or another name people know the machine by ("pce", "genesis"), in
// any case.
std::optional<TileForm> TileFormNamed(std::string_view name);
// The name of a form the program knows, else empty.
std::string_view NameOfTileForm(const TileForm& form);

// A form described by hand. BytesBetweenPlanes counts from the start of one
// plane's row to the same row of the next plane: 8 for the NES's planes one
// after the other, 1 for the Game Boy's planes a row at a time. Where it is
// a row of a plane, the planes take turns row by row; otherwise each plane's
// rows follow each other. It means nothing to packed pixels or one plane.
struct CustomTileForm {
    int32_t BitsAPixel = 2;
    bool Packed = false;
    bool LowPixelFirst = false;
    int32_t BytesBetweenPlanes = 8;
    int32_t Width = 8;
    int32_t Height = 8;
    int32_t BytesATile = 16;
};

struct TileFormOrReason {
    std::optional<TileForm> Form;
    std::string Reason; // why there is none
};
TileFormOrReason MakeTileForm(const CustomTileForm& custom);

} // namespace rastelo
