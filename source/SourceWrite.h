// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SourceMap.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace rastelo {

// Why a byte cannot be written into its source: the file and line, and why.
struct SourceRefusal {
    std::string File; // as the map names it; empty for a byte no line made
    uint32_t Line = 0;
    std::string Reason;
    // "sprites.asm:12: $01|$80 is an expression"
    std::string Text() const;
};

// One source file with its lines rewritten.
struct SourceRewrite {
    uint32_t File = 0; // in the map's files
    std::string Before, After;
    std::vector<uint32_t> Lines; // the numbers of the lines rewritten
};

struct SourcePlan {
    std::vector<SourceRefusal> Refused;
    std::vector<SourceRewrite> Files;
    int32_t Bytes = 0; // the bytes that differ from what the source makes
};

// What writing the bytes shown into their sources takes: every byte that
// differs from what the source makes is written into the literal that made
// it, in that literal's notation, and nothing else of the file changes
// (spacing, comments, case and line endings stay). A file is read through
// `read` (its whole text, or nothing where it cannot be read). Where any
// byte is refused, the plan holds the refusals and no rewrite.
SourcePlan PlanSourceWrite(const SourceMap& map, std::span<const uint8_t> shown,
                           const std::function<std::optional<std::string>(const SourceFile&)>& read);

// Reads a source file for a plan; nothing where it cannot be read.
std::optional<std::string> ReadSourceFile(const SourceFile& file);

// Writes the plan's files with the program's save (links, owner and
// attributes kept, the old bytes never lost), each only where it is still
// what the map read: a file changed since is refused before anything is
// written. Where a write fails, the files written before it get their old
// text back. Takes the new bytes into the map: the next plan starts from
// them. Throws FileError (with the file's name) on a failed write; returns
// the refusals of files changed since (nothing written then).
std::vector<SourceRefusal> WriteSourcePlan(SourceMap& map, const SourcePlan& plan, std::span<const uint8_t> shown);

// "3 lines in sprites.asm rewritten", "4 lines in 2 files rewritten".
std::string RewrittenText(const SourceMap& map, const SourcePlan& plan);

} // namespace rastelo
