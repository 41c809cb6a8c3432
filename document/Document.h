// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileIo.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace rastelo {

// The whole file in memory, as the user edits it.
struct Document {
    std::unique_ptr<uint8_t[]> Buffer;
    int32_t BufferSize = 0; // 0: no file loaded
    // The bytes differ from those last loaded or saved: set only through
    // MarkModified, which the edit history calls as it leaves or reaches
    // that state, and cleared by a save.
    bool Modified = false;
    // Chosen by size at each load, kept through a reset.
    int32_t MarginWidth = 0;
    std::string AddressFormat;

    std::span<uint8_t> Bytes() { return {Buffer.get(), static_cast<size_t>(BufferSize)}; }
    std::span<const uint8_t> Bytes() const { return {Buffer.get(), static_cast<size_t>(BufferSize)}; }

    // Frees the buffer; no file is loaded afterwards.
    void Reset();
    // Resets, then reads the whole file. A load either succeeds whole or
    // leaves no file loaded. An empty file loads nothing. Throws FileError.
    // Returns the stamp of the file that was read.
    FileStamp Load(const std::string& path);
    // Takes the bytes of a file read anew: nothing edited, the address
    // layout chosen by the new size. Empty bytes change nothing.
    void Replace(FileBytes bytes);
    // Writes the buffer to `path` (nothing when no file is loaded), then
    // clears Modified. On failure Modified stays as it was. Throws FileError.
    // Returns the stamp of the file written (none when nothing was).
    FileStamp Save(const std::string& path);
    void MarkModified(bool modified) { Modified = modified; }
};

struct AddressLayout {
    int32_t MarginWidth;
    const char* AddressFormat;
};

// Files below 64 KiB get 4-digit addresses in a narrow margin.
AddressLayout AddressLayoutFor(int32_t bufferSize);

} // namespace rastelo
