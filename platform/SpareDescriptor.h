// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace rastelo {

// One file descriptor held from start-up and given up only while an error
// box shows. When the program has run out of descriptors (the very error the
// box may be reporting), the window system still needs one to paint the box;
// without it the box would never appear and the program would wait for good.
class SpareDescriptor {
public:
    SpareDescriptor();
    ~SpareDescriptor();
    SpareDescriptor(const SpareDescriptor&) = delete;
    SpareDescriptor& operator=(const SpareDescriptor&) = delete;

    // Runs `show` with the spare descriptor free, then takes it back.
    void Lend(const std::function<void()>& show);
    bool Held() const { return fd_ >= 0; }

private:
    void take();
    void give();

    int fd_ = -1;
};

} // namespace rastelo
