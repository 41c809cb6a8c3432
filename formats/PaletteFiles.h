// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TilePalette.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rastelo {

// The palette files people trade: Paint Shop Pro's JASC text (.pal), a
// Photoshop colour table (.act: 256 RGB triples, and after them, where the
// file is 772 bytes, a big-endian count and the transparent colour's index)
// and GIMP's text (.gpl).
enum class PaletteFileKind { Jasc, Photoshop, Gimp };

// The kind a file name's extension says, in any case.
std::optional<PaletteFileKind> PaletteFileKindOfName(std::string_view fileName);

// The colours of a palette file's bytes, or why there are none; a line of
// text that is not what its place in the file needs refuses the file by its
// number and its text ("Line 5 is not a colour...").
TileColoursOrReason ReadPaletteFile(std::span<const uint8_t> bytes, PaletteFileKind kind);
// By the name's extension, else by what the bytes begin with.
TileColoursOrReason ReadPaletteFile(std::span<const uint8_t> bytes, std::string_view fileName);

// A palette file read from disk: a regular file of at most MaxPaletteFileSize
// bytes, never a FIFO or device to wait on.
inline constexpr int64_t MaxPaletteFileSize = int64_t{1} << 20;
TileColoursOrReason ReadPaletteFileAt(const std::string& path);

} // namespace rastelo
