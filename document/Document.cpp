// SPDX-License-Identifier: GPL-3.0-or-later
#include "Document.h"

#include "FileIo.h"

namespace rastelo {

AddressLayout AddressLayoutFor(int32_t bufferSize)
{
    // The wide layout starts at exactly 0x10000 bytes: a size of 65535 gives "%4.4x" and a margin
    // of 30, 65536 gives "%8.8x" and 58.
    if (bufferSize < 0x10000)
        return {30, "%4.4x"};
    return {58, "%8.8x"};
}

void Document::Reset()
{
    Buffer.reset();
    BufferSize = 0;
}

FileStamp Document::Load(const std::string& path)
{
    // Freed before the read, so old and new contents never share memory.
    Reset();
    FileBytes bytes = ReadWholeFile(path);
    const FileStamp stamp = bytes.Stamp;
    Replace(std::move(bytes));
    return stamp;
}

void Document::Replace(FileBytes bytes)
{
    // After the reset in Load this leaves the document empty; on a direct call the old contents
    // stay.
    if (bytes.Size == 0)
        return;
    Buffer = std::move(bytes.Data);
    BufferSize = bytes.Size;
    const AddressLayout layout = AddressLayoutFor(BufferSize);
    MarginWidth = layout.MarginWidth;
    AddressFormat = layout.AddressFormat;
}

FileStamp Document::Save(const std::string& path)
{
    if (BufferSize == 0)
        return {};
    const FileStamp written = WriteWholeFile(path, Bytes());
    MarkModified(false);
    return written;
}

} // namespace rastelo
