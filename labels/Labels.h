// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AddressMap.h"
#include "Listing.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rastelo {

// An assembler's labels: names and values, read from
// - dasm's symbol file (-s): the "--- Symbol List" block of
//   "NAME  hexvalue  [flags]" lines;
// - VICE label files as ca65/ld65 write them (-Ln): "al C:F000 .NAME" and
//   "al 00F000 .NAME";
// - plain assignments: "NAME = $F000", "NAME equ $F000".
// Lines that cannot be read are skipped and counted; blank lines, comments
// and the symbol list's own heading are not counted.
class Labels {
public:
    static Labels Read(std::string_view text);

    size_t Count() const { return entries_.size(); }
    int64_t LinesNotRead() const { return notRead_; }
    std::string_view Name(uint32_t label) const
    {
        const Entry& e = entries_[label];
        return std::string_view(names_).substr(e.NameAt, e.NameLength);
    }
    uint32_t Value(uint32_t label) const { return entries_[label].Value; }

    // Where each label starts in a file: its value as an address of the map
    // (every bank where it falls) or, with no map, as an offset. Values
    // outside the file mark nothing. Each label is kept once, by value; its
    // places in the banks are worked out when asked for, so the memory does
    // not grow with the number of banks.
    void Place(const std::optional<AddressMap>& map, int32_t fileSize);
    bool StartsAt(int32_t offset) const;
    bool Placed() const { return fileSize_ > 0; }
    // The first offset at or after `from` where a label starts.
    std::optional<int32_t> NextStart(int32_t from) const;
    // Every offset where a label starts, in order, each once.
    std::vector<int32_t> StartOffsets() const;
    // The labels that start at an offset, in the order read.
    std::vector<uint32_t> At(int32_t offset) const;
    // The label at or nearest before an offset and how far past it the
    // offset lies: "PlayerSprite+3".
    std::optional<std::pair<uint32_t, int32_t>> Nearest(int32_t offset) const;
    std::string NearestText(int32_t offset) const;
    // The bytes a label names: from the label at or before `offset` up to
    // the byte before the next label, within the label's bank.
    struct Span {
        uint32_t Label;
        int32_t First, Last;
    };
    std::optional<Span> SpanAt(int32_t offset) const;
    // Every offset where a label starts: in each bank where its value falls,
    // or the one place its assembler's listing gave.
    std::vector<int32_t> Places(uint32_t label) const;
    // Gives the labels named in `places` the place in the file that the
    // assembler's listing tells, so that a label of a bank-switched build
    // lands in its own bank alone. Takes effect at the next Place; returns
    // how many labels have a known place.
    size_t Pin(const std::vector<ListedPlace>& places);
    size_t Pinned() const { return pins_.size(); }
    // The first offset where a label starts, if it falls in the file.
    std::optional<int32_t> FirstOffset(uint32_t label) const;
    // How many labels start somewhere in the file, as last placed; and as
    // they would be placed with a map, without placing them.
    size_t Inside() const;
    size_t InsideWith(const std::optional<AddressMap>& map, int32_t fileSize) const;
    // Up to `limit` labels whose names hold `part` in any case, each name
    // once, in the order read. A million names are searched in milliseconds:
    // one scan of all the names for the part, not a comparison a name.
    std::vector<uint32_t> Containing(std::string_view part, size_t limit) const;
    // The labels named exactly `name`, in any case.
    std::vector<uint32_t> Named(std::string_view name) const;
    // The memory the table holds beyond its names' characters.
    size_t BytesBeyondNames() const;

private:
    struct Entry {
        uint32_t NameAt;
        uint16_t NameLength;
        uint32_t Value;
    };
    void add(std::string_view name, uint64_t value);
    // The labels (in `byValue_`) whose values fall in the window, as a range.
    std::pair<size_t, size_t> inWindow() const;
    // The same questions answered for the labels placed by value alone.
    bool valueStartsAt(int32_t offset) const;
    std::optional<int32_t> valueNextStart(int32_t from) const;
    std::vector<uint32_t> valueAt(int32_t offset) const;
    std::optional<std::pair<uint32_t, int32_t>> valueNearest(int32_t offset) const;
    std::optional<int32_t> valueFirstOffset(uint32_t label) const;
    std::optional<int32_t> pinOf(uint32_t label) const;
    size_t lowerBound(uint64_t value) const;
    // The window's address of an offset and the offset of a window address
    // in a bank.
    uint64_t addressOf(int32_t offset) const { return origin_ + static_cast<uint64_t>(offset) % window_; }
    int64_t offsetOf(int64_t bank, uint64_t address) const
    {
        return bank * window_ + static_cast<int64_t>(address - origin_);
    }

    std::string names_;
    // The names in lower case, made the first time they are searched.
    mutable std::string lowerNames_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> byValue_; // by value, then the order read
    // The labels whose place is known, by label; and those in the file, by
    // place.
    std::vector<std::pair<uint32_t, int32_t>> pins_;
    std::vector<std::pair<int32_t, uint32_t>> placedPins_;
    // dasm's local labels ("3.loop", kept as ".loop") and their scopes, by
    // label.
    std::vector<std::pair<uint32_t, uint64_t>> locals_;
    uint64_t origin_ = 0;
    int64_t window_ = 1; // a bank, or the whole file
    // inWindow's answer, worked out once a Place: every pointer move asks.
    std::pair<size_t, size_t> windowLabels_{0, 0};
    int32_t fileSize_ = 0;
    int64_t notRead_ = 0;
};

// "412 labels, 37 outside the file, 3 lines not read", once placed.
std::string LabelsLoadedText(const Labels& labels);

} // namespace rastelo
