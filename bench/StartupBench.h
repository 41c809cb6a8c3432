// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace rastelo::bench {

// The child side: shows a window ("bare" or "rastelo" on a file), prints the
// monotonic time of its first paint in milliseconds, and exits.
int StartupChild(int argc, char** argv);

// Runs the bare window and the program on each file (with its size in MiB)
// a few times and prints the medians and peak memory.
void RunStartupComparison(const char* self, const std::vector<std::pair<std::string, double>>& files);

// The 256 MiB file the load benchmarks read.
const std::string& BigFile();

} // namespace rastelo::bench
