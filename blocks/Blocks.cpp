// SPDX-License-Identifier: GPL-3.0-or-later
#include "Blocks.h"

#include "Format.h"
#include "ReversedBits.h"

#include <algorithm>
#include <memory>

namespace rastelo {

namespace {

// Turns block commands and pastes into a description of the change: a span, a rule that writes it,
// the selection afterwards, or a refusal. Nothing here writes to the caller's bytes. TakeOldBytes
// makes a result into a step that can be run, and BytesAfter runs one on a copy. Rules index both
// spans from the start of the changed span and may be called for a part of it, so a long command
// can be done in pieces, provided all its old bytes are in `before` by then.
std::string plural(int64_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A rule that makes each byte from the byte it was.
template <typename F> SpanRule eachByte(F f)
{
    return [f](std::span<const uint8_t> before, std::span<uint8_t> after, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            after[i] = f(before[i]);
    };
}

SpanRule filled(uint8_t value)
{
    return [value](std::span<const uint8_t>, std::span<uint8_t> after, size_t from, size_t to) {
        std::fill(after.begin() + static_cast<ptrdiff_t>(from), after.begin() + static_cast<ptrdiff_t>(to), value);
    };
}

// Byte i after the command is byte `source(i, n)` before it.
template <typename F> SpanRule moved(F source)
{
    // n is the length of the whole span, not of the part asked for: flipping 100 rows, the part
    // from 0 to 10 reads bytes 99 down to 90.
    return [source](std::span<const uint8_t> before, std::span<uint8_t> after, size_t from, size_t to) {
        const size_t n = before.size();
        for (size_t i = from; i < to; ++i)
            after[i] = before[source(i, n)];
    };
}

} // namespace

// The sum is made in 64 bits, so a far drag cannot overflow before it is cut. With anchor 5 and -8
// rows in Ascend, -3 is cut to 0 and the block is 0 to 5. The size must be at least 1, or the
// clamp has no valid range.
RowBlock BlockOfRows(int32_t anchor, int64_t rows, bool descend, int32_t size)
{
    const int64_t other = std::clamp<int64_t>(descend ? int64_t{anchor} - rows : int64_t{anchor} + rows, 0, size - 1);
    return {static_cast<int32_t>(std::min<int64_t>(anchor, other)), static_cast<int32_t>(std::max<int64_t>(anchor, other))};
}

std::vector<uint8_t> BlockBytes(std::span<const uint8_t> bytes, RowBlock block, bool descend)
{
    std::vector<uint8_t> out(bytes.begin() + block.Low, bytes.begin() + block.High + 1);
    // In Descend the top row shows High, so file order is the reverse of the order on screen.
    if (descend)
        std::reverse(out.begin(), out.end());
    return out;
}

SpanStep TakeOldBytes(std::span<const uint8_t> bytes, const BlockResult& result)
{
    SpanStep step{result.Low, OldBytes(result.Length), result.Rule};
    const auto from = bytes.subspan(static_cast<size_t>(result.Low), result.Length);
    std::copy(from.begin(), from.end(), step.Before.Bytes().begin());
    return step;
}

std::vector<uint8_t> BytesAfter(std::span<const uint8_t> bytes, const BlockResult& result)
{
    std::vector<uint8_t> after(bytes.begin(), bytes.end());
    // A refused result has no rule to call, so the bytes come back unchanged.
    if (result.Refusal.empty() && result.Length != 0) {
        const SpanStep step = TakeOldBytes(bytes, result);
        step.Rule(step.Before.Bytes(), step.In(after), 0, result.Length);
    }
    return after;
}

BlockResult ApplyBlockCommand(std::span<const uint8_t> bytes, RowBlock block, BlockCommand command, BlockView view)
{
    const auto size = static_cast<int32_t>(bytes.size());
    // The span and selection start out as the block itself, so commands that stay inside it just
    // set the rule.
    BlockResult result{block.Low, static_cast<size_t>(block.Length()), {}, block, {}};
    switch (command) {
    case BlockCommand::FlipRows:
        result.Rule = moved([](size_t i, size_t n) { return n - 1 - i; });
        break;
    case BlockCommand::MirrorBits:
        result.Rule = eachByte([](uint8_t b) { return ReversedBits[b]; });
        break;
    case BlockCommand::ShiftLeft:
    // The bit pushed out is lost and a 0 comes in: 0x81 becomes 0x02 towards bit 7 and 0x40
    // towards bit 0.
    case BlockCommand::ShiftRight: {
        // Leftward on screen is towards bit 7 unless the column draws bit 0 leftmost.
        if ((command == BlockCommand::ShiftLeft) != view.LowBitLeft)
            result.Rule = eachByte([](uint8_t b) { return static_cast<uint8_t>(b << 1); });
        else
            result.Rule = eachByte([](uint8_t b) { return static_cast<uint8_t>(b >> 1); });
        break;
    }
    case BlockCommand::MoveUp:
    case BlockCommand::MoveDown: {
        // Up on screen is towards lower offsets in Ascend, higher in Descend.
        const bool towardsLow = (command == BlockCommand::MoveUp) != view.Descend;
        // At the file's edge there is no neighbouring row to change places with. The text names
        // the end of the file, not the side of the screen.
        if (towardsLow ? block.Low == 0 : block.High == size - 1)
            return {0, 0, {}, block,
                    std::string("The rows cannot move past the ") + (towardsLow ? "start" : "end") + " of the file."};
        // The span takes in the row the block moves over, which goes to
        // the block's other end.
        result.Length += 1;
        // Rows 4 to 6 moved low give the span 3 to 6, whose bytes come from places 1, 2, 3 and 0:
        // the byte at 3 ends up at 6, and rows 3 to 5 are selected.
        if (towardsLow) {
            result.Low = block.Low - 1;
            result.Selection = {block.Low - 1, block.High - 1};
            result.Rule = moved([](size_t i, size_t n) { return i + 1 == n ? 0 : i + 1; });
        } else {
            // The span still starts at Low here. Rows 4 to 6 moved high give the span 4 to 7: the
            // byte at 7 goes to 4, and rows 5 to 7 are selected.
            result.Selection = {block.Low + 1, block.High + 1};
            result.Rule = moved([](size_t i, size_t n) { return i == 0 ? n - 1 : i - 1; });
        }
        break;
    }
    case BlockCommand::InvertBits:
        result.Rule = eachByte([](uint8_t b) { return static_cast<uint8_t>(~b); });
        break;
    case BlockCommand::Clear:
        result.Rule = filled(0x00);
        break;
    case BlockCommand::Fill:
        result.Rule = filled(0xFF);
        break;
    }
    return result;
}

// The row at `first` counts as room itself: in 4,096 bytes, 4,084 leaves 12 in Ascend and 4,085 in
// Descend.
int64_t PasteRoom(int64_t size, int32_t first, bool descend) { return descend ? int64_t{first} + 1 : size - first; }

std::string PasteRefusal(int64_t size, int32_t first, int64_t count, bool descend, const std::string& addressFormat,
                         bool moreThan)
{
    // With `moreThan` a count of 0 still means there are bytes, so it does not count as an empty
    // clipboard.
    if (count == 0 && !moreThan)
        return "The clipboard holds no bytes.";
    const int64_t room = PasteRoom(size, first, descend);
    if (count <= room && !moreThan)
        return {};
    return "The clipboard holds " + std::string(moreThan ? "more than " : "") + plural(count, "byte", "bytes") + "; "
        + std::to_string(room) + " fit from " + FormatAddress(addressFormat, first) + " to the "
        + (descend ? "start" : "end") + " of the file.";
}

BlockResult PasteBytes(std::span<const uint8_t> bytes, int32_t first, std::vector<uint8_t> data, bool descend,
                       const std::string& addressFormat)
{
    const auto count = static_cast<int64_t>(data.size());
    // Past this check the count is from 1 to the room left, so both ends of the block below lie
    // inside the file.
    if (std::string refusal = PasteRefusal(static_cast<int64_t>(bytes.size()), first, count, descend, addressFormat);
        !refusal.empty())
        return {0, 0, {}, {}, std::move(refusal)};
    // In Descend the block ends at `first`: four bytes pasted at 9 cover 6 to 9. Reversing them
    // puts the first one at 9, the top row.
    const RowBlock written = descend ? RowBlock{static_cast<int32_t>(first - count + 1), first}
                                     : RowBlock{first, static_cast<int32_t>(first + count - 1)};
    if (descend)
        std::reverse(data.begin(), data.end());
    // Copies of the rule share this one buffer, which lives as long as the last of them.
    auto pasted = std::make_shared<const std::vector<uint8_t>>(std::move(data));
    SpanRule rule = [pasted](std::span<const uint8_t>, std::span<uint8_t> after, size_t from, size_t to) {
        std::copy(pasted->begin() + static_cast<ptrdiff_t>(from), pasted->begin() + static_cast<ptrdiff_t>(to),
                  after.begin() + static_cast<ptrdiff_t>(from));
    };
    return {written.Low, static_cast<size_t>(count), std::move(rule), written, {}};
}

std::string SelectionText(RowBlock block, const std::string& addressFormat)
{
    return SelectionText(block, [&](int32_t offset) { return FormatAddress(addressFormat, offset); });
}

std::string SelectionText(RowBlock block, const std::function<std::string(int32_t)>& position)
{
    // The lower offset comes first in Descend too, where it belongs to the bottom row.
    return "Rows " + position(block.Low) + "-" + position(block.High) + ", " + plural(block.Length(), "byte", "bytes");
}

} // namespace rastelo
