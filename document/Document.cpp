// SPDX-License-Identifier: GPL-3.0-or-later
#include "Document.h"

#include "FileIo.h"

namespace rastelo {

// Moves a whole file between disk and one owned buffer. Load empties the document before it reads,
// so a read that throws leaves nothing loaded, and Replace picks the address layout from the new
// size.
AddressLayout AddressLayoutFor(int32_t bufferSize)
{
    // A size of 65535 still gets four digits; 65536 gets eight.
    if (bufferSize < 0x10000)
        return {30, "%4.4x"};
    return {58, "%8.8x"};
}

void Document::Reset()
{
    Buffer.reset();
    BufferSize = 0;
    Modified = false;
}

void Document::Load(const std::string& path)
{
    Reset();
    Replace(ReadWholeFile(path));
}

void Document::Replace(FileBytes bytes)
{
    if (bytes.Size == 0)
        return;
    Buffer = std::move(bytes.Data);
    BufferSize = bytes.Size;
    Modified = false;
    const AddressLayout layout = AddressLayoutFor(BufferSize);
    MarginWidth = layout.MarginWidth;
    AddressFormat = layout.AddressFormat;
}

void Document::Save(const std::string& path)
{
    if (BufferSize == 0)
        return;
    WriteWholeFile(path, Bytes());
    Modified = false;
}

} // namespace rastelo
