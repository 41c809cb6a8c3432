// SPDX-License-Identifier: GPL-3.0-or-later
#include "AddressMap.h"

#include "Numbers.h"

#include <algorithm>

namespace rastelo {

namespace {

// Takes digits from the low end and puts each in front. `digits` is a minimum, never a cut: 1F3A0
// asked for in 4 digits keeps all 5, while 0 becomes 0000.
std::string hex(uint64_t value, size_t digits)
{
    static constexpr char table[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), table[value & 15]);
        value >>= 4;
    } while (value != 0);
    if (text.size() < digits)
        text.insert(0, digits - text.size(), '0');
    return text;
}

// Digits enough for the highest address the file reaches, at least four.
size_t addressDigits(const AddressMap& map, int32_t fileSize)
{
    // The width comes from the whole file, not from one offset, so addresses line up: a highest
    // address of FFFF gives 4 digits, 10FFF gives 5.
    const uint64_t highest = HighestAddress(map, fileSize);
    size_t digits = 4;
    while (digits < 8 && (highest >> (4 * digits)) != 0)
        ++digits;
    return digits;
}

} // namespace

// The sum is made in 64 bits so that an address past FFFFFFFF stays visible to AddressesFit
// instead of wrapping. Origin F000 with banks of 4096 gives FFFF for a file of 8192 bytes, but
// F7FF for one of 2048. An empty file gives Origin itself.
uint64_t HighestAddress(const AddressMap& map, int32_t fileSize)
{
    const uint64_t window = map.BankSize ? static_cast<uint64_t>(std::min(map.BankSize, fileSize))
                                         : static_cast<uint64_t>(std::max(fileSize, 0));
    return map.Origin + (window == 0 ? 0 : window - 1);
}

MappedAddress AddressAt(const AddressMap& map, int32_t offset)
{
    if (map.BankSize <= 0)
        return {0, map.Origin + static_cast<uint32_t>(offset)};
    return {offset / map.BankSize, map.Origin + static_cast<uint32_t>(offset % map.BankSize)};
}

bool ShowsBanks(const AddressMap& map, int32_t fileSize) { return map.BankSize > 0 && fileSize > map.BankSize; }

std::string MappedText(const AddressMap& map, int32_t fileSize, int32_t offset)
{
    const MappedAddress at = AddressAt(map, offset);
    const std::string address = hex(at.Address, addressDigits(map, fileSize));
    return ShowsBanks(map, fileSize) ? hex(static_cast<uint64_t>(at.Bank), 1) + ":" + address : address;
}

// Undoes MappedText: with origin F000 and banks of 4096, "1:F3A0" is 3A0 into bank 1, so offset
// 13A0. Without a colon the address is looked up in bank 0.
std::optional<int32_t> OffsetOfMapped(const AddressMap& map, int32_t fileSize, std::string_view text)
{
    uint64_t bank = 0;
    if (const size_t colon = text.find(':'); colon != std::string_view::npos) {
        if (!ShowsBanks(map, fileSize))
            return std::nullopt;
        const auto b = ReadHexNumber(text.substr(0, colon));
        if (!b)
            return std::nullopt;
        bank = *b;
        text = text.substr(colon + 1);
    }
    // The address as assemblers write it too: $F000, 0xF000.
    const auto address = ReadHexNumber(text);
    if (!address || *address < map.Origin)
        return std::nullopt;
    const uint64_t within = *address - map.Origin;
    const uint64_t window = map.BankSize ? static_cast<uint64_t>(map.BankSize) : static_cast<uint64_t>(fileSize);
    // Checked before the bank is added, so an address above the window is refused rather than
    // running on into the next bank.
    if (within >= window)
        return std::nullopt;
    const uint64_t offset = bank * window + within;
    // Refuses a bank beyond the file's end, and the part of a short last bank that the file does
    // not fill.
    if (offset >= static_cast<uint64_t>(fileSize))
        return std::nullopt;
    return static_cast<int32_t>(offset);
}

std::optional<AddressMap> MapFromResetVector(std::span<const uint8_t> bytes)
{
    const size_t size = bytes.size();
    const size_t window = size == 2048 ? 2048 : 4096;
    // The lower bound also turns away an empty file, which would pass the remainder test.
    if (size < 2048 || size % window != 0)
        return std::nullopt;
    const size_t banks = size / window;
    for (size_t i = 0; i < banks; ++i) {
        const size_t bank = banks - 1 - i;
        // The vector is stored low byte first, four bytes before the bank's end. In a file of 8192
        // bytes the first one read is at 8188; bytes 23 F1 there make F123, and clearing the low
        // 12 bits gives origin F000.
        const size_t at = bank * window + window - 4;
        const uint32_t vector = bytes[at] | static_cast<uint32_t>(bytes[at + 1]) << 8;
        if ((vector & 0x1000) == 0)
            continue;
        const uint32_t origin = vector & ~static_cast<uint32_t>(window - 1);
        return AddressMap{origin, banks > 1 ? 4096 : 0};
    }
    return std::nullopt;
}

std::string ResetVectorMapText(const AddressMap& map)
{
    std::string text = "Address map " + hex(map.Origin, 4);
    if (map.BankSize > 0)
        text += ", banks of " + std::to_string(map.BankSize / 1024) + " KiB";
    return text + ", from the reset vector";
}

} // namespace rastelo
