// SPDX-License-Identifier: GPL-3.0-or-later
#include "FontWarmUp.h"

#include <atomic>

#if defined(__linux__) || defined(__FreeBSD__)
#include <dlfcn.h>
#endif

namespace rastelo {

namespace {

// Only the main thread starts, waits for and ends a warm-up.
std::atomic<FontWarmUp*> underWay{nullptr};

} // namespace

FontWarmUp::FontWarmUp()
{
#if defined(__linux__) || defined(__FreeBSD__)
    // Qt brings fontconfig in with itself, so it needs no header or link of
    // ours; where Qt draws text without it, there is nothing to warm.
    using Init = int (*)();
    if (const auto init = reinterpret_cast<Init>(::dlsym(RTLD_DEFAULT, "FcInit"))) {
        thread_ = std::thread(init);
        underWay = this;
    }
#endif
}

FontWarmUp::~FontWarmUp() { Wait(); }

void FontWarmUp::Wait()
{
    if (thread_.joinable())
        thread_.join();
    FontWarmUp* self = this;
    underWay.compare_exchange_strong(self, nullptr);
}

void WaitForFontWarmUp()
{
    if (FontWarmUp* warmUp = underWay.load())
        warmUp->Wait();
}

} // namespace rastelo
