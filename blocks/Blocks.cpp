// SPDX-License-Identifier: GPL-3.0-or-later
#include "Blocks.h"

#include "Format.h"
#include "ReversedBits.h"

#include <algorithm>

namespace rastelo {

namespace {

// The changes that turn the bytes from `low` on into `after`.
std::vector<ByteChange> changesTo(std::span<const uint8_t> bytes, int32_t low, const std::vector<uint8_t>& after)
{
    // Offsets are looked up unchecked, so the caller must make sure `low` plus the length of
    // `after` stays within `bytes`. Bytes that keep their value are left out: clearing rows that
    // already hold 0 gives an empty list.
    std::vector<ByteChange> changes;
    for (size_t i = 0; i < after.size(); ++i) {
        const int32_t offset = low + static_cast<int32_t>(i);
        const uint8_t before = bytes[static_cast<size_t>(offset)];
        if (before != after[i])
            changes.push_back({offset, before, after[i]});
    }
    return changes;
}

// Every count but 1 takes the plural, so 0 gives "0 bytes".
std::string plural(int64_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

RowBlock BlockOfRows(int32_t anchor, int64_t rows, bool descend, int32_t size)
{
    // The sum is taken in 64 bits so that a large row count cannot overflow before the clamp. With
    // anchor 2, 5 rows, Descend and size 10, 2 - 5 = -3 is cut to 0 and the block is 0 to 2.
    // `size` must be at least 1, or the clamp's bounds would cross.
    const int64_t other = std::clamp<int64_t>(descend ? int64_t{anchor} - rows : int64_t{anchor} + rows, 0, size - 1);
    return {static_cast<int32_t>(std::min<int64_t>(anchor, other)), static_cast<int32_t>(std::max<int64_t>(anchor, other))};
}

std::vector<uint8_t> BlockBytes(std::span<const uint8_t> bytes, RowBlock block, bool descend)
{
    // High is inclusive, hence the + 1 for the end iterator. The bytes come out in file order and
    // are turned round below where the top row shows High.
    std::vector<uint8_t> out(bytes.begin() + block.Low, bytes.begin() + block.High + 1);
    if (descend)
        std::reverse(out.begin(), out.end());
    return out;
}

BlockResult ApplyBlockCommand(std::span<const uint8_t> bytes, RowBlock block, BlockCommand command, BlockView view)
{
    const auto size = static_cast<int32_t>(bytes.size());
    // The command works on a copy, and changesTo compares it with the file's bytes at the end, so
    // the cases need not track what they changed.
    std::vector<uint8_t> block_bytes(bytes.begin() + block.Low, bytes.begin() + block.High + 1);
    int32_t low = block.Low;
    RowBlock selection = block;
    switch (command) {
    case BlockCommand::FlipRows:
        std::reverse(block_bytes.begin(), block_bytes.end());
        break;
    case BlockCommand::MirrorBits:
        for (uint8_t& b : block_bytes)
            b = ReversedBits[b];
        break;
    case BlockCommand::ShiftLeft:
    case BlockCommand::ShiftRight: {
        // Leftward on screen is towards bit 7 unless the column draws bit 0 leftmost.
        const bool towardsHigh = (command == BlockCommand::ShiftLeft) != view.LowBitLeft;
        // The bit pushed out is lost and a 0 comes in at the other side: 0x81 becomes 0x02 towards
        // bit 7 and 0x40 towards bit 0. The cast drops the ninth bit that the promotion to int
        // would keep.
        for (uint8_t& b : block_bytes)
            b = static_cast<uint8_t>(towardsHigh ? b << 1 : b >> 1);
        break;
    }
    case BlockCommand::MoveUp:
    case BlockCommand::MoveDown: {
        // Up on screen is towards lower offsets in Ascend, higher in Descend.
        const bool towardsLow = (command == BlockCommand::MoveUp) != view.Descend;
        // A move needs one neighbouring byte to trade places with. At the file's edge there is
        // none, so this test must come before the neighbour is read.
        if (towardsLow ? block.Low == 0 : block.High == size - 1)
            return {{}, block,
                    std::string("The rows cannot move past the ") + (towardsLow ? "start" : "end") + " of the file."};
        if (towardsLow) {
            // The row above takes the block's other end.
            block_bytes.push_back(bytes[static_cast<size_t>(block.Low - 1)]);
            // The written range is one byte longer than the block. For block 4 to 6, the bytes of
            // 4, 5, 6 and then 3 are written from offset 3, and the selection follows its rows to
            // 3 to 5.
            low = block.Low - 1;
            selection = {block.Low - 1, block.High - 1};
        } else {
            // The mirror case: for block 4 to 6, the byte of 7 goes in front and 4 to 7 are
            // written, so the start stays at Low while the selection becomes 5 to 7.
            block_bytes.insert(block_bytes.begin(), bytes[static_cast<size_t>(block.High + 1)]);
            low = block.Low;
            selection = {block.Low + 1, block.High + 1};
        }
        break;
    }
    case BlockCommand::InvertBits:
        for (uint8_t& b : block_bytes)
            b = static_cast<uint8_t>(~b);
        break;
    case BlockCommand::Clear:
        std::fill(block_bytes.begin(), block_bytes.end(), uint8_t{0});
        break;
    case BlockCommand::Fill:
        std::fill(block_bytes.begin(), block_bytes.end(), uint8_t{0xFF});
        break;
    }
    return {changesTo(bytes, low, block_bytes), selection, {}};
}

BlockResult PasteBytes(std::span<const uint8_t> bytes, int32_t first, const std::vector<uint8_t>& data, bool descend,
                       const std::string& addressFormat)
{
    const auto size = static_cast<int64_t>(bytes.size());
    const auto count = static_cast<int64_t>(data.size());
    if (count == 0)
        return {{}, {}, "The clipboard holds no bytes."};
    // Counts the row at `first` itself: in Descend, first 5 leaves the 6 bytes 5 to 0; in Ascend
    // with 16 bytes, first 12 leaves 4.
    const int64_t room = descend ? int64_t{first} + 1 : size - first;
    if (count > room)
        return {{},
                {},
                "The clipboard holds " + plural(count, "byte", "bytes") + "; " + std::to_string(room) + " fit from "
                    + FormatAddress(addressFormat, first) + " to the " + (descend ? "start" : "end")
                    + " of the file."};
    // The casts back to 32 bits fit because count is at most room. In Descend, 3 bytes from first
    // 5 cover 3 to 5.
    const RowBlock written = descend ? RowBlock{static_cast<int32_t>(first - count + 1), first}
                                     : RowBlock{first, static_cast<int32_t>(first + count - 1)};
    // The data is in the order of the rows shown, so in Descend it is reversed to put its first
    // byte at High.
    std::vector<uint8_t> after(data);
    if (descend)
        std::reverse(after.begin(), after.end());
    // The selection spans all the bytes pasted, even those that already held the same value and so
    // are not among the changes.
    return {changesTo(bytes, written.Low, after), written, {}};
}

std::string SelectionText(RowBlock block, const std::string& addressFormat)
{
    return SelectionText(block, [&](int32_t offset) { return FormatAddress(addressFormat, offset); });
}

std::string SelectionText(RowBlock block, const std::function<std::string(int32_t)>& position)
{
    return "Rows " + position(block.Low) + "-" + position(block.High) + ", " + plural(block.Length(), "byte", "bytes");
}

} // namespace rastelo
