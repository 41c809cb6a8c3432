// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <thread>

namespace rastelo {

// The first text measured makes fontconfig read its configuration, dozens of
// XML files: the largest single cost of start-up. This reads it on another
// core while Qt starts and the window is built. Every first use of a font
// waits for it (WaitForFontWarmUp); before that, Qt would read it twice.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    void Wait();

private:
    std::thread thread_;
};

// Waits for the warm-up under way, if there is one.
void WaitForFontWarmUp();

} // namespace rastelo
