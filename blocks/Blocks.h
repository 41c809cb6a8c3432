// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SpanStep.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rastelo {

// Rows selected in the selected column: the bytes from Low to High in the
// file, inclusive. In Ascend the top row shows Low, in Descend High.
struct RowBlock {
    int32_t Low = 0, High = 0;
    int32_t Length() const { return High - Low + 1; }
    friend bool operator==(const RowBlock&, const RowBlock&) = default;
};

// The rows from the one showing `anchor` to the one `rows` rows below it on
// screen (above for a negative count), cut at the file's end: a selection
// never runs round it.
RowBlock BlockOfRows(int32_t anchor, int64_t rows, bool descend, int32_t size);

// How the rows run and how the selected column draws its bits.
struct BlockView {
    bool Descend = false;
    // The column draws the least significant bit leftmost (Mirror, or a
    // Playfield column read that way).
    bool LowBitLeft = false;
};

enum class BlockCommand { FlipRows, MirrorBits, ShiftLeft, ShiftRight, MoveUp, MoveDown, InvertBits, Clear, Fill };

// What a command or paste does: the span it writes, the rule that makes
// the span's bytes from what they were, and the rows selected afterwards;
// or why it changes nothing. Nothing is copied yet: the old bytes are taken
// when the command is carried out (TakeOldBytes).
struct BlockResult {
    int32_t Low = 0;
    size_t Length = 0;
    SpanRule Rule;
    RowBlock Selection;
    std::string Refusal;
};

// The step of a result, its old bytes copied from `bytes`; throws
// std::bad_alloc where the copy cannot be had.
SpanStep TakeOldBytes(std::span<const uint8_t> bytes, const BlockResult& result);
// The bytes as a result leaves them.
std::vector<uint8_t> BytesAfter(std::span<const uint8_t> bytes, const BlockResult& result);

// Each command acts as the user sees it: Shift left moves the picture one
// cell left, Move up one row up on screen, whichever way the bits and rows
// are drawn.
BlockResult ApplyBlockCommand(std::span<const uint8_t> bytes, RowBlock block, BlockCommand command, BlockView view);

// The block's bytes in the order of the rows shown.
std::vector<uint8_t> BlockBytes(std::span<const uint8_t> bytes, RowBlock block, bool descend);

// Writes `data` from the row showing `first`, running the way the rows run;
// refused when it would run past the file's end (its start in Descend):
// "The clipboard holds 40 bytes; 12 fit from 0FF4 to the end of the file.".
BlockResult PasteBytes(std::span<const uint8_t> bytes, int32_t first, std::vector<uint8_t> data, bool descend,
                       const std::string& addressFormat);
// Paste's refusal for `count` bytes from `first` when they do not fit, else
// nothing; with `moreThan`, the text holds more than `count` bytes.
std::string PasteRefusal(int64_t size, int32_t first, int64_t count, bool descend, const std::string& addressFormat,
                         bool moreThan = false);
// How many bytes fit from `first` the way the rows run.
int64_t PasteRoom(int64_t size, int32_t first, bool descend);

// The status bar's word on a selection: "Rows 0100-010F, 16 bytes".
std::string SelectionText(RowBlock block, const std::string& addressFormat);
// The same with each end shown as the margin shows positions ("Rows
// F100-F10F, 16 bytes" with an address map).
std::string SelectionText(RowBlock block, const std::function<std::string(int32_t)>& position);

} // namespace rastelo
