// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include <string>

namespace rastelo {

// Reads a PNG picture from `path`. Throws FileError with the user's text:
// the file's own faults, or "is not a PNG picture".
QImage ReadPngFile(const std::string& path);

} // namespace rastelo
