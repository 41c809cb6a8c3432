// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ByteLine.h"
#include "FileIo.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rastelo {

// A source line that put bytes into the binary, and which bytes.
struct MappedLine {
    uint32_t File = 0;   // in SourceMap::Files
    uint32_t Number = 0; // from 1
    int32_t Offset = 0;  // its first byte in the binary
    int32_t Count = 0;
    // The bytes the assembler says the line made (dasm lists at most four).
    std::array<uint8_t, 4> Listed{};
    uint8_t ListedCount = 0;
    // Lines that are not the file's line of that number: a macro's expansion
    // (dasm numbers it from the macro's start), a REPEAT body (listed once a
    // copy with the same numbers), or a line assembled more than once.
    enum class Kind : uint8_t { Source, Macro, Repeat } Made = Kind::Source;
};

struct SourceFile {
    std::string Named; // as the assembler wrote it: "sprites.asm"
    std::string Path;  // found from the map's folder
    FileStamp Stamp;   // when the map was read
    // What ld65's debug file says the file was at the build: where the file
    // differs now, it changed since. Size -1 where the map does not tell.
    int64_t BuiltSize = -1;
    int64_t BuiltModified = 0; // seconds
};

// The map from each byte of the binary to the source line that made it.
struct SourceMap {
    Assembler Syntax = Assembler::Dasm;
    std::string MapPath;
    std::vector<SourceFile> Files;
    std::vector<MappedLine> Lines; // in the order of their offsets, none overlapping
    // The binary's bytes when the map was read: what the bytes no line lists
    // held.
    std::vector<uint8_t> Built;

    // The line that made the byte at `offset`, or null.
    const MappedLine* At(int32_t offset) const;
    // "sprites.asm:42"
    std::string Place(const MappedLine& line) const;
};

// The map in dasm's listing (-l) of a binary of `binary` bytes (-f3: the
// first byte is the lowest address a line puts bytes at). Each line is read
// by its fields: the line number, the address, at most four bytes (a `*` for
// more: the line's bytes then run to the next line's address), the source.
// `------- FILE name LEVEL n PASS n` opens an included file, a bare
// `------- FILE name` returns to the one that included it. Nothing where the
// text is no dasm listing, its bytes would not fit the binary, or most of the
// bytes it lists are not the binary's (a listing of another build).
std::optional<SourceMap> ReadDasmListing(std::string_view listing, std::span<const uint8_t> binary);

// The map in ld65's debug file (--dbgfile, from ca65 -g): each `line`
// record's spans, a span's offset in the output its segment's `ooffs` plus
// its start. Lines of a macro's expansion (type=2) are marked so. Where the
// segments name several outputs, those of `binaryName` are taken.
std::optional<SourceMap> ReadLd65Debug(std::string_view debug, std::span<const uint8_t> binary,
                                       std::string_view binaryName);

// Reads the map file at `mapPath` (a listing or a debug file, told by its
// text) for `binary`, finds its source files from the map's folder and takes
// their stamps. Throws FileError where the map cannot be read; nothing where
// it is no map of this binary.
std::optional<SourceMap> LoadSourceMap(const std::string& mapPath, std::span<const uint8_t> binary,
                                       const std::string& binaryPath);

// The map file beside a binary: GAME.lst, GAME.lis, GAME.list or GAME.dbg
// beside GAME.bin; empty for none.
std::string SourceMapBeside(const std::string& binaryPath);

} // namespace rastelo
