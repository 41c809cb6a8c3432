// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>

namespace rastelo {

// A file name as the file routines take it (the system's bytes) and as Qt
// shows it.
std::string NativePath(const QString& path);
QString QtPath(const std::string& path);

// The key under which the settings remember something of one file, `group`
// naming what: the file's canonical path, so that every name of the file
// finds them.
QString FileSettingsKey(const char* group, const std::string& path);

} // namespace rastelo
