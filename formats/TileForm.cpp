// SPDX-License-Identifier: GPL-3.0-or-later
#include "TileForm.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace rastelo {

// Works out where each row of a tile's pixels lies in its bytes, checks that such a layout is
// possible, and keeps a table of well-known layouts. A layout is either packed, with a pixel's
// bits side by side, or planar, with each bit in a plane of its own. FormProblem checks sizes,
// then steps, then the place of every row, each stage relying on the one before. MakeTileForm
// derives the steps from a few custom values and puts its result through the same checks.
int32_t TileForm::BytesARow() const
{
    // Rounded up to whole bytes: a plane's row of 12 pixels takes (12 + 7) / 8 = 2, and 4 packed
    // pixels of 2 bits take 1.
    const int32_t bitsARow = Packed ? Width * BitsAPixel : Width;
    return (bitsARow + 7) / 8;
}

// A packed form has no planes, so `plane` is ignored there. Otherwise the division picks the group
// and the remainder the plane within it: with 2 planes a group, PlaneStep 1, RowStep 2 and
// GroupStep 16, row 2 of plane 3 starts at 16 + 4 + 1 = 21.
int32_t TileForm::PlaneRowStart(int32_t plane, int32_t row) const
{
    if (Packed)
        return row * RowStep;
    return plane / PlanesAGroup * GroupStep + row * RowStep + plane % PlanesAGroup * PlaneStep;
}

namespace {

std::string Number(int64_t n) { return std::to_string(n); }

// Every byte a row of a plane claims must lie in the tile and belong to no
// other row or plane.
std::string PlacementProblem(const TileForm& form)
{
    const int32_t planes = form.Packed ? 1 : form.BitsAPixel;
    const int64_t rowBytes = form.BytesARow();
    // One entry for each byte of the tile, -1 while free. SizeProblem must have passed first, as
    // it bounds this size.
    std::vector<int32_t> owner(static_cast<size_t>(form.BytesATile), -1);
    for (int32_t plane = 0; plane < planes; ++plane)
        for (int32_t row = 0; row < form.Height; ++row) {
            // The same sum as PlaneRowStart, in 64 bits so that large steps cannot overflow; the
            // two must be changed together. PlanesAGroup must not be zero here.
            const int64_t start = int64_t{plane} / form.PlanesAGroup * form.GroupStep + int64_t{row} * form.RowStep
                                + (form.Packed ? 0 : int64_t{plane} % form.PlanesAGroup * form.PlaneStep);
            const int64_t end = start + rowBytes;
            const std::string what =
                form.Packed ? "Row " + Number(row) : "Plane " + Number(plane) + " row " + Number(row);
            // Only the far end needs a test: FormProblem has refused negative steps, so no start
            // lies before the tile.
            if (end > form.BytesATile) {
                // Names only the bytes that are outside. In a tile of 8 bytes, a 2-byte row
                // starting at 7 needs byte 8, while one starting at 10 needs bytes 10 to 11.
                const int64_t outside = std::max<int64_t>(start, form.BytesATile);
                const std::string needs = outside == end - 1 ? "byte " + Number(outside)
                                                             : "bytes " + Number(outside) + " to " + Number(end - 1);
                return what + " runs past the tile: it needs " + needs + ", and a tile of " + Number(form.BytesATile)
                     + " bytes ends at byte " + Number(form.BytesATile - 1) + ".";
            }
            for (int64_t b = start; b < end; ++b) {
                const int32_t other = owner[static_cast<size_t>(b)];
                if (other >= 0) {
                    const int32_t otherPlane = other / form.Height, otherRow = other % form.Height;
                    const std::string whose = form.Packed
                                                ? "row " + Number(otherRow)
                                                : "plane " + Number(otherPlane) + " row " + Number(otherRow);
                    return what + " lies on byte " + Number(b) + ", which " + whose
                         + " holds: no two rows or planes share a byte.";
                }
                // Plane and row in one number, taken apart again above: with 8 rows, plane 1 row 2
                // is stored as 10, and 10 / 8 = 1, 10 % 8 = 2.
                owner[static_cast<size_t>(b)] = plane * form.Height + row;
            }
        }
    // Bytes that no row claims are no problem, so a tile may have gaps.
    return {};
}

// The bits, sizes and cell width alone.
std::string SizeProblem(const TileForm& form)
{
    // Has to come before the packed test below, which divides by BitsAPixel.
    if (form.BitsAPixel < 1)
        return "A pixel needs at least 1 bit; " + Number(form.BitsAPixel) + " was given.";
    if (form.BitsAPixel > 8)
        return "A pixel has at most 8 bits; " + Number(form.BitsAPixel) + " was given.";
    if (form.Width < 1 || form.Width > MaxTileSide)
        return "A tile is 1 to " + Number(MaxTileSide) + " pixels wide; " + Number(form.Width) + " was given.";
    if (form.Height < 1 || form.Height > MaxTileSide)
        return "A tile is 1 to " + Number(MaxTileSide) + " rows high; " + Number(form.Height) + " was given.";
    if (form.BytesATile < 1 || form.BytesATile > MaxBytesATile)
        return "A tile is 1 to " + Number(MaxBytesATile) + " bytes; " + Number(form.BytesATile) + " was given.";
    if (form.CellsAPixel < 1 || form.CellsAPixel > 2)
        return "A pixel is one or two cells wide; " + Number(form.CellsAPixel) + " was given.";
    // For 3 bits, 8 % 3 leaves 2 and the form is refused; planar forms may have 3, since each
    // plane holds one bit a pixel.
    if (form.Packed && 8 % form.BitsAPixel != 0)
        return "Packed pixels of " + Number(form.BitsAPixel)
             + " bits would cross from one byte into the next: packed pixels have 1, 2, 4 or 8 bits.";
    return {};
}

} // namespace

