// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace rastelo {

// One byte that an edit changed. Eight bytes a changed byte.
struct ByteChange {
    int32_t Offset;
    uint8_t Before;
    uint8_t After;
};

// Gathers the bit edits of one stroke (a press, its drag and the release)
// into the bytes it changed, in file order, each once, with its value before
// the stroke and after it.
class StrokeRecorder {
public:
    void Add(int32_t offset, uint8_t before, uint8_t after) { edits_.push_back({offset, before, after}); }
    bool Empty() const { return edits_.empty(); }
    // The stroke's changes; the recorder is empty afterwards.
    std::vector<ByteChange> Finish();

private:
    std::vector<ByteChange> edits_;
};

// Each byte once, in file order, with its first value before and its last
// after; bytes that ended where they started are dropped.
std::vector<ByteChange> Compacted(std::vector<ByteChange> edits);

// Puts the changes' values before (undo) or after (redo) into the buffer.
// Undo runs backwards, so that a byte changed twice gets its first value.
void ApplyChanges(std::span<uint8_t> buffer, std::span<const ByteChange> changes, bool undo);

// True when any changed offset is one of `shown`, which is sorted.
bool AnyShown(std::span<const ByteChange> changes, std::span<const int32_t> shown);

} // namespace rastelo
