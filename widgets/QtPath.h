// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>

namespace rastelo {

// A file name as the file routines take it (the system's bytes) and as Qt
// shows it.
std::string NativePath(const QString& path);
QString QtPath(const std::string& path);

} // namespace rastelo