std::string FormProblem(const TileForm& form)
{
    if (std::string problem = SizeProblem(form); !problem.empty())
        return problem;
    // PlacementProblem and PlaneRowStart divide by this, so zero must stop here.
    if (form.PlanesAGroup < 1)
        return "A group of planes holds at least one plane.";
    for (const int32_t step : {form.PlaneStep, form.RowStep, form.GroupStep}) {
        // Zero is allowed, because a form leaves the steps it does not use at 0. A zero step that
        // does matter shows up in PlacementProblem as two rows on one byte.
        if (step < 0)
            return "The bytes between planes or rows cannot be negative; " + Number(step) + " was given.";
        if (step > form.BytesATile)
            return "The step of " + Number(step) + " bytes between planes or rows runs past the tile's "
                 + Number(form.BytesATile) + " bytes.";
    }
    return PlacementProblem(form);
}

namespace {

// These values go by position, so they must follow the order in which TileForm takes them.
constexpr TileForm OneBit{1, false, false, 8, 1, 1, 1, 0, 1, 0, 1};
// One whole plane after the other: row 3 is in bytes 3 and 11.
constexpr TileForm Nes{2, false, false, 8, 8, 16, 2, 8, 1, 0, 1};
// The two planes alternate byte by byte: row 3 is in bytes 6 and 7.
constexpr TileForm GameBoy{2, false, false, 8, 8, 16, 2, 1, 2, 0, 1};
// Two such pairs of planes, the second pair 16 bytes after the first.
constexpr TileForm Snes4{4, false, false, 8, 8, 32, 2, 1, 2, 16, 1};
constexpr TileForm MasterSystem{4, false, false, 8, 8, 32, 4, 1, 4, 0, 1};
constexpr TileForm MegaDrive{4, true, false, 8, 8, 32, 1, 0, 4, 0, 1};
// Differs from MegaDrive only in which pixel of a byte comes first.
constexpr TileForm GameBoyAdvance{4, true, true, 8, 8, 32, 1, 0, 4, 0, 1};
constexpr TileForm EightBits{8, true, false, 8, 8, 64, 1, 0, 8, 0, 1};
// Four pixels of 2 bits fill a row's single byte, and each is two cells wide, so the tile covers 8
// cells.
constexpr TileForm C64Multicolour{2, true, false, 4, 8, 8, 1, 0, 1, 0, 2};

constexpr std::array<NamedTileForm, 9> Named{{
    {"2600", "Atari 2600, 1 bit a cell", OneBit},
    {"nes", "NES, 2 bits", Nes},
    {"gb", "Game Boy and SNES, 2 bits", GameBoy},
    {"snes4", "SNES and PC Engine, 4 bits", Snes4},
    {"sms", "Master System and Game Gear, 4 bits", MasterSystem},
    {"md", "Mega Drive, 4 bits packed", MegaDrive},
    {"gba", "Game Boy Advance, 4 bits packed", GameBoyAdvance},
    {"8bpp", "8 bits a pixel, packed", EightBits},
    {"c64mc", "Commodore 64 multicolour", C64Multicolour},
}};

struct OtherName {
    std::string_view Alias, Name;
};
// Each second name must be one in Named, or the alias finds nothing.
constexpr std::array<OtherName, 6> OtherNames{{
    {"snes2", "gb"},
    {"pce", "snes4"},
    {"gg", "sms"},
    {"genesis", "md"},
    {"c64", "c64mc"},
    {"1bpp", "2600"},
}};

bool SameLetters(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::span<const NamedTileForm> NamedTileForms() { return Named; }

std::optional<TileForm> TileFormNamed(std::string_view name)
{
    // The loop goes on after a replacement, but no name in the second column is also an alias, so
    // at most one takes place.
    for (const OtherName& other : OtherNames)
        if (SameLetters(name, other.Alias))
            name = other.Name;
    for (const NamedTileForm& named : Named)
        if (SameLetters(name, named.Name))
            return named.Form;
    return std::nullopt;
}

std::string_view NameOfTileForm(const TileForm& form)
{
    // The whole form is compared, not just its size; a form equal to none of the named ones gets
    // an empty name.
    for (const NamedTileForm& named : Named)
        if (named.Form == form)
            return named.Name;
    return {};
}

TileFormOrReason MakeTileForm(const CustomTileForm& custom)
{
    TileForm form;
    form.BitsAPixel = custom.BitsAPixel;
    form.Packed = custom.Packed;
    // A planar form drops the flag, so two planar requests that differ only in it give the same
    // form.
    form.LowPixelFirst = custom.Packed && custom.LowPixelFirst;
    form.Width = custom.Width;
    form.Height = custom.Height;
    form.BytesATile = custom.BytesATile;
    // Checked before any step is derived, so that BytesARow works with sizes in range.
    if (std::string problem = SizeProblem(form); !problem.empty())
        return {std::nullopt, std::move(problem)};
    const int32_t rowBytes = form.BytesARow();
    // With a single plane there is no distance between planes, so BytesBetweenPlanes is not looked
    // at and the rows simply follow each other.
    if (form.Packed || form.BitsAPixel == 1) {
        form.RowStep = rowBytes;
    } else {
        if (custom.BytesBetweenPlanes < 1)
            return {std::nullopt, "Planes " + Number(custom.BytesBetweenPlanes)
                                      + " bytes apart would lie on each other: give at least 1 byte between planes."};
        form.PlanesAGroup = form.BitsAPixel;
        form.PlaneStep = custom.BytesBetweenPlanes;
        // Planes exactly one row apart mean that a row's planes lie together, so the next row
        // starts after all of them: 2 bits with 1-byte rows 1 byte apart give a RowStep of 2. At 8
        // bytes apart each plane is a block of its own, and RowStep is 1.
        form.RowStep = custom.BytesBetweenPlanes == rowBytes ? rowBytes * form.BitsAPixel : rowBytes;
    }
    // Catches distances that fit neither layout: with 8 rows of 1 byte and planes 2 bytes apart,
    // plane 1 row 0 would lie on plane 0 row 2.
    if (std::string problem = FormProblem(form); !problem.empty())
        return {std::nullopt, std::move(problem)};
    return {form, {}};
}

} // namespace rastelo
