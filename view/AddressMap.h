// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rastelo {

// Addresses as the cartridge's processor sees them: byte k of bank b has
// the address Origin + (k mod BankSize); with no bank size the whole file is
// one window from Origin.
struct AddressMap {
    uint32_t Origin = 0;
    int32_t BankSize = 0; // 0: none; else 1, 2, 4, 8, 16 or 32 KiB
    friend bool operator==(const AddressMap&, const AddressMap&) = default;
};

struct MappedAddress {
    int32_t Bank;
    uint32_t Address;
};
MappedAddress AddressAt(const AddressMap& map, int32_t offset);

// The highest address the file reaches under the map; past FFFFFFFF the
// addresses would wrap round, and such a map is refused.
uint64_t HighestAddress(const AddressMap& map, int32_t fileSize);
inline bool AddressesFit(const AddressMap& map, int32_t fileSize) { return HighestAddress(map, fileSize) <= 0xFFFFFFFFu; }

// Whether the margin writes the bank before the address: the file holds
// more than one bank.
bool ShowsBanks(const AddressMap& map, int32_t fileSize);

// What the margin shows: "F3A0", "1:F3A0", or more digits where an address
// passes FFFF.
std::string MappedText(const AddressMap& map, int32_t fileSize, int32_t offset);

// The byte that a typed address (hex digits, with or without $ or 0x;
// "bank:address" with banks) names, or nothing when it names none.
std::optional<int32_t> OffsetOfMapped(const AddressMap& map, int32_t fileSize, std::string_view text);

// Every offset where an address falls: one a bank.
template <typename Visit>
void OffsetsOfAddress(const AddressMap& map, int32_t fileSize, uint64_t address, Visit visit)
{
    if (address < map.Origin)
        return;
    const uint64_t within = address - map.Origin;
    const uint64_t window = map.BankSize ? static_cast<uint64_t>(map.BankSize) : static_cast<uint64_t>(fileSize);
    if (within >= window)
        return;
    for (uint64_t bank = 0; bank * window + within < static_cast<uint64_t>(fileSize); ++bank)
        visit(static_cast<int32_t>(bank * window + within));
}

// The map a 6502 cartridge's reset vector gives (its last bytes but two,
// FFFC-FFFD): the vector's window of 4 KiB as the origin (2 KiB for a file
// of 2 KiB), with banks of 4 KiB for files of 8 KiB and more, where each
// bank ends in a vector of its own. The last bank's vector is read first,
// then the others; one counts only where it points into the cartridge's
// space (A12 set) and so into its own bank. Nothing for other sizes or
// where no vector does.
std::optional<AddressMap> MapFromResetVector(std::span<const uint8_t> bytes);
// "Address map F000, banks of 4 KiB, from the reset vector"
std::string ResetVectorMapText(const AddressMap& map);

// The bank sizes offered: none, then 1 to 32 KiB.
inline constexpr int32_t BankSizes[] = {0, 1024, 2048, 4096, 8192, 16384, 32768};

} // namespace rastelo
