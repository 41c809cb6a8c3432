// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileError.h"

#include <QImage>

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

} // namespace rastelo
