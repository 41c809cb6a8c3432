// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileError.h"

#include <QImage>

#include <cstdint>
#include <span>
#include <string>

namespace rastelo {

// A file that holds no PNG picture.
class NotAPicture : public FileError {
public:
    using FileError::FileError;
};

// Reads a PNG picture from `path`. Throws FileError with the user's text:
// the file's own faults, or NotAPicture ("sprite.png is not a PNG picture").
QImage ReadPngFile(const std::string& path);

// The same from PNG bytes; `name` names them in the texts. A picture of one
// bit a pixel (as the bits-only export writes it) is read here, whatever its
// height: Qt's reader refuses one of over a million rows, a 1 MiB file's.
// Any other goes to Qt's reader.
QImage DecodePng(std::span<const uint8_t> bytes, const std::string& name);

} // namespace rastelo
